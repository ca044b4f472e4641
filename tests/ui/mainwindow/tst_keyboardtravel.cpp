// The main window by keyboard, offscreen: Tab through every page in reading
// order, each stop named and marked, and the lists' current rows.
#include "support/ModelTestCase.h"
#include "ui/bookings/BookingListModel.h"
#include "ui/bookings/BookingsView.h"
#include "ui/components/FocusRing.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/shared/BannerStack.h"
#include "ui/shared/BannerView.h"
#include "ui/shell/WindowManager.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// The column a stop sits in: sidebar, then the page's panes left to right.
int column(QWidget *stop, const QList<QWidget *> &columns)
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i)->isAncestorOf(stop))
            return int(i);
    }
    return -1;
}

// True when `next` comes after `previous` for a reader going along lines, top to bottom.
bool readsAfter(const QRect &previous, const QRect &next)
{
    const bool sameLine = next.top() < previous.bottom() && previous.top() < next.bottom();
    return sameLine ? next.left() >= previous.right() : next.top() >= previous.bottom() - 2;
}

} // namespace

class TestKeyboardTravel : public ModelTestCase {
    Q_OBJECT

    std::unique_ptr<WindowManager> windows;

    MainWindow *openLoaded()
    {
        const QString meet = QStringLiteral("https://meet.example.com/abc-defg-hij");
        const QList<Booking> upcoming{h->booking(QStringLiteral("a"), QStringLiteral("intro"), 5, 30,
                                                 BookingStatus::confirmed, QStringLiteral("Ann Lee"), meet),
                                      h->booking(QStringLiteral("b"), QStringLiteral("intro"), 120, 30,
                                                 BookingStatus::pending, QStringLiteral("Bo Chen"), meet)};
        // Queued before the refresh's own empty answer, so this one is taken.
        h->transport->respond("GET", QStringLiteral("sync/polls"), 200,
                              R"({"polls":[{"id":"p1","title":"Team sync","minutes":30,"booked":false,)"
                              R"("voters":["Ann"],"options":[{"start":"2030-01-07T10:00:00Z","votes":1}]}]})");
        h->scriptRefresh(upcoming, {});
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        if (!QTest::qWaitFor([this] { return model->firstLoadDone() && !model->loading(); }))
            return nullptr;
        windows = std::make_unique<WindowManager>(model.get());
        auto *main = qobject_cast<MainWindow *>(windows->open(QStringLiteral("main")));
        main->resize(1180, 760);
        main->activateWindow();
        return QTest::qWaitForWindowActive(main) ? main : nullptr;
    }

    QListWidget *sections(MainWindow *main) { return main->findChild<QListWidget *>(QStringLiteral("sectionList")); }

protected:
    void tearDown() override { windows.reset(); }

private Q_SLOTS:
    void tabFollowsTheScreen_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("stops");
        QTest::addColumn<bool>("keptEdit");
        // Today with a banner above the page: read after the sidebar, before the page.
        QTest::newRow("today") << int(AppSection::today) << QStringList{"sidebar", "banner", "todayView"}
                               << QStringList{"sectionList", "shareLink",    "bannerRetry",
                                              "bannerDismiss", "nextMeetingJoin", "timelineJoin"} << false;
        // An unsaved edit's banner: Retry, then Discard Changes, and nothing to dismiss.
        QTest::newRow("today, an unsaved edit") << int(AppSection::today) << QStringList{"sidebar", "banner", "todayView"}
                                                << QStringList{"sectionList", "shareLink", "bannerRetry", "bannerDiscard",
                                                               "nextMeetingJoin", "timelineJoin"}
                                                << true;
        QTest::newRow("bookings") << int(AppSection::bookings)
                                  << QStringList{"sidebar", "bookingsListPane", "bookingDetailPane"}
                                  << QStringList{"sectionList",  "shareLink",  "bookingSearch",    "filterUpcoming",
                                                 "typeFilterMenu", "bookingsList", "factMeet", "joinButton",
                                                 "rescheduleButton", "cancelButton"}
                                  << false;
        QTest::newRow("polls") << int(AppSection::polls) << QStringList{"sidebar", "pollsView"}
                               << QStringList{"sectionList", "shareLink", "newPollButton", "copyPollLink", "openPoll",
                                              "deletePoll"}
                               << false;
        QTest::newRow("insights") << int(AppSection::insights) << QStringList{"sidebar", "insightsView"}
                                  << QStringList{"sectionList", "shareLink", "weeklyChart", "heatMap", "typeDonut"}
                                  << false;
    }

    // Every stop in reading order, named, and showing where the keyboard is:
    // no scroll area or panel is a stop of its own.
    void tabFollowsTheScreen()
    {
        QFETCH(int, section);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, stops);
        QFETCH(bool, keptEdit);
        MainWindow *main = openLoaded();
        QVERIFY(main);
        model->setSection(AppSection::Case(section));
        model->setSelectedBooking(QStringLiteral("a"));
        if (keptEdit) {
            AppModel::Banner kept{QStringLiteral("Your changes weren't saved: you're offline."),
                                  AppModel::Banner::Kind::error, true, false, Banner::Subject::unsavedChanges};
            kept.discard = true;
            model->setBanner(kept);
        } else if (columns.contains(QLatin1String("banner"))) {
            model->setBanner(AppModel::Banner{QStringLiteral("Could not reach the service."),
                                              AppModel::Banner::Kind::error, true});
        }
        QTRY_VERIFY(main->currentPage() && main->currentPage()->isVisible());
        QList<QWidget *> panes;
        for (const QString &name : columns)
            panes.append(main->findChild<QWidget *>(name));
        QVERIFY(!panes.contains(nullptr));
        QTRY_VERIFY(panes.last()->isVisible() && panes.at(1)->isVisible());

        sections(main)->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), sections(main));
        QStringList visited{sections(main)->objectName()};
        QWidget *previous = sections(main);
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *stop = QApplication::focusWidget();
            QVERIFY(stop);
            if (stop == sections(main))
                break;
            const QByteArray what = stop->objectName().toUtf8() + " " + stop->metaObject()->className();
            visited.append(stop->objectName());
            QVERIFY2(!qobject_cast<QAbstractScrollArea *>(stop) || qobject_cast<QAbstractItemView *>(stop),
                     "a scroll area is a stop: " + what);
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(stop);
            QVERIFY2(node && !node->text(QAccessible::Name).isEmpty(), "no name: " + what);
            // Fields and lists draw their own mark (the lists' current row is checked below);
            // every other stop wears the ring.
            if (!qobject_cast<QLineEdit *>(stop) && !qobject_cast<QAbstractItemView *>(stop))
                QVERIFY2(FocusRing::ringed() == stop, "no mark: " + what);

            const int before = column(previous, panes);
            const int now = column(stop, panes);
            QVERIFY2(now >= before, "back to an earlier column: " + what);
            if (now == before) {
                const QRect a(previous->mapTo(main, QPoint()), previous->size());
                const QRect b(stop->mapTo(main, QPoint()), stop->size());
                QVERIFY2(readsAfter(a, b), "above or before the stop it follows: " + what);
            }
            previous = stop;
        }
        visited.removeDuplicates();
        QCOMPARE(visited, stops);
    }

    // Tab onto the bookings list with nothing chosen: the ring is on the first
    // booking and the first Down chooses that one. The list is named.
    void bookingsListMarksTheKeyboardRow()
    {
        MainWindow *main = openLoaded();
        QVERIFY(main);
        model->setSection(AppSection::bookings);
        QTRY_VERIFY(qobject_cast<BookingsView *>(main->currentPage()));
        auto *page = static_cast<BookingsView *>(main->currentPage());
        QListView *list = page->listView();
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name), QStringLiteral("Bookings"));
        QTRY_VERIFY(list->isVisible());
        const QModelIndex first = page->listModel()->index(page->listModel()->rowOf(QStringLiteral("a")), 0);
        const QRect row = list->visualRect(first);
        const QImage unfocused = list->viewport()->grab(row).toImage();

        page->findChild<QWidget *>(QStringLiteral("typeFilterMenu"))->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->currentIndex(), first);
        QVERIFY(!model->selectedBooking());
        QVERIFY2(list->viewport()->grab(row).toImage() != unfocused, "the keyboard's row looks as before");

        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(model->selectedBooking(), std::optional<QString>(QStringLiteral("a")));
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(model->selectedBooking(), std::optional<QString>(QStringLiteral("b")));

        // Elsewhere, the list has no keyboard row for screen readers to call focused;
        // back in it, the keyboard is on the chosen booking again.
        QTest::keyClick(list, Qt::Key_Tab);
        QVERIFY(!list->currentIndex().isValid());
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(list);
        for (int i = 0; i < table->childCount(); ++i)
            QVERIFY(!table->child(i)->state().focused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->currentIndex().data(BookingListModel::IdRole).toString(), QStringLiteral("b"));
    }

    // The sidebar's keyboard row is the section shown; arrows move through the sections.
    void sidebarMarksTheShownSection()
    {
        MainWindow *main = openLoaded();
        QVERIFY(main);
        model->setSection(AppSection::polls);
        QListWidget *list = sections(main);
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name), QStringLiteral("Sections"));
        main->findChild<QWidget *>(QStringLiteral("shareLink"))->setFocus(Qt::TabFocusReason);
        QVERIFY(!list->currentIndex().isValid());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->currentRow(), 4);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(model->section(), AppSection(AppSection::insights));
    }

    // Discard Changes by keyboard: the keyboard stays where the host was, on
    // the banner that shows next or on the page under a banner that goes,
    // never back on the sidebar.
    void discardKeepsTheKeyboardInPlace_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("lands");
        QTest::newRow("refused: the banner goes") << false << "sentenceField";
        QTest::newRow("offline: the offline banner stays") << true << "bannerRetry";
    }
    void discardKeepsTheKeyboardInPlace()
    {
        QFETCH(bool, offline);
        QFETCH(QString, lands);
        MainWindow *main = openLoaded();
        QVERIFY(main);
        model->setSection(AppSection::availability);
        QTRY_VERIFY(main->currentPage() && main->currentPage()->isVisible());
        if (offline)
            h->transport->fail("PUT", QStringLiteral("sync/settings"));
        else
            h->transport->respond("PUT", QStringLiteral("sync/settings"), 422,
                                  R"({"error":"Too far ahead"})");
        model->editSettings([](HostSettings &s) { s.horizonDays = 30; });
        QTRY_VERIFY(main->bannerView() && main->bannerView()->banner().discard);
        if (offline) {
            ModelTest::run(model->refresh(true)); // nothing answers
            QVERIFY(model->offline());
        }
        auto *discard = main->bannerView()->findChild<QPushButton *>(QStringLiteral("bannerDiscard"));
        QTRY_VERIFY(discard->isVisible());
        discard->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(FocusRing::ringed(), discard);

        QTest::keyClick(discard, Qt::Key_Space);
        QVERIFY(!model->hasUnsavedChanges());
        QCOMPARE(bool(model->banner()), offline);
        // At once, while a banner that goes still slides away, and after it has gone.
        const auto landed = [&] {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            QCOMPARE(focused->objectName(), lands);
            QVERIFY(focused != sections(main) && !sections(main)->isAncestorOf(focused));
            // On the banner shown next: the offline one, below the kept edit's.
            if (offline) {
                QVERIFY(main->bannerView() && main->bannerView()->isAncestorOf(focused));
                QCOMPARE(main->bannerView()->banner().kind, Banner::Kind::offline);
            }
            // The keyboard's mark goes along; a text field draws its own.
            if (!qobject_cast<QLineEdit *>(focused))
                QCOMPARE(FocusRing::ringed(), focused);
        };
        landed();
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!main->findChild<QWidget *>(QStringLiteral("leavingBannerBox")));
        landed();
    }

    // Dismiss by keyboard: the keyboard goes down the stack to the banner
    // shown next, on its first button, and from the last one to the page.
    void dismissGoesDownTheStack()
    {
        MainWindow *main = openLoaded();
        QVERIFY(main);
        model->setSection(AppSection::availability);
        QTRY_VERIFY(main->currentPage() && main->currentPage()->isVisible());
        h->transport->respond("POST", QStringLiteral("sync/cancel"), 404, R"({"error":"gone"})");
        h->transport->respond("POST", QStringLiteral("sync/cancel"), 503, R"({"error":"down"})");
        model->cancel(model->snapshot().upcoming.at(0));
        QTRY_COMPARE(main->bannerStack()->views().size(), 1);
        model->cancel(model->snapshot().upcoming.at(1));
        QTRY_COMPARE(main->bannerStack()->views().size(), 2);
        const QList<BannerView *> shown = main->bannerStack()->views();
        QPointer<BannerView> first = shown.at(0);
        QPointer<BannerView> second = shown.at(1);
        QVERIFY(!first->banner().retry && second->banner().retry);
        auto *dismiss = first->findChild<QToolButton *>(QStringLiteral("bannerDismiss"));
        QTRY_VERIFY(dismiss->isVisible());
        dismiss->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(FocusRing::ringed(), dismiss);

        QTest::keyClick(dismiss, Qt::Key_Space);
        QCOMPARE(main->bannerStack()->views(), QList<BannerView *>{second.data()});
        QCOMPARE(QApplication::focusWidget(), second->findChild<QWidget *>(QStringLiteral("bannerRetry")));
        QCOMPARE(FocusRing::ringed(), QApplication::focusWidget());
        QTRY_VERIFY(!first);
        QCOMPARE(QApplication::focusWidget(), second->findChild<QWidget *>(QStringLiteral("bannerRetry")));

        dismiss = second->findChild<QToolButton *>(QStringLiteral("bannerDismiss"));
        dismiss->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dismiss, Qt::Key_Space);
        QVERIFY(main->bannerStack()->views().isEmpty());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("sentenceField"));
        QTRY_VERIFY(!second);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("sentenceField"));
    }

    // A save finds the type being edited deleted on the web: its editor goes
    // from under the keyboard, which stays on the page or goes to the notice
    // that says so, not back to the sidebar.
    void aTypeDeletedUnderTheKeyboardLeavesItOnThePage()
    {
        MainWindow *main = openLoaded();
        QVERIFY(main);
        model->setSection(AppSection::types);
        QTRY_VERIFY(main->currentPage() && main->currentPage()->isVisible());
        QPointer<QLineEdit> title = main->currentPage()->findChild<QLineEdit *>(QStringLiteral("titleField"));
        QTRY_VERIFY(title && title->isVisible());
        QCOMPARE(title->text(), QStringLiteral("Intro Call"));
        title->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), title);

        HostSettings web = ModelHarness::hostSettings();
        web.eventTypes.removeFirst();
        h->transport->keepDocument(QStringLiteral("sync/settings"), ModelHarness::json(web.toJson()));
        QTest::keyClick(title, Qt::Key_End);
        QTest::keyClick(title, Qt::Key_S);
        QTRY_VERIFY(!title || !title->isVisible());
        QTRY_VERIFY(model->banner() && model->banner()->subject == Banner::Subject::notice);
        QCOMPARE(model->banner()->message, QStringLiteral("Your change to \u201CIntro Calls\u201D wasn't kept: "
                                                          "the event type was deleted on the web."));
        const auto inPlace = [&] {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            QVERIFY2(!sections(main)->isAncestorOf(focused) && focused != sections(main),
                     qPrintable(focused->objectName()));
            QVERIFY2(main->currentPage()->isAncestorOf(focused) || main->bannerStack()->isAncestorOf(focused),
                     qPrintable(focused->objectName()));
        };
        inPlace();
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!model->saving() && !model->loading() && h->transport->inFlight() == 0);
        inPlace();
    }
};

QTEST_MAIN(TestKeyboardTravel)
#include "tst_keyboardtravel.moc"
