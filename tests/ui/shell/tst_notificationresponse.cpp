// Answers to Brindaro's notifications, from a notification server on a bus of
// the test's own to the windows: View, or a click, shows the main window with
// the booking selected, whether the window was open or closed; Join opens the
// meeting.
#include "app/services/Notifier.h"
#include "app/services/PrivateBus.h"
#include "support/FakeNotifications.h"
#include "support/ModelTestCase.h"
#include "ui/bookings/BookingDetail.h"
#include "ui/bookings/BookingsView.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/shell/AppDelegate.h"
#include "ui/shell/WindowManager.h"

#include <QApplication>
#include <QWindow>
#include <QtTest>

namespace {
// Only joinOpensTheMeetingOnly gives its booking this link, so the Join row of the data-driven
// test uses a booking without one.
const QString Meet = QStringLiteral("https://meet.example.com/abc");
} // namespace

class TestNotificationResponse : public ModelTestCase {
    Q_OBJECT

    std::unique_ptr<PrivateBus> bus;
    // Starts as an unconnected connection with an empty name. setUp replaces it with a connection
    // to the private bus, and tearDown sets it back to that empty value before the bus is
    // destroyed.
    QDBusConnection serverBus{QString()};
    std::unique_ptr<FakeNotifications> server;
    std::unique_ptr<Notifier> notifier;
    std::unique_ptr<WindowManager> windows;
    std::unique_ptr<AppDelegate> delegate;

    MainWindow *openMain()
    {
        // The spy is created before the open call, so an emission during the open call is still
        // caught.
        QSignalSpy appeared(windows.get(), &WindowManager::mainAppeared);
        auto *main = qobject_cast<MainWindow *>(windows->open(QStringLiteral("main")));
        // Returns null when mainAppeared does not come within five seconds, and callers verify the
        // pointer.
        if (!appeared.wait(5000))
            return nullptr;
        return main;
    }

    // Posts the booking's notification and answers it as the server does when the host acts on it.
    bool answer(const Booking &booking, const QString &action)
    {
        // Counting the calls first means the wait below succeeds only when a new notification
        // reaches the fake server.
        const qsizetype before = server->calls.size();
        notifier->announce({ChangeEvent::Kind::booked, booking}, QStringLiteral("Intro Call"));
        if (!QTest::qWaitFor([&] { return server->calls.size() > before; }))
            return false;
        // The id of the notification just posted, which the answer must name.
        const uint id = server->calls.last().id;
        // The id comes back with the reply.
        QTest::qWait(50);
        // Sends ActionInvoked from the server's own connection with the id and the action key, as
        // the notification server would. The result tells whether the answer was sent.
        return emitSignal(serverBus, QStringLiteral("ActionInvoked"), {id, action});
    }

protected:
    void setUp() override
    {
        bus = std::make_unique<PrivateBus>();
        QVERIFY(bus->isValid());
        serverBus = bus->connect();
        server = std::make_unique<FakeNotifications>();
        // The fake server is exported at the standard notifications path and name on the private
        // bus, so the Notifier's connection reaches it and no session server is involved.
        QVERIFY(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), server.get(),
                                         QDBusConnection::ExportAllSlots));
        QVERIFY(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
        notifier = std::make_unique<Notifier>(bus->connect(), h->clock);
        windows = std::make_unique<WindowManager>(model.get());
        delegate = std::make_unique<AppDelegate>(windows.get(), h->desktop, h->settings);
        // Launching hands the delegate the notifier, and the answers in answer() go through that
        // notifier.
        delegate->finishLaunching(notifier.get(), {});
        h->settings->setValue(QStringLiteral("onboarded.v2"), true);
    }
    void tearDown() override
    {
        // Settling runs while every object still exists. Its result is checked only at the end, so
        // a failed check cannot return before the resets.
        const bool settled = settle();
        // Objects are released in the reverse order of setUp: the delegate uses the windows and
        // the notifier, those use bus connections, and the bus goes last.
        delegate.reset();
        windows.reset();
        notifier.reset();
        server.reset();
        serverBus = QDBusConnection(QString());
        bus.reset();
        QVERIFY(settled);
    }

private Q_SLOTS:
    void viewShowsTheMainWindowWithTheBooking_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("before");
        QTest::newRow("View, window closed") << "OPEN" << "closed";
        QTest::newRow("click, window closed") << "default" << "closed";
        QTest::newRow("View, window never opened") << "OPEN" << "never";
        QTest::newRow("click, window behind another") << "default" << "behind";
        QTest::newRow("View, window minimized") << "OPEN" << "minimized";
        // A Join on a booking with no meeting link is expected to act like View: the main window
        // shows with the booking, and nothing is opened on the desktop.
        QTest::newRow("Join without a link") << "JOIN" << "closed";
    }
    void viewShowsTheMainWindowWithTheBooking()
    {
        QFETCH(QString, action);
        QFETCH(QString, before);
        const Booking ana = h->booking("a", "intro", 60, 30, BookingStatus::confirmed, "Ana Lima");
        QVERIFY(ModelTest::load(*h, *model, {ana, h->booking("b", "intro", 120)}, {}));
        QPointer<QWidget> main;
        // The "never" rows leave main null, so the answer itself must create the main window.
        if (before != QLatin1String("never")) {
            main = openMain();
            QVERIFY(main);
            QVERIFY(QTest::qWaitForWindowActive(main));
        }
        if (before == QLatin1String("closed")) {
            // As the window manager's close button does.
            main->windowHandle()->close();
            // The QPointer becomes null only once the widget is deleted, so this checks that
            // closing the window destroyed it.
            QTRY_VERIFY(!main);
        } else if (before == QLatin1String("behind")) {
            QWidget *share = windows->open(QStringLiteral("share"));
            QVERIFY(QTest::qWaitForWindowActive(share));
        } else if (before == QLatin1String("minimized")) {
            main->showMinimized();
            QTRY_VERIFY(main->isMinimized());
        }
        // Except for the minimized row, this confirms the main window is not active yet, so the
        // later activation check shows the answer caused it.
        if (before != QLatin1String("minimized"))
            QVERIFY(!QApplication::activeWindow() || QApplication::activeWindow() != main);

        QVERIFY(answer(ana, action));
        QTRY_VERIFY(windows->window(QStringLiteral("main")));
        // Fetched again because, in the closed and never rows, the answer creates a new main
        // window.
        main = windows->window(QStringLiteral("main"));
        QTRY_VERIFY(main->isVisible() && !main->isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), main.data());
        QCOMPARE(model->section(), AppSection::bookings);
        QCOMPARE(model->selectedBooking(), std::optional<QString>(QStringLiteral("a")));
        // currentPage() is a BookingsView only when the bookings section shows; otherwise page is
        // null and the check fails.
        auto *page = qobject_cast<BookingsView *>(qobject_cast<MainWindow *>(main)->currentPage());
        QVERIFY(page);
        QTRY_VERIFY(page->detail() && page->detail()->isVisible());
        QCOMPARE(page->detail()->booking().id, QStringLiteral("a"));
        // View, a click, and Join without a link open nothing on the desktop.
        QVERIFY(h->desktop->opened.isEmpty());
    }

    // Join opens the meeting and leaves the windows as they are.
    void joinOpensTheMeetingOnly()
    {
        const Booking ana = h->booking("a", "intro", 60, 30, BookingStatus::confirmed, "Ana Lima", Meet);
        QVERIFY(ModelTest::load(*h, *model, {ana}, {}));
        QVERIFY(answer(ana, QStringLiteral("JOIN")));
        QTRY_COMPARE(h->desktop->opened, QList<QUrl>{QUrl(Meet)});
        // A short wait, so a main window opened late by the answer would still be caught by the
        // checks below.
        QTest::qWait(50);
        QVERIFY(!windows->window(QStringLiteral("main")));
        // Join leaves the selection as it was, with nothing selected.
        QCOMPARE(model->selectedBooking(), std::nullopt);
    }
};

QTEST_MAIN(TestNotificationResponse)
#include "tst_notificationresponse.moc"
