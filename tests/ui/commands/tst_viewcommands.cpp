// Keys of commands that run one view's button: they act while that button
// shows, wherever the focus is in the main window, and do nothing otherwise.
#include "support/ModelTestCase.h"
#include "ui/bookings/BookingDetail.h"
#include "ui/bookings/BookingsView.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/shared/BannerView.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

class TestViewCommands : public ModelTestCase {
    Q_OBJECT


    void load(const QList<Booking> &upcoming, const QList<Booking> &history = {})
    {
        QVERIFY(ModelTest::load(*h, *model, upcoming, history));
    }

    static void press(QWidget *window, QKeyCombination keys)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
    }

private Q_SLOTS:
    void retryKeyRunsTheBannersRetry()
    {
        load({});
        MainWindow window(model.get(), nullptr);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QKeyCombination retryKey(Qt::CTRL | Qt::SHIFT | Qt::Key_R);
        const int before = h->transport->count("GET", QStringLiteral("sync/me"));

        // Offered: the key refreshes like the button, focus on the page.
        model->setBanner(AppModel::Banner{QStringLiteral("Server error"), AppModel::Banner::Kind::error, true});
        QVERIFY(window.bannerView());
        QTRY_VERIFY(window.bannerView()->findChild<QPushButton *>(QStringLiteral("bannerRetry"))->isVisible());
        window.currentPage()->setFocus();
        h->scriptRefresh();
        press(&window, retryKey);
        QTRY_COMPARE(h->transport->count("GET", QStringLiteral("sync/me")), before + 1);
        QTRY_VERIFY(!model->loading());

        // A banner without Retry: the key does nothing.
        model->setBanner(AppModel::Banner{QStringLiteral("Link copied"), AppModel::Banner::Kind::info, false});
        QTRY_VERIFY(window.bannerView() && window.bannerView()->banner().message == QStringLiteral("Link copied"));
        press(&window, retryKey);
        QTest::qWait(50);
        QCOMPARE(h->transport->count("GET", QStringLiteral("sync/me")), before + 1);
    }

    void cancelKeyOpensTheDetailsConfirmation()
    {
        const Booking soon = h->booking("a", "intro", 60, 30, BookingStatus::confirmed, "Ana Lima");
        const Booking over = h->booking("done", "intro", -300, 30, BookingStatus::confirmed, "Dora Kim");
        load({soon}, {over});
        MainWindow window(model.get(), nullptr);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        model->setSection(AppSection::bookings);
        auto *page = qobject_cast<BookingsView *>(window.currentPage());
        QVERIFY(page);
        const QKeyCombination cancelKey(Qt::CTRL | Qt::Key_Backspace);

        model->setSelectedBooking(QStringLiteral("a"));
        QTRY_VERIFY(page->detail() && page->detail()->isVisible());
        page->listView()->setFocus(); // the focus is in the list, not the detail
        press(&window, cancelKey);
        QTRY_VERIFY(page->detail()->confirmCancel());
        auto *box = page->detail()->findChild<QMessageBox *>(QStringLiteral("cancelConfirmation"));
        QVERIFY(box);
        box->button(QMessageBox::Cancel)->click();
        QTRY_VERIFY(!page->detail()->confirmCancel());

        // Over: no Cancel button, so the key does nothing; nor without a selection.
        model->setSelectedBooking(QStringLiteral("done"));
        QTRY_VERIFY(page->detail() && page->detail()->booking().id == QStringLiteral("done"));
        page->listView()->setFocus();
        press(&window, cancelKey);
        QTest::qWait(50);
        QVERIFY(!page->detail()->confirmCancel());
        QVERIFY(!window.findChild<QMessageBox *>(QStringLiteral("cancelConfirmation")));
        model->setSelectedBooking(std::nullopt);
        press(&window, cancelKey);
        QTest::qWait(50);
        QVERIFY(!window.findChild<QMessageBox *>(QStringLiteral("cancelConfirmation")));
        QCOMPARE(h->transport->count("POST", QStringLiteral("sync/cancel")), 0);
    }
};

QTEST_MAIN(TestViewCommands)
#include "tst_viewcommands.moc"
