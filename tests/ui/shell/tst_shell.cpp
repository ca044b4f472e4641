// The shell: windows by identifier, the start-up work, the global key, answers
// to notifications and the application menus.
#include "app/services/Updater.h"
#include "core/models/SlotList.h"
#include "support/HeldTokenStore.h"
#include "support/ModelTestCase.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/quickshare/QuickShareState.h"
#include "ui/quickshare/QuickShareView.h"
#include "ui/shell/AppDelegate.h"
#include "ui/shell/AppMenus.h"
#include "ui/shell/WindowManager.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <future>

namespace {
// Meeting link shared by the notification, join-next and menu-key tests; when a join goes through,
// the desktop's opened list must hold exactly this address.
const QString Meet = QStringLiteral("https://meet.example.com/abc");

// Lists a menu's visible entries in order, with each separator written as "-", so a whole menu
// compares against one QStringList; hidden actions are skipped, which is how the Help menu checks
// see the update entries swap when the updater changes.
QStringList titles(const QMenu *menu)
{
    QStringList list;
    for (QAction *action : menu->actions()) {
        if (action->isVisible())
            list.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return list;
}
} // namespace

// Each test gets a fresh WindowManager over the inherited model and an AppDelegate wired to it,
// built in setUp and torn down in tearDown.
class TestShell : public ModelTestCase {
    Q_OBJECT

    std::unique_ptr<WindowManager> windows;
    // Built after windows and destroyed before it, because it is handed the window manager's raw
    // pointer.
    std::unique_ptr<AppDelegate> delegate;

    // Counts the model's active child timers whose interval equals the harness tick, read as the
    // number of running refresh loops: 0 before start-up, and exactly 1 after the main window
    // appears, however often it is reopened.
    int refreshLoops() const
    {
        int loops = 0;
        for (QTimer *timer : model->findChildren<QTimer *>())
            loops += timer->isActive() && timer->intervalAsDuration() == h->timings.tick;
        return loops;
    }

    // Scripts one refresh answer carrying the given upcoming bookings, plus an empty change feed,
    // then runs refresh(false) to its end so the model holds that list before commands are
    // checked.
    void load(const QList<Booking> &upcoming)
    {
        h->scriptRefresh(upcoming);
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
    }

    // Opened, and its start-up work done (it runs once the first frame is out).
    MainWindow *openMain()
    {
        // The spy exists before open() so the mainAppeared signal cannot be missed; if it does not
        // arrive within 5 seconds this returns nullptr, and the caller's next use fails the test.
        QSignalSpy appeared(windows.get(), &WindowManager::mainAppeared);
        auto *main = qobject_cast<MainWindow *>(windows->open(QStringLiteral("main")));
        if (!appeared.wait(5000))
            return nullptr;
        return main;
    }

protected:
    void setUp() override
    {
        // The window manager is built first because the delegate is given a pointer to it.
        windows = std::make_unique<WindowManager>(model.get());
        delegate = std::make_unique<AppDelegate>(windows.get(), h->desktop, h->settings);
    }
    void tearDown() override
    {
        // Settling runs while the delegate and window manager still exist, so pending work ends
        // against live objects; the check comes last so both are freed even when settling failed.
        const bool settled = settle();
        delegate.reset();
        windows.reset();
        QVERIFY(settled);
    }

private Q_SLOTS:
    // Each row gives an identifier, the expected title, the initial and minimum sizes (an invalid
    // QSize skips that comparison) and whether minimum equals maximum, meaning the window cannot
    // be resized.
    void windowsOpenOnceWithTheirSizes_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<bool>("fixed");
        QTest::newRow("main") << "main" << "Today" << QSize(1180, 760) << QSize(940, 620) << false;
        QTest::newRow("share") << "share" << "Share Times" << QSize(560, 560) << QSize(520, 480) << false;
        QTest::newRow("onboarding") << "onboarding" << "Welcome to Brindaro" << QSize(540, 470) << QSize(540, 470) << true;
        QTest::newRow("about") << "about" << "About Brindaro" << QSize() << QSize() << true;
        QTest::newRow("settings") << "settings" << "Settings" << QSize() << QSize() << false;
    }
    void windowsOpenOnceWithTheirSizes()
    {
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QSize, size);
        QFETCH(QSize, minimum);
        QFETCH(bool, fixed);
        // Marked as onboarded so opening the main window does not also bring up the guide.
        h->settings->setValue(QStringLiteral("onboarded.v2"), true);
        QWidget *window = windows->open(id);
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), title);
        // A screen reader finds a window by its title, not a filler.
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(window);
        QCOMPARE(node->role(), QAccessible::Window);
        QCOMPARE(node->text(QAccessible::Name), title);
        // The main window gets it once its first frame is out.
        QTRY_VERIFY(!window->windowIcon().isNull());
        if (size.isValid())
            QCOMPARE(window->size(), size);
        if (minimum.isValid())
            QCOMPARE(window->minimumSize(), minimum);
        // For example, onboarding has minimum 540x470 and is fixed, so its maximum must be 540x470
        // too; main's 940x620 minimum must differ from its maximum.
        QCOMPARE(window->minimumSize() == window->maximumSize(), fixed);
        // A second open with the same identifier returns the same widget rather than a new one,
        // and window() finds it without opening.
        QCOMPARE(windows->open(id), window);
        QCOMPARE(windows->window(id), window);
    }

    void aboutWindowTakesItsContentsWidth()
    {
        QWidget *about = windows->open(QStringLiteral("about"));
        QVERIFY(QTest::qWaitForWindowExposed(about));
        // The width is checked only after the window is exposed, when the layout has set it to its
        // contents' 360 pixels; the height only needs to exceed 300.
        QCOMPARE(about->width(), 360);
        QVERIFY(about->height() > 300);
    }

    void firstFrameHoldsTheCachedContentLaidOut()
    {
        // As at start: the window is built, then the cache comes in, then it shows.
        h->settings->setValue(QStringLiteral("onboarded.v2"), true);
        // Stands in for the cache being decoded: the model gets the shared future, so it is built
        // before any cached value exists, as at a real start.
        std::promise<std::optional<Snapshot>> decoded;
        AppModel::Services services = h->services();
        services.cached = decoded.get_future().share();
        // The delegate goes before the window manager it points to, and both go before the model
        // is replaced, since the manager was built over the old one.
        delegate.reset();
        windows.reset();
        model = std::make_unique<AppModel>(services);
        windows = std::make_unique<WindowManager>(model.get());
        // create() builds the main window without showing it, so the paint filter below is in
        // place before any frame is drawn.
        QWidget *main = windows->create(QStringLiteral("main"));
        Snapshot cached;
        cached.account = Account::fromJson(QJsonDocument::fromJson(ModelHarness::accountJson()).object());
        cached.settings = ModelHarness::hostSettings();
        // Twelve bookings, b0 to b11, with third arguments 20, 60, 100 … up to 20 + 40*11 = 460.
        for (int i = 0; i < 12; ++i)
            cached.upcoming.append(h->booking(QStringLiteral("b%1").arg(i), QStringLiteral("intro"), 20 + 40 * i));
        cached.savedAt = h->now();
        // The value is set and adopted before the window shows, matching the order the comment
        // above describes.
        decoded.set_value(cached);
        model->adoptCache();

        // What the first painted frame holds, and what the model's start did by then.
        struct FirstPaint : QObject {
            QWidget *window;
            bool painted = false, rowsAtSize = false, linksShown = false;
            int loopsThen = -1;
            std::function<int()> loops;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() != QEvent::Paint || painted)
                    return false;
                painted = true;
                const QList<QWidget *> rows = window->findChildren<QWidget *>(QStringLiteral("timelineRow"));
                // All 12 timeline rows must exist and each be at least as tall as its minimum size
                // hint, meaning the layout ran before the frame was drawn.
                rowsAtSize = rows.size() == 12 && std::all_of(rows.cbegin(), rows.cend(), [](QWidget *row) {
                    return row->height() >= row->minimumSizeHint().height();
                });
                const QList<QWidget *> links = window->findChildren<QWidget *>(QStringLiteral("shareLink"));
                linksShown = !links.isEmpty() && std::all_of(links.cbegin(), links.cend(), [](QWidget *link) {
                    return link->isVisible() && link->height() >= link->minimumSizeHint().height();
                });
                // The refresh loop count at the moment of the first paint, through the test's own
                // refreshLoops().
                loopsThen = loops();
                return false;
            }
        } first;
        first.window = main;
        first.loops = [this] { return refreshLoops(); };
        main->installEventFilter(&first);
        // The delegate is recreated only now, after the filter is installed, so the start-up it
        // drives is observed.
        delegate = std::make_unique<AppDelegate>(windows.get(), h->desktop, h->settings);
        QSignalSpy appeared(windows.get(), &WindowManager::mainAppeared);
        windows->open(QStringLiteral("main"));
        QVERIFY(appeared.wait(5000));
        QVERIFY(first.painted);
        QVERIFY(first.rowsAtSize);
        QVERIFY(first.linksShown);
        // The model's start (its refresh loop) waited for that frame.
        QCOMPARE(first.loopsThen, 0);
        QCOMPARE(refreshLoops(), 1);
        // Removed before return because the filter object lives on this function's stack.
        main->removeEventFilter(&first);
    }

    void startUpRunsEachTimeTheMainWindowAppears_data()
    {
        // An invalid QVariant means the onboarding key is never written; guide says whether the
        // onboarding window should open with main.
        QTest::addColumn<QVariant>("onboarded");
        QTest::addColumn<bool>("guide");
        QTest::newRow("never stored") << QVariant() << true;
        QTest::newRow("unfinished") << QVariant(false) << true;
        QTest::newRow("finished") << QVariant(true) << false;
    }
    void startUpRunsEachTimeTheMainWindowAppears()
    {
        QFETCH(QVariant, onboarded);
        QFETCH(bool, guide);
        if (onboarded.isValid())
            h->settings->setValue(QStringLiteral("onboarded.v2"), onboarded);
        // Before the main window first appears, the delegate has no share opener and the model
        // runs no refresh loop.
        QVERIFY(!delegate->hasShareOpener());
        QCOMPARE(refreshLoops(), 0);

        QPointer<QWidget> main = openMain();
        QVERIFY(delegate->hasShareOpener());
        QCOMPARE(refreshLoops(), 1);
        QCOMPARE(windows->window(QStringLiteral("onboarding")) != nullptr, guide);

        // Closed and opened again: one loop still, and the guide again while unfinished.
        if (QWidget *onboarding = windows->window(QStringLiteral("onboarding")))
            onboarding->close();
        // The QPointer becomes null once the widget is deleted, so the wait below proves closing
        // destroys the main window.
        main->close();
        QTRY_VERIFY(!main);
        QTRY_VERIFY(!windows->window(QStringLiteral("onboarding")));
        openMain();
        QCOMPARE(refreshLoops(), 1);
        QCOMPARE(windows->window(QStringLiteral("onboarding")) != nullptr, guide);
        // The stored value is unchanged: neither reopening nor showing the guide writes the
        // onboarding key.
        QCOMPARE(h->settings->value(QStringLiteral("onboarded.v2")), onboarded);
    }

    void hotKeyFrontsAndSharesOnceAnOpenerIsStored()
    {
        h->settings->setValue(QStringLiteral("onboarded.v2"), true);
        int installs = 0;
        std::function<void()> press;
        // Fake installer that counts installs and keeps the pressed callback so the test can press
        // the key; the empty shared_ptr serves as the returned handle.
        const AppDelegate::HotKeyInstaller fake = [&](std::function<void()> pressed) {
            ++installs;
            press = std::move(pressed);
            return std::shared_ptr<void>();
        };
        delegate->finishLaunching(h->notifications.get(), fake);
        // Called twice on purpose: the installer must still run only once.
        delegate->finishLaunching(h->notifications.get(), fake);
        QCOMPARE(installs, 1);

        // With no main window shown yet there is no share opener, so a press only fronts the app.
        press();
        QCOMPARE(h->desktop->fronted, 1);
        QVERIFY(!windows->window(QStringLiteral("share")));

        QPointer<QWidget> main = openMain();
        main->close();
        QTRY_VERIFY(!main);
        openMain();
        // After the main window closed and reopened, the key is still installed once; the press
        // now both fronts and opens the share window.
        QCOMPARE(installs, 1);
        press();
        QCOMPARE(h->desktop->fronted, 2);
        QWidget *share = windows->window(QStringLiteral("share"));
        QVERIFY(share && share->isVisible());
        press();
        // A further press reuses the open share window instead of making a second one.
        QCOMPARE(windows->window(QStringLiteral("share")), share);
        // Its load ends (here without an answer) before the model goes.
        QTRY_VERIFY_WITH_TIMEOUT(!qobject_cast<QuickShareView *>(share)->state()->loading(), 10000);
    }

    void notificationResponses_data()
    {
        // Only JOIN with an absolute http or https link opens the meeting; other schemes, relative
        // or empty text, a missing value or a non-string, and the OPEN and default actions do not.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QVariant>("meet");
        QTest::addColumn<bool>("joins");
        QTest::newRow("join https") << "JOIN" << QVariant(Meet) << true;
        QTest::newRow("join http") << "JOIN" << QVariant(QStringLiteral("http://meet.example.com/x")) << true;
        QTest::newRow("join file") << "JOIN" << QVariant(QStringLiteral("file:///etc/passwd")) << false;
        QTest::newRow("join relative") << "JOIN" << QVariant(QStringLiteral("meet.example.com/x")) << false;
        QTest::newRow("join empty") << "JOIN" << QVariant(QString()) << false;
        QTest::newRow("join missing") << "JOIN" << QVariant() << false;
        QTest::newRow("join not text") << "JOIN" << QVariant(42) << false;
        QTest::newRow("open") << "OPEN" << QVariant(Meet) << false;
        QTest::newRow("body click") << "default" << QVariant(Meet) << false;
    }
    void notificationResponses()
    {
        QFETCH(QString, action);
        QFETCH(QVariant, meet);
        QFETCH(bool, joins);
        // Installed with an empty installer, so no global key is set up here.
        delegate->finishLaunching(h->notifications.get(), {});
        QVariantMap data{{QStringLiteral("booking"), QStringLiteral("b1")}};
        if (meet.isValid())
            data.insert(QStringLiteral("meet"), meet);
        // Marked as onboarded before the response, so showing the main window does not also open
        // the guide.
        h->settings->setValue(QStringLiteral("onboarded.v2"), true);
        Q_EMIT h->notifications->responded(action, data);
        // When it joins, the opened list holds just that one URL; otherwise nothing was opened.
        QCOMPARE(h->desktop->opened, joins ? QList<QUrl>{QUrl(meet.toString())} : QList<QUrl>{});
        // Join opens the meeting only; anything else shows the main window with the booking.
        QWidget *main = windows->window(QStringLiteral("main"));
        QCOMPARE(main && main->isVisible(), !joins);
        QCOMPARE(model->selectedBooking(), joins ? std::nullopt : std::optional<QString>(QStringLiteral("b1")));
        QVERIFY(!windows->window(QStringLiteral("share")));
    }

    void waylandIsDecidedByTheSession_data()
    {
        // Session type and display name as passed to isWaylandSession; an empty type with a
        // display name set still counts as Wayland, while x11 and tty do not.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("display");
        QTest::addColumn<bool>("wayland");
        QTest::newRow("x11") << "x11" << "" << false;
        QTest::newRow("wayland") << "wayland" << "" << true;
        QTest::newRow("display only") << "" << "wayland-0" << true;
        QTest::newRow("tty") << "tty" << "" << false;
    }
    void waylandIsDecidedByTheSession()
    {
        QFETCH(QString, type);
        QFETCH(QString, display);
        QFETCH(bool, wayland);
        QCOMPARE(AppDelegate::isWaylandSession(type, display), wayland);
    }

    void menusInLinuxOrder()
    {
        h->settings->setValue(QStringLiteral("onboarded.v2"), true);
        MainWindow *main = openMain();
        const QList<QMenu *> menus = main->menuBar()->findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
        QStringList bar;
        for (QAction *action : main->menuBar()->actions())
            bar.append(action->text());
        // Menu bar titles carry their & mnemonic markers.
        QCOMPARE(bar, (QStringList{"&File", "&Go", "&Help"}));
        QCOMPARE(titles(main->findChild<QMenu *>(QStringLiteral("fileMenu"))),
                 (QStringList{"Share Times\u2026", "New Poll\u2026", "-", "Settings\u2026", "-", "Quit"}));
        QCOMPARE(titles(main->findChild<QMenu *>(QStringLiteral("goMenu"))),
                 (QStringList{"Today", "Bookings", "Event Types", "Availability", "Polls", "Insights", "-",
                              "Command Palette\u2026", "Join Next Meeting"}));
        QCOMPARE(titles(main->findChild<QMenu *>(QStringLiteral("helpMenu"))),
                 (QStringList{"Welcome Guide", CommandRegistry::makerCredit(), CommandRegistry::makerSiteTitle(), "-",
                              AppMenus::updatesFromSystem(), "About Brindaro"}));
        // The credit and site titles are checked only by their leading words.
        QVERIFY(CommandRegistry::makerCredit().startsWith(QStringLiteral("Made by ")));
        QVERIFY(CommandRegistry::makerSiteTitle().startsWith(QStringLiteral("Visit ")));

        // Pops the Go menu up over the shown main window and hides it again; nothing is compared,
        // so this step only has to run without failing.
        QMenu *go = main->findChild<QMenu *>(QStringLiteral("goMenu"));
        main->show();
        go->popup(main->mapToGlobal(QPoint(60, 0)));
        go->hide();
    }

    void joinNextFollowsTheFirstUpcomingBooking_data()
    {
        // The enabled flag follows only the first upcoming booking: a link on a later booking does
        // not enable the command.
        QTest::addColumn<QList<Booking>>("upcoming");
        QTest::addColumn<bool>("enabled");
        ModelHarness f;
        QTest::newRow("none") << QList<Booking>{} << false;
        QTest::newRow("first without link, later with")
            << QList<Booking>{f.booking("a", "intro", 30), f.booking("b", "intro", 90, 30, BookingStatus::confirmed,
                                                                     QStringLiteral("Bo"), Meet)}
            << false;
        QTest::newRow("first with link")
            << QList<Booking>{f.booking("a", "intro", 30, 30, BookingStatus::confirmed, QStringLiteral("Ann"), Meet)}
            << true;
    }
    void joinNextFollowsTheFirstUpcomingBooking()
    {
        QFETCH(QList<Booking>, upcoming);
        QFETCH(bool, enabled);
        load(upcoming);
        QAction *join = windows->commands()->action(Command::joinNext);
        QCOMPARE(join->isEnabled(), enabled);
        // Triggered even when disabled; QAction does nothing for a disabled action, so no URL
        // should be opened then.
        join->trigger();
        QCOMPARE(h->desktop->opened.size(), enabled ? 1 : 0);
    }

    void checkForUpdatesFollowsTheUpdater()
    {
        h->settings->setValue(QStringLiteral("onboarded.v2"), true);
        QAction *check = windows->commands()->action(Command::checkForUpdates);
        // With no updater set, the command starts disabled.
        QVERIFY(!check->isEnabled());
        Updater::Options off;
        off.currentVersion = QStringLiteral("2.0");
        // An updater with no feed URL still leaves the command disabled.
        Updater without(std::make_shared<FixedTransportFactory>(h->transport), h->settings, h->clock, off);
        windows->commands()->setUpdater(&without);
        QVERIFY(!check->isEnabled());
        // Without a feed the Help menu offers no check and says where updates come from.
        QMenu *help = openMain()->findChild<QMenu *>(QStringLiteral("helpMenu"));
        QVERIFY(!titles(help).contains(check->text()));
        QVERIFY(titles(help).contains(AppMenus::updatesFromSystem()));
        QVERIFY(!help->findChild<QAction *>(QStringLiteral("updatesFromSystem"))->isEnabled());

        Updater::Options on = off;
        // Only the feed differs from the first options, so enabling follows the feed alone.
        on.feed = QUrl(QStringLiteral("https://updates.example.com/feed.json"));
        Updater updater(std::make_shared<FixedTransportFactory>(h->transport), h->settings, h->clock, on);
        windows->commands()->setUpdater(&updater);
        QVERIFY(check->isEnabled());
        QVERIFY(titles(help).contains(QStringLiteral("Check for Updates\u2026")));
        QVERIFY(!titles(help).contains(AppMenus::updatesFromSystem()));
        // The feed reply is held so the check stays in progress while the action's state is read.
        h->transport->hold("GET", QStringLiteral("feed.json"), ScriptedTransport::Reply::json(200, "{}"));
        check->trigger();
        // While the check runs, another cannot start.
        QVERIFY(!check->isEnabled());
    }

    void menuCommandKeysWorkFromEveryWindow_data()
    {
        QTest::addColumn<QString>("id");
        for (const char *id : {"main", "share", "settings", "about", "onboarding"})
            QTest::newRow(id) << QString::fromLatin1(id);
    }
    void menuCommandKeysWorkFromEveryWindow()
    {
        QFETCH(QString, id);
        h->settings->setValue(QStringLiteral("onboarded.v2"), true);
        // A next meeting to join.
        load({h->booking("a", "intro", 30, 30, BookingStatus::confirmed, QStringLiteral("Ann"), Meet)});
        // Every section's command, then the palette, New Poll, join, share, settings and quit,
        // each pressed by its first shortcut.
        QList<Command> group;
        for (const AppSection &section : AppSection::allCases())
            group.append(CommandRegistry::sectionCommand(section));
        group << Command::palette << Command::newPoll << Command::joinNext << Command::shareTimes
              << Command::settings << Command::quit;
        for (Command command : group) {
            // Reopened and made active before each key, since the previous command may have opened
            // or fronted another window.
            QWidget *window = windows->open(id);
            QVERIFY(QTest::qWaitForWindowActive(window));
            QAction *action = windows->commands()->action(command);
            QSignalSpy triggered(action, &QAction::triggered);
            // Only the first key combination of each command's shortcut list is pressed.
            const QKeyCombination keys = CommandRegistry::shortcut(command)[0];
            QTest::keyClick(window, keys.key(), keys.keyboardModifiers());
            // An ambiguous key would trigger nothing.
            QVERIFY2(triggered.count() == 1, qPrintable(action->objectName()));
            // What shows over the main window goes, so the next key reaches it.
            model->setShowPalette(false);
            model->setShowNewPoll(false);
        }
        // Of all the commands, only join-next opens a URL, and it does so once.
        QCOMPARE(h->desktop->opened, QList<QUrl>{QUrl(Meet)});
        // The sections, the palette and New Poll brought the main window forward.
        QVERIFY(windows->window(QStringLiteral("main")));
        // New Poll comes after the section commands and switches to polls, so that is the section
        // left at the end.
        QCOMPARE(model->section(), AppSection::polls);
        QVERIFY(windows->window(QStringLiteral("share")));
        QVERIFY(windows->window(QStringLiteral("settings")));
    }

    void closeKeys_data()
    {
        QTest::addColumn<QString>("id");
        // Escape closes share, settings and about but not main or onboarding; Ctrl+W closes any of
        // them.
        QTest::addColumn<bool>("escapeCloses");
        QTest::newRow("main") << "main" << false;
        QTest::newRow("share") << "share" << true;
        QTest::newRow("settings") << "settings" << true;
        QTest::newRow("about") << "about" << true;
        QTest::newRow("onboarding") << "onboarding" << false;
    }
    void closeKeys()
    {
        QFETCH(QString, id);
        QFETCH(bool, escapeCloses);
        h->settings->setValue(QStringLiteral("onboarded.v2"), true);
        // The window in front closes, and only it.
        QPointer<QWidget> behind = windows->open(id == QLatin1String("about") ? "settings" : "about");
        QPointer<QWidget> window = windows->open(id);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
        // Closed may mean already deleted or only hidden at this point; deletion is awaited below.
        QCOMPARE(window.isNull() || !window->isVisible(), escapeCloses);
        if (escapeCloses) {
            QTRY_VERIFY(!window);
            // Reopened after Escape so Ctrl+W is tried on the same window.
            window = windows->open(id);
            QVERIFY(QTest::qWaitForWindowActive(window));
        }
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!window);
        QVERIFY(behind && behind->isVisible());
    }

    void closingEveryWindowKeepsBrindaroRunning()
    {
        h->settings->setValue(QStringLiteral("onboarded.v2"), true);
        QPointer<QWidget> main = openMain();
        QPointer<QWidget> share = windows->open(QStringLiteral("share"));
        // Qt quits, when it does, right as it says the last window closed.
        const QMetaObject::Connection said = connect(qApp, &QGuiApplication::lastWindowClosed, this, [] {
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(42); }, Qt::QueuedConnection);
        });
        // Posted with a zero delay so both closes happen inside the event loop started below.
        QTimer::singleShot(0, this, [main, share] {
            // As the window manager's close buttons do.
            share->windowHandle()->close();
            main->windowHandle()->close();
        });
        QTimer stuck;
        // Without the signal, the loop ends with 99 after 10 seconds and the comparison fails.
        connect(&stuck, &QTimer::timeout, this, [] { QCoreApplication::exit(99); });
        stuck.start(10000);
        const int status = QCoreApplication::exec();
        // Disconnected so later tests' windows closing cannot end an event loop.
        disconnect(said);
        QCOMPARE(status, 42);
        QTRY_VERIFY(!main && !share);

        // Starting Brindaro again brings the window back.
        delegate->activate(QString());
        QVERIFY(windows->window(QStringLiteral("main")) && windows->window(QStringLiteral("main"))->isVisible());
    }

    // Closed and opened again in the same run, the main window comes back
    // where it was and at its size, and so does a maximized one.
    void theMainWindowComesBackWhereItWas()
    {
        h->settings->setValue(QStringLiteral("onboarded.v2"), true);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QPointer<QWidget> main = openMain();
        QVERIFY(main);
        main->resize(1000, 680);
        main->move(area.topLeft() + QPoint(40, 30));
        // Polled, since the window system applies the move later.
        QTRY_COMPARE(main->pos(), area.topLeft() + QPoint(40, 30));
        // The geometry recorded here is what both the normal and the unmaximized reopening must
        // return to.
        const QRect where = main->geometry();
        // As the window manager's close button does.
        main->windowHandle()->close();
        QTRY_VERIFY(!main);
        main = openMain();
        QVERIFY(main);
        QCOMPARE(main->geometry(), where);
        QVERIFY(!main->isMaximized());

        main->showMaximized();
        QTRY_VERIFY(main->isMaximized());
        main->windowHandle()->close();
        QTRY_VERIFY(!main);
        main = openMain();
        QVERIFY(main);
        // Polled, since maximizing again is applied only after showing.
        QTRY_VERIFY(main->isMaximized());
        // Back from maximized, at the place and size it had before.
        main->showNormal();
        QTRY_COMPARE(main->geometry(), where);
    }

    void secondaryWindowsOpenCentredOverTheMainWindow_data()
    {
        QTest::addColumn<QString>("id");
        for (const char *id : {"share", "settings", "about", "onboarding"})
            QTest::newRow(id) << QString::fromLatin1(id);
    }
    void secondaryWindowsOpenCentredOverTheMainWindow()
    {
        QFETCH(QString, id);
        h->settings->setValue(QStringLiteral("onboarded.v2"), true);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QPointer<QWidget> main = openMain();
        // The main window is moved off screen centre by (-40, 30), so a window centred on the
        // screen instead of over main would miss the 8-pixel check.
        main->move(area.center() - QPoint(main->width() / 2, main->height() / 2) + QPoint(-40, 30));
        QPointer<QWidget> window = windows->open(id);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Within the width of a frame, which a window has only once shown.
        QVERIFY((window->frameGeometry().center() - main->frameGeometry().center()).manhattanLength() <= 8);

        // Near the screen's corner, it stays wholly on the screen.
        window->close();
        QTRY_VERIFY(!window);
        // Main's top-left lies 200 by 150 pixels from the bottom-right corner, so a window centred
        // over it would cross the screen's edge and has to be moved back inside.
        main->move(area.bottomRight() - QPoint(200, 150));
        window = windows->open(id);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY2(area.contains(window->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(window->x()).arg(window->y()).arg(window->width()).arg(window->height())));

        // With no main window, over the screen.
        window->close();
        main->close();
        QTRY_VERIFY(!window && !main);
        window = windows->open(id);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // With no main window, the window centres on the screen's available area instead.
        QVERIFY((window->frameGeometry().center() - area.center()).manhattanLength() <= 8);
        if (id == QLatin1String("share"))
            QTRY_VERIFY_WITH_TIMEOUT(!qobject_cast<QuickShareView *>(window.data())->state()->loading(), 10000);
    }

    // `brindaro --share` at start opens Share Times beside the main window,
    // before the keyring has been read: it shows as loading and asks nothing
    // until the token and the account are there, then asks once.
    void shareAtStartWaitsForTheKeyringAndTheAccount_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::newRow("account cached") << true;
        QTest::newRow("nothing cached") << false;
    }
    void shareAtStartWaitsForTheKeyringAndTheAccount()
    {
        QFETCH(bool, cached);
        const QString slotsPath = QStringLiteral("sync/slots");
        h->settings->setValue(QStringLiteral("onboarded.v2"), true);
        // The delegate and window manager go first, then the model is rebuilt over a token store
        // that holds back its token, and setUp builds both again over it.
        delegate.reset();
        windows.reset();
        auto held = std::make_shared<HeldTokenStore>(QStringLiteral("tok"));
        h->tokens = held;
        if (cached)
            h->cacheAccount();
        model = h->make();
        setUp();

        // As the command line does it: both windows before the first frame.
        windows->open(QStringLiteral("main"));
        auto *share = qobject_cast<QuickShareView *>(windows->open(QStringLiteral("share")));
        QVERIFY(share);
        auto *content = share->findChild<QStackedWidget *>(QStringLiteral("shareContent"));
        // Object name of the share content's current page, used to tell placeholder from days.
        const auto page = [content] { return content->currentWidget()->objectName(); };
        QTRY_VERIFY(delegate->hasShareOpener()); // the model has started
        // A short wait gives any early slots request time to be sent, so the zero count below
        // means something.
        QTest::qWait(30);
        QCOMPARE(page(), QStringLiteral("sharePlaceholderPage"));
        QVERIFY(!share->state()->error());
        QCOMPARE(h->transport->count("GET", slotsPath), 0);

        // The keyring answers; the account's own answer is held.
        const int me = h->transport->hold("GET", QStringLiteral("sync/me"),
                                          ScriptedTransport::Reply::json(200, ModelHarness::accountJson()));
        h->transport->respond("GET", QStringLiteral("sync/settings"), 200,
                              ModelHarness::json(ModelHarness::hostSettings().toJson()));
        for (const char *list : {"sync/bookings", "sync/history"})
            h->transport->respond("GET", QString::fromLatin1(list), 200, R"({"bookings":[]})");
        h->transport->respond("GET", QStringLiteral("sync/polls"), 200, R"({"polls":[]})");
        h->transport->respond("GET", QStringLiteral("sync/google"), 200, R"({"connected":true})");
        h->scriptEmptyChanges();
        SlotList list;
        list.type = QStringLiteral("intro");
        const QDateTime start = h->now().addDays(1);
        list.slots = {Slot(start, start.addSecs(1800), 1)};
        h->transport->respond("GET", slotsPath, 200, ModelHarness::json(list.toJson()));
        // Releasing the store hands out the token, so the model starts its requests.
        held->release();
        QTRY_COMPARE(h->transport->inFlight("GET", QStringLiteral("sync/me")), 1);
        QTest::qWait(30);
        QVERIFY(!share->state()->error());
        // Only while the account is still loading must the placeholder stay and no slots be asked
        // for.
        if (model->accountLoading()) {
            QCOMPARE(page(), QStringLiteral("sharePlaceholderPage"));
            QCOMPARE(h->transport->count("GET", slotsPath), 0);
        }

        // Once the account answer is let through, the days page appears after exactly one slots
        // request.
        h->transport->release(me);
        QTRY_COMPARE(page(), QStringLiteral("shareDays"));
        QCOMPARE(h->transport->count("GET", slotsPath), 1);
        // That request carries the token the held store gave out.
        QCOMPARE(h->transport->requests("GET", slotsPath).first().header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(share->state()->typeSlug(), QStringLiteral("intro"));
    }

    void newPollAndWelcomeGuideOnlyDoTheirOwnThing()
    {
        h->settings->setValue(QStringLiteral("onboarded.v2"), true);
        // The poll needs a known account, so a refresh with no bookings runs first.
        load({}); // a poll is made for an account known
        windows->commands()->action(Command::newPoll)->trigger();
        QCOMPARE(model->section(), AppSection::polls);
        QVERIFY(model->showNewPoll());
        // The sheet is the main window's.
        QVERIFY(windows->window(QStringLiteral("main")));
        // The sheet is closed again so it does not stay over the main window for the next
        // commands.
        model->setShowNewPoll(false);

        windows->commands()->action(Command::welcomeGuide)->trigger();
        QVERIFY(windows->window(QStringLiteral("onboarding")));
        // Opening the guide from the menu leaves the onboarding key at true.
        QCOMPARE(h->settings->value(QStringLiteral("onboarded.v2")), QVariant(true));

        windows->commands()->action(Command::makerCredit)->trigger();
        QVERIFY(windows->window(QStringLiteral("about")));
        // The maker credit opens the about window; the maker site opens exactly one web address.
        windows->commands()->action(Command::makerSite)->trigger();
        QCOMPARE(h->desktop->opened.size(), 1);
        QVERIFY(DesktopServices::isWebAddress(h->desktop->opened.first()));
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
