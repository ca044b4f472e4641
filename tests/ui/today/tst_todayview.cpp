// The today page, the next-meeting card and the timeline as a person sees them, offscreen.
#include "support/ModelTestCase.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/SkeletonList.h"
#include "ui/components/StatTile.h"
#include "ui/shared/NextMeetingCard.h"
#include "ui/shared/TimelineList.h"
#include "ui/today/TodayView.h"

#include <algorithm>

#include <QAction>
#include <QTimer>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QtTest>

namespace {
// A web meeting address; the join buttons must open exactly this URL.
const QString Meet = QStringLiteral("https://meet.example.com/abc-defg-hij");
}

class TestTodayView : public ModelTestCase {
    Q_OBJECT


    void load(const QList<Booking> &upcoming, bool google = true)
    {
        // Scripts one refresh answer for the given bookings. When google is false, the sync/google
        // request is answered as not connected, which the page later turns into the calendar
        // prompt.
        h->scriptRefresh(upcoming, {}, ModelHarness::hostSettings(), google);
        if (!google)
            h->transport->respond("GET", QStringLiteral("sync/google"), 200, "{\"connected\":false}");
        h->scriptEmptyChanges();
        // Runs the refresh, then waits until the change feed has been fetched exactly once and the
        // model is online. Only after that do the view tests read the page.
        ModelTest::run(model->refresh(false));
        QTRY_VERIFY(h->transport->count("GET", QStringLiteral("sync/changes")) == 1);
        QTRY_VERIFY(!model->offline());
    }

    static QString tile(QWidget *page, const QString &name)
    {
        auto *t = page->findChild<StatTile *>(name);
        return t ? t->value() : QStringLiteral("<none>");
    }

private Q_SLOTS:
    void placeholderUntilTheFirstSnapshot()
    {
        // Before any refresh the model has no snapshot. The page must then show only the four-row
        // skeleton and hide the card, the tiles, the timeline and the calendar prompt.
        QVERIFY(!model->firstLoadDone());
        TodayView page(model.get());
        page.show();
        auto *placeholder = page.findChild<SkeletonList *>(QStringLiteral("todayPlaceholder"));
        QVERIFY(placeholder);
        QCOMPARE(placeholder->rows(), 4);
        QVERIFY(placeholder->isVisible());
        QVERIFY(!page.findChild<NextMeetingCard *>()->isVisible());
        QVERIFY(!page.findChild<QWidget *>(QStringLiteral("todayTiles"))->isVisible());
        QVERIFY(!page.findChild<QWidget *>(QStringLiteral("timelineCard"))->isVisible());
        QVERIFY(!page.findChild<QWidget *>(QStringLiteral("calendarPrompt"))->isVisible());
        load({});
        // The placeholder hides as soon as the first snapshot arrives, even an empty one.
        QTRY_VERIFY(!placeholder->isVisible());
        QVERIFY(page.findChild<NextMeetingCard *>()->isVisible());
    }

    void tilesTimelineAndNoPrompt()
    {
        // Now is Tuesday 10:00 UTC; US weeks run Sunday to Saturday.
        load({h->booking(QStringLiteral("a"), QStringLiteral("intro"), 60, 30, BookingStatus::confirmed,
                         QStringLiteral("Ann Lee"), Meet),
              h->booking(QStringLiteral("b"), QStringLiteral("unknown-type"), 180, 45, BookingStatus::confirmed,
                         QStringLiteral("Bo Chen")),
              h->booking(QStringLiteral("c"), QStringLiteral("intro"), 2 * 24 * 60),
              h->booking(QStringLiteral("d"), QStringLiteral("intro"), 7 * 24 * 60)});
        TodayView page(model.get());
        page.resize(900, 800);
        page.show();
        // Offsets are minutes from Tuesday 10:00. a (+60) and b (+180) fall today, so the today
        // count is 2. c (+2 days) is Thursday, still inside the Sunday-to-Saturday week, so the
        // week count is 3. d (+7 days) is next Tuesday, outside the week.
        QCOMPARE(tile(&page, QStringLiteral("tileToday")), QStringLiteral("2"));
        QCOMPARE(tile(&page, QStringLiteral("tileWeek")), QStringLiteral("3"));
        QCOMPARE(tile(&page, QStringLiteral("tilePolls")), QStringLiteral("0"));
        // Only today's two bookings become timeline rows. Booking b's unknown type still gets a
        // row.
        QCOMPARE(page.findChildren<QWidget *>(QStringLiteral("timelineRow")).size(), 2);
        QVERIFY(!page.findChild<QWidget *>(QStringLiteral("timelineEmpty"))->isVisible());
        // The default load has the calendar connected, so no prompt shows.
        QVERIFY(!page.findChild<QWidget *>(QStringLiteral("calendarPrompt"))->isVisible());
    }

    void emptyDayAndCalendarPrompt()
    {
        load({}, false);
        QVERIFY(!model->googleConnected());
        TodayView page(model.get());
        page.resize(900, 800);
        page.show();
        auto *empty = page.findChild<QWidget *>(QStringLiteral("timelineEmpty"));
        QVERIFY(empty);
        // The empty-day box keeps a fixed 170-pixel height.
        QCOMPARE(empty->height(), 170);
        // The card keeps its own height; the page's spare height stays below the cards.
        auto *card = page.findChild<QWidget *>(QStringLiteral("timelineCard"));
        // Layout settles after show, so the check retries. A card whose height equals its
        // heightForWidth has not been stretched by the page's spare room.
        QTRY_COMPARE(card->height(), card->heightForWidth(card->width()));
        QCOMPARE(tile(&page, QStringLiteral("tileToday")), QStringLiteral("0"));
        QCOMPARE(tile(&page, QStringLiteral("tileWeek")), QStringLiteral("0"));
        QVERIFY(page.findChild<QWidget *>(QStringLiteral("nextMeetingEmptyTitle"))->isVisible());
        auto *connect = page.findChild<QPushButton *>(QStringLiteral("connectCalendar"));
        QVERIFY(connect->isVisible());
        // The label ends with a single ellipsis character (U+2026), not three dots.
        QCOMPARE(connect->text(), QStringLiteral("Connect\u2026"));
        // The connect-link answer must be scripted before the click. The count then proves that
        // one click sent exactly one POST.
        h->transport->respond("POST", QStringLiteral("sync/connect-link"), 200,
                              "{\"url\":\"https://accounts.example.com/connect\"}");
        connect->click();
        QTRY_COMPARE(h->transport->count("POST", QStringLiteral("sync/connect-link")), 1);
    }

    // After a sign-in as another account and before its first answer, the
    // page shows its placeholder: nothing of the former account's day, and
    // no prompt to connect a calendar for an account not yet known.
    void calendarConnectWaitsForTheAccountInUse()
    {
        const Booking soon = h->booking(QStringLiteral("a"), QStringLiteral("intro"), 30, 30,
                                        BookingStatus::confirmed, QStringLiteral("Ann Lee"), Meet);
        // The calendar is not connected here, so the prompt is up before the second sign-in
        // starts.
        load({soon}, false);
        TodayView page(model.get());
        page.resize(900, 800);
        page.show();
        auto *connect = page.findChild<QPushButton *>(QStringLiteral("connectCalendar"));
        auto *placeholder = page.findChild<QWidget *>(QStringLiteral("todayPlaceholder"));
        QTRY_VERIFY(connect->isVisible());
        QVERIFY(connect->isEnabled());

        // signInHeld starts a sign-in whose answer the transport holds back and returns a handle
        // to that answer. Until release, the account in use is unknown.
        const int held = h->signInHeld(*model, {soon}, false);
        QTRY_VERIFY(placeholder->isVisible());
        QVERIFY(!connect->isVisible());
        // QVERIFY2 reports the widget name, so a failure says which part still shows the former
        // account's day.
        for (const char *name : {"todayTiles", "timelineCard", "nextMeetingJoin"})
            QVERIFY2(!page.findChild<QWidget *>(QLatin1String(name))->isVisible(), name);

        // Once the held answer is released, the page returns with the prompt enabled. A click must
        // still post exactly one connect-link request.
        h->transport->release(held);
        QTRY_VERIFY(connect->isVisible());
        QVERIFY(connect->isEnabled());
        QVERIFY(!placeholder->isVisible());
        h->transport->respond("POST", QStringLiteral("sync/connect-link"), 200,
                              "{\"url\":\"https://accounts.example.com/connect\"}");
        connect->click();
        QTRY_COMPARE(h->transport->count("POST", QStringLiteral("sync/connect-link")), 1);
    }

    void columnIsAtMost900Wide()
    {
        load({});
        TodayView page(model.get());
        page.resize(1400, 700);
        page.show();
        // On a 1400-wide page the content column stops at 900 pixels. At 700 it shrinks to fit
        // instead of overflowing.
        QTRY_COMPARE(page.findChild<QWidget *>(QStringLiteral("todayColumn"))->width(), 900);
        page.resize(700, 700);
        QTRY_VERIFY(page.findChild<QWidget *>(QStringLiteral("todayColumn"))->width() <= 700);
    }

    void cardJoinRunsTheSharedCommand()
    {
        const Booking b = h->booking(QStringLiteral("a"), QStringLiteral("intro"), 5, 30, BookingStatus::confirmed,
                                     QStringLiteral("Ann Lee"), Meet);
        load({b});
        CommandRegistry commands(model.get(), nullptr);
        NextMeetingCard card(model.get(), &commands, model->next());
        card.show();
        auto *countdown = card.findChild<QLabel *>(QStringLiteral("nextMeetingCountdown"));
        // The meeting is 5 minutes away. The countdown joins "NEXT" and the minutes with a middle
        // dot (U+00B7) in capitals.
        QCOMPARE(countdown->text(), QStringLiteral("NEXT \u00B7 IN 5M"));
        // The card with a join button uses an 18-pixel left margin. The card without one uses 12,
        // as the no-link test checks.
        QCOMPARE(card.layout()->contentsMargins().left(), 18);
        auto *join = card.findChild<QPushButton *>(QStringLiteral("nextMeetingJoin"));
        QVERIFY(join->isVisible() && join->isEnabled());
        QCOMPARE(join->accessibleName(), QStringLiteral("Join Google Meet with Ann Lee"));
        // Ctrl+Shift+J belongs to the one shared action, never to the card.
        QVERIFY(card.findChildren<QAction *>().isEmpty());
        QCOMPARE(commands.action(Command::joinNext)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J));
        join->click();
        // Clicking join runs the shared command, which opens the meeting URL through the desktop
        // service once.
        QCOMPARE(h->desktop->opened, QList<QUrl>{QUrl(Meet)});
    }

    void cardJoinWithoutCommandsCallsTheModel()
    {
        const Booking b = h->booking(QStringLiteral("a"), QStringLiteral("intro"), 5, 30, BookingStatus::confirmed,
                                     QStringLiteral("Ann Lee"), Meet);
        // With no command registry the card falls back to the model, and the click must still open
        // the same URL.
        NextMeetingCard card(model.get(), nullptr, b);
        card.findChild<QPushButton *>(QStringLiteral("nextMeetingJoin"))->click();
        QCOMPARE(h->desktop->opened, QList<QUrl>{QUrl(Meet)});
    }

    void cardWithoutUsableLinkHasNoJoin_data()
    {
        QTest::addColumn<QString>("meet");
        // An absent link, plain text that is not a URL, and a non-web scheme must each leave the
        // card without a join button.
        QTest::newRow("no link") << QString();
        QTest::newRow("not an address") << QStringLiteral("call me");
        QTest::newRow("not web") << QStringLiteral("file:///etc/passwd");
    }
    void cardWithoutUsableLinkHasNoJoin()
    {
        QFETCH(QString, meet);
        // An empty column value becomes std::nullopt, so the "no link" row tests a booking with no
        // meeting field at all.
        const Booking b = h->booking(QStringLiteral("a"), QStringLiteral("nope"), 5, 30, BookingStatus::confirmed,
                                     QStringLiteral("Ann Lee"), meet.isEmpty() ? std::nullopt : std::optional(meet));
        NextMeetingCard card(model.get(), nullptr, b, true);
        QVERIFY(card.findChild<QPushButton *>(QStringLiteral("nextMeetingJoin"))->isHidden());
        // Without a join button the left margin drops to 12.
        QCOMPARE(card.layout()->contentsMargins().left(), 12);
    }

    void emptyCardHasNoJoin()
    {
        // With no booking the card shows its empty title.
        NextMeetingCard card(model.get(), nullptr, std::nullopt);
        QVERIFY(!card.findChild<QLabel *>(QStringLiteral("nextMeetingEmptyTitle"))->isHidden());
        // The card is never shown here, so isVisibleTo(&card) checks the countdown's own hidden
        // state relative to the card.
        QVERIFY(!card.findChild<QLabel *>(QStringLiteral("nextMeetingCountdown"))->isVisibleTo(&card));
        QVERIFY(card.findChild<QPushButton *>(QStringLiteral("nextMeetingJoin"))->isHidden());
    }

    void cardRedrawsOnItsOwnTimer()
    {
        // The booking starts in one minute. The redraw interval is cut to 20 ms so the poll below
        // sees the card's own timer fire.
        const Booking b = h->booking(QStringLiteral("a"), QStringLiteral("intro"), 1, 30);
        NextMeetingCard card(model.get(), nullptr, b);
        card.show();
        auto *countdown = card.findChild<QLabel *>(QStringLiteral("nextMeetingCountdown"));
        auto *title = card.findChild<QWidget *>(QStringLiteral("nextMeetingTitle"));
        QCOMPARE(countdown->text(), QStringLiteral("NEXT \u00B7 IN 1M"));
        card.setRedrawInterval(20);
        // After 60 seconds the start time is reached, so the countdown turns into "HAPPENING NOW"
        // and the happeningNow property is set.
        h->clock->advance(60);
        QTRY_COMPARE(card.findChild<QLabel *>(QStringLiteral("nextMeetingCountdown"))->text(),
                     QStringLiteral("HAPPENING NOW"));
        QVERIFY(countdown->property("happeningNow").toBool());
        // The redraw changes texts in place.
        QCOMPARE(card.findChild<QLabel *>(QStringLiteral("nextMeetingCountdown")), countdown);
        QCOMPARE(card.findChild<QWidget *>(QStringLiteral("nextMeetingTitle")), title);

        // Hidden (the tray's card, a minimised window), it does not wake the process.
        const auto running = [&] {
            // Counts the card's active direct-child timers. One runs while the card is shown, and
            // none runs while it is hidden.
            const QList<QTimer *> timers = card.findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
            return std::count_if(timers.cbegin(), timers.cend(), [](QTimer *t) { return t->isActive(); });
        };
        QCOMPARE(running(), 1);
        card.hide();
        QCOMPARE(running(), 0);
        card.show();
        QCOMPARE(running(), 1);
    }

    void cardWakesBetweenTicksOnlyForSomethingNew()
    {
        // Starts in ten minutes: the countdown moves on the minute, which the tick redraws.
        const Booking b = h->booking(QStringLiteral("a"), QStringLiteral("intro"), 10, 30);
        NextMeetingCard card(model.get(), nullptr, b);
        card.show();
        // An empty name matches any object name, so this takes the card's first direct-child
        // timer.
        auto *timer = card.findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
        // Without the tick the card keeps its own 30-second re-evaluation.
        // (The interval, not the time left: a coarse timer may fire a second late.)
        QVERIFY(!model->ticking());
        QVERIFY(timer->isActive());
        // Without the model's tick the card re-evaluates every 30 seconds or less.
        QVERIFY(timer->interval() <= 30'000);

        model->start();
        QVERIFY(model->ticking());
        card.redraw();
        // With the model ticking, the minute countdown is redrawn by the tick, so the card's own
        // timer can wait longer than 30 seconds.
        QVERIFY(timer->interval() > 30'000);
        // The tick redraws it, and the change it brings shows in that redraw.
        auto *countdown = card.findChild<QLabel *>(QStringLiteral("nextMeetingCountdown"));
        QCOMPARE(countdown->text(), QStringLiteral("NEXT \u00B7 IN 10M"));
        h->clock->advance(60);
        // The tick is emitted by hand after one clock minute. The countdown must move from 10M to
        // 9M in that same redraw.
        Q_EMIT model->ticked();
        QCOMPARE(countdown->text(), QStringLiteral("NEXT \u00B7 IN 9M"));

        // 20 seconds before the start the next re-evaluation says HAPPENING NOW: that one wakes.
        h->clock->set(b.start.addSecs(-20));
        // At 20 seconds before the start, the next re-evaluation would switch to "HAPPENING NOW".
        // The timer returns to 30 seconds or less, and it stops once the card hides.
        card.redraw();
        QVERIFY(timer->isActive());
        QVERIFY(timer->interval() <= 30'000);
        card.hide();
        QVERIFY(!timer->isActive());
    }

    void aTickThatMovesNothingOnScreenPaintsNothing()
    {
        load({h->booking(QStringLiteral("a"), QStringLiteral("intro"), 90, 30, BookingStatus::confirmed,
                         QStringLiteral("Ann Lee"), Meet)});
        TodayView page(model.get());
        page.resize(720, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // A short wait lets the first paints after exposure finish before counting starts.
        QTest::qWait(50);

        struct Counter : QObject {
            QWidget *page = nullptr;
            int paints = 0;
            int layouts = 0;
            // Counts paint and layout-request events for the page and its descendants. It returns
            // false, so every event still reaches its widget.
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                auto *widget = qobject_cast<QWidget *>(watched);
                if (widget && (widget == page || page->isAncestorOf(widget))) {
                    paints += event->type() == QEvent::Paint;
                    layouts += event->type() == QEvent::LayoutRequest;
                }
                return false;
            }
        } counter;
        counter.page = &page;
        qApp->installEventFilter(&counter);

        h->scriptEmptyChanges();
        // A tick inside the same minute, with an empty change feed, changes no visible text, so
        // there must be neither a paint nor a layout request.
        ModelTest::run(model->tick());
        QTest::qWait(50);
        QCOMPARE(counter.paints, 0);
        QCOMPARE(counter.layouts, 0);

        // A minute on, the countdown moves: that tick does paint.
        h->clock->advance(60);
        h->scriptEmptyChanges();
        ModelTest::run(model->tick());
        QTRY_VERIFY(counter.paints > 0);
        qApp->removeEventFilter(&counter);
    }

    void timelineRows()
    {
        const QList<Booking> day = {
            h->booking(QStringLiteral("past"), QStringLiteral("intro"), -60, 30, BookingStatus::confirmed,
                       QStringLiteral("Ann Lee"), Meet),
            h->booking(QStringLiteral("now"), QStringLiteral("intro"), 0, 30, BookingStatus::confirmed,
                       QStringLiteral("Bo Chen"), Meet),
            h->booking(QStringLiteral("later"), QStringLiteral("mystery"), 60, 45, BookingStatus::confirmed,
                       QStringLiteral("<b>Cy</b>")),
        };
        load({});
        // The list is built from the three bookings directly, not from the model's today; load
        // only brings the model online.
        TimelineList list(model.get(), day);
        list.show();
        const QList<QWidget *> rows = list.findChildren<QWidget *>(QStringLiteral("timelineRow"));
        QCOMPARE(rows.size(), 3);
        auto *fade = qobject_cast<QGraphicsOpacityEffect *>(rows[0]->graphicsEffect());
        QVERIFY(fade);
        // The -60 booking lasted 30 minutes and has ended. Its row fades to half opacity and
        // offers no join button.
        QCOMPARE(fade->opacity(), 0.5);
        QVERIFY(rows[0]->findChild<QPushButton *>(QStringLiteral("timelineJoin"))->isHidden());
        QVERIFY(!rows[1]->graphicsEffect());
        // The booking that starts now carries a green marker and a join button.
        QCOMPARE(rows[1]->findChild<QWidget *>(QStringLiteral("timelineMarker"))->property("dotColor").value<QColor>(),
                 QColor(0x34, 0xC7, 0x59));
        auto *join = rows[1]->findChild<QPushButton *>(QStringLiteral("timelineJoin"));
        QVERIFY(join);
        QCOMPARE(join->accessibleName(), QStringLiteral("Join meeting with Bo Chen"));
        join->click();
        QCOMPARE(h->desktop->opened.size(), 1);
        // A type nobody defined: "Meeting" and the grey dot; a guest's name is never markup.
        QCOMPARE(rows[2]->findChild<ElidedLabel *>(QStringLiteral("timelineSummary"))->fullText(),
                 QStringLiteral("Meeting \u00B7 45 min"));
        QCOMPARE(rows[2]->findChild<QWidget *>(QStringLiteral("timelineMarker"))->property("dotColor").value<QColor>(),
                 QColor(0x8E, 0x8E, 0x93));
        auto *name = rows[2]->findChild<ElidedLabel *>(QStringLiteral("timelineName"));
        QCOMPARE(name->textFormat(), Qt::PlainText);
        QCOMPARE(name->fullText(), QStringLiteral("<b>Cy</b>"));
    }

    void longNamesAreElidedInsideTheColumn()
    {
        const QString name = QStringLiteral("Bartholomew Alexander Featherstonehaugh-Cholmondeley of Westminster");
        load({h->booking(QStringLiteral("a"), QStringLiteral("intro"), 30, 30, BookingStatus::confirmed, name, Meet)});
        TimelineList list(model.get(), model->today());
        // The long name must not push the list's minimum width past 400, because the label elides
        // instead of demanding room.
        QVERIFY(list.minimumSizeHint().width() < 400);
        // The today page fits a narrow detail column without cutting off its right edge.
        TodayView page(model.get());
        page.resize(680, 800);
        page.show();
        auto *column = page.findChild<QWidget *>(QStringLiteral("todayColumn"));
        QTRY_VERIFY(column->width() <= 680);
        auto *shown = page.findChild<ElidedLabel *>(QStringLiteral("timelineName"));
        QCOMPARE(shown->fullText(), name);
        // Narrower than the name: cut with an ellipsis at a whole letter, never clipped.
        page.resize(560, 800);
        QTRY_VERIFY(shown->text().endsWith(QChar(0x2026)));
        // At 560 pixels the name ends with an ellipsis, and the shown text's advance fits the
        // label's contents width, so no letter is clipped.
        QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->contentsRect().width());
    }

    void emptyTimelineShowsNothing()
    {
        // An empty booking list yields no rows at all.
        TimelineList list(model.get(), {});
        QVERIFY(list.findChildren<QWidget *>(QStringLiteral("timelineRow")).isEmpty());
    }
};

QTEST_MAIN(TestTodayView)
#include "tst_todayview.moc"
