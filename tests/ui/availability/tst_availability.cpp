// The availability page as a person uses it: real mouse input on the grid offscreen.
#include "support/AnimationClock.h"
#include "support/ModelTestCase.h"
#include "ui/availability/AvailabilityView.h"
#include "ui/availability/Block.h"
#include "ui/availability/BlockAccessible.h"
#include "ui/availability/DayColumn.h"
#include "ui/availability/RulesForm.h"
#include "ui/availability/WeekGrid.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/EmptyState.h"
#include "ui/components/FocusRing.h"
#include "ui/components/Motion.h"
#include "ui/components/Presence.h"
#include "ui/components/Tween.h"
#include "ui/components/SkeletonList.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include <cmath>

using AvailabilityLogic::yFor;

namespace {

// These are the settings each test starts from unless it edits them. Weekday 3 is Tuesday and 7 is
// Saturday, and minutes count from midnight. Tuesday holds 9:00–17:00, Wednesday 9:00–12:00 and
// Saturday 10:00–11:00, with one focus block on Tuesday 13:00–14:00. Together that is the "12
// h/week" the page reports.
HostSettings week()
{
    HostSettings s = ModelHarness::hostSettings();
    s.timezone = QStringLiteral("Europe/Berlin");
    s.availability = {DayAvailability(3, {TimeRange(540, 1020)}), DayAvailability(4, {TimeRange(540, 720)}),
                      DayAvailability(7, {TimeRange(600, 660)})};
    s.focusBlocks = {FocusBlock(QStringLiteral("f1"), 3, TimeRange(780, 840), QStringLiteral("Focus"))};
    // 105 minutes shows as "1 h 45 min". The rules test also uses this value to see where the
    // notice buttons step from a value that is off their usual steps.
    s.minNoticeMinutes = 105;
    return s;
}

// Returns the point in the column's horizontal centre at the y that yFor gives for the minute,
// truncated to whole pixels.
QPoint at(const DayColumn *column, qint64 minute)
{
    return QPoint(column->width() / 2, int(yFor(minute)));
}

} // namespace

class TestAvailability : public ModelTestCase {
    Q_OBJECT

    std::unique_ptr<AvailabilityView> page;

    // Scripts the refresh reply with these settings and an empty change list. When answerSaves is
    // true, it also has the transport echo every settings PUT so that saves succeed. It then runs
    // the refresh and waits until the draft exists. busyIndicatorWhileSaving passes false so it
    // can hold the PUT itself.
    void load(const HostSettings &s = week(), bool answerSaves = true)
    {
        h->scriptRefresh({}, {}, s);
        h->scriptEmptyChanges();
        if (answerSaves)
            h->transport->echoAlways("PUT", QStringLiteral("sync/settings"));
        ModelTest::run(model->refresh(false));
        QTRY_VERIFY(model->draftSettings().has_value());
    }

    // Builds the page over the test's model, with an optional command registry, shows it at
    // 1180×1400 and waits until the window is exposed, so that mouse input reaches real geometry.
    void open(CommandRegistry *commands = nullptr)
    {
        page = std::make_unique<AvailabilityView>(model.get(), commands);
        page->resize(1180, 1400);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }

    DayColumn *column(qint64 weekday) const { return page->findChild<WeekGrid *>()->column(weekday); }
    QList<TimeRange> ranges(qint64 weekday) const
    {
        // Reads the day's ranges from the model's draft rather than from the widgets, so the
        // checks see what would be saved.
        return AvailabilityLogic::rangesOf(*model->draftSettings(), weekday);
    }

    // Real routing through the window: what lies under the point gets the event.
    QPoint inWindow(QWidget *w, QPoint p) const { return w->mapTo(page.get(), p); }
    // Events go to the window handle at the mapped point, so Qt delivers them to whatever widget
    // lies there. This is how a press on a block that takes no input can reach the column beneath
    // it.
    void press(QWidget *w, QPoint p) { QTest::mousePress(page->windowHandle(), Qt::LeftButton, {}, inWindow(w, p)); }
    void move(QWidget *w, QPoint p) { QTest::mouseMove(page->windowHandle(), inWindow(w, p)); }
    void release(QWidget *w, QPoint p)
    {
        QTest::mouseRelease(page->windowHandle(), Qt::LeftButton, {}, inWindow(w, p));
    }
    // The halfway move gives the grid one step between press and end, as a real pointer would
    // produce.
    void drag(QWidget *w, QPoint from, QPoint to)
    {
        press(w, from);
        move(w, from + QPoint(0, (to.y() - from.y()) / 2));
        move(w, to);
        release(w, to);
    }

protected:
    // Drops the page after each test so that the next test builds its own against a fresh model.
    void tearDown() override { page.reset(); }

private Q_SLOTS:
    void threeStates()
    {
        open();
        auto *placeholder = page->findChild<SkeletonList *>(QStringLiteral("availabilityPlaceholder"));
        auto *signedOut = page->findChild<EmptyState *>(QStringLiteral("availabilitySignedOut"));
        auto *editor = page->findChild<QWidget *>(QStringLiteral("availabilityEditor"));
        // Before any settings arrive, only the five-row placeholder shows.
        QCOMPARE(placeholder->rows(), 5);
        QVERIFY(placeholder->isVisible() && !signedOut->isVisible() && !editor->isVisible());
        load();
        QTRY_VERIFY(editor->isVisible());
        QVERIFY(!placeholder->isVisible() && !signedOut->isVisible());
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("weeklyTotal"))->text(),
                 QStringLiteral("12 h/week bookable \u00b7 1 focus block"));
        // Signing out has to swap the editor for the signed-out state.
        model->signOut();
        QTRY_VERIFY(signedOut->isVisible());
        QVERIFY(!editor->isVisible() && !placeholder->isVisible());
    }

    void dragOnEmptySpaceCreates()
    {
        load();
        open();
        DayColumn *thu = column(5);
        // The drag from 10:10 to 11:50 is saved snapped to the nearest quarter hour: 610 becomes
        // 615 and 710 becomes 705.
        drag(thu, QPoint(20, int(yFor(610))), QPoint(24, int(yFor(710))));
        QTRY_COMPARE(ranges(5), QList<TimeRange>{TimeRange(615, 705)});
        // Once the press is released, the column must no longer be in its creating state.
        QVERIFY(!thu->creating());
        // A press that barely moves draws nothing.
        drag(thu, at(thu, 900), at(thu, 900) + QPoint(0, 2));
        // A 2 px movement stays below whatever the column needs to start creating, so Thursday
        // keeps only its one range.
        QCOMPARE(ranges(5), QList<TimeRange>{TimeRange(615, 705)});
    }

    void dragPassesThroughBlocksThatAreNotEditable()
    {
        load();
        open();
        DayColumn *tue = column(3);
        // The two blocks are the hours block and the focus block.
        QTRY_COMPARE(tue->blocks().size(), 2);
        // Hours mode: the focus block takes no input; the drag adds hours under it.
        drag(tue, at(tue, 1200), at(tue, 1260));
        // Dragging on empty space adds 20:00–21:00 beside the existing 9:00–17:00.
        QTRY_COMPARE(ranges(3), (QList<TimeRange>{TimeRange(540, 1020), TimeRange(1200, 1260)}));
        // A press on the focus block reaches the hours beneath it.
        drag(tue, at(tue, 800), at(tue, 860));
        // The press at 13:20 lands inside the focus block but moves the hours block beneath it by
        // an hour, so 540–1020 becomes 600–1080.
        QTRY_COMPARE(ranges(3), (QList<TimeRange>{TimeRange(600, 1080), TimeRange(1200, 1260)}));

        // Focus mode: the hours take no input; the drag makes a focus block.
        page->findChild<QPushButton *>(QStringLiteral("modeFocus"))->click();
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("modeCaption"))->text(),
                 QStringLiteral("Focus blocks are never offered to guests, even inside your working hours."));
        // In focus mode the same kind of drag over the hours creates a focus block instead of
        // moving the hours. The block gets a UUID id, the default label "Focus" and Tuesday as its
        // day, and the hours stay as they were.
        drag(tue, at(tue, 600), at(tue, 660));
        QTRY_COMPARE(model->draftSettings()->focusBlocks.size(), 2);
        const FocusBlock made = model->draftSettings()->focusBlocks.last();
        QCOMPARE(made.range, TimeRange(600, 660));
        QCOMPARE(made.label, QStringLiteral("Focus"));
        QCOMPARE(made.weekday, 3);
        QVERIFY(!QUuid::fromString(made.id).isNull());
        QCOMPARE(ranges(3), (QList<TimeRange>{TimeRange(600, 1080), TimeRange(1200, 1260)}));
    }

    void moveAndResizeCommitOnRelease()
    {
        load();
        open();
        DayColumn *tue = column(3);
        QTRY_VERIFY(tue->blocks().size() == 2);
        // blocks().first() is the hours block here, and the focus block is the second.
        Block *hours = tue->blocks().first();
        QCOMPARE(hours->range(), TimeRange(540, 1020));
        // Down by 8 hours: stops with its end at midnight. Nothing is written before release.
        const QPoint grab = at(tue, 600);
        press(tue, grab);
        // The move goes in two steps. The second one asks for 540+480 = 1020 to 1500, which is
        // clamped so that the end stops at 1440, keeping the length: 960–1440.
        move(tue, grab + QPoint(0, int(4 * AvailabilityLogic::hourHeight)));
        move(tue, grab + QPoint(0, int(8 * AvailabilityLogic::hourHeight) + 1));
        QCOMPARE(hours->preview(), TimeRange(960, 1440));
        // While the block is dragged it shows a 2 px border and only a preview. The draft keeps
        // 540–1020 until release.
        QCOMPARE(hours->borderWidth(), 2);
        QCOMPARE(ranges(3), QList<TimeRange>{TimeRange(540, 1020)});
        release(tue, grab + QPoint(0, int(8 * AvailabilityLogic::hourHeight) + 1));
        QTRY_COMPARE(ranges(3), QList<TimeRange>{TimeRange(960, 1440)});

        // Bottom handle of Wednesday's 9:00–12:00 dragged far up leaves 15 minutes.
        DayColumn *wed = column(4);
        Block *morning = wed->blocks().first();
        // The grab point is 3 px above the block's bottom edge, inside the resize handle.
        const QPoint bottom = morning->mapTo(wed, QPoint(morning->width() / 2, morning->height() - 3));
        drag(wed, bottom, QPoint(bottom.x(), 0));
        // Dragging the handle to the top of the column cannot invert the range; it stops at a
        // 15-minute minimum, so 540–720 becomes 540–555.
        QTRY_COMPARE(ranges(4), QList<TimeRange>{TimeRange(540, 555)});
    }

    // The preview line comes and goes with a fade; without motion at once.
    void previewLineFades_data()
    {
        QTest::addColumn<bool>("motion");
        QTest::newRow("motion") << true;
        QTest::newRow("no motion") << false;
    }
    void previewLineFades()
    {
        QFETCH(bool, motion);
        // Motion is a global switch. It is restored at the end so that later tests run with
        // animation on.
        Motion::setEnabled(motion);
        load();
        open();
        auto *field = page->findChild<QLineEdit *>(QStringLiteral("sentenceField"));
        auto *preview = page->findChild<QLabel *>(QStringLiteral("sentencePreview"));
        auto *fade = preview->findChild<Presence *>()->tween();
        // The AnimationClock drives animations by explicit steps, so the tween's value is known at
        // each check instead of depending on wall time.
        AnimationClock clock;
        field->setText(QStringLiteral("mon 9-5"));
        QVERIFY(preview->isVisible());
        // With motion off, the tween never runs, and each step below finds it already at its end
        // value.
        QCOMPARE(fade->isRunning(), motion);
        clock.step(fade->duration());
        QCOMPARE(fade->value(), QVariant(1.0));
        field->clear();
        // With motion on, a cleared field leaves the preview visible while it fades. With motion
        // off, it hides at once.
        QCOMPARE(preview->isVisible(), motion);
        if (motion) {
            // Fading: still there, partly transparent, keeping its last words.
            clock.step(fade->duration() / 3);
            QVERIFY(fade->value().toReal() < 1.0);
            QVERIFY(preview->isVisible());
            QCOMPARE(preview->text(), QStringLiteral("Will set Mon 9 AM\u20135 PM"));
            // Typed again halfway: it comes back from where it was.
            field->setText(QStringLiteral("tue 9-5"));
            // Retyping halfway through the fade-out reverses from the current opacity instead of
            // restarting from 0.
            QVERIFY(fade->value().toReal() > 0.0);
            clock.step(fade->duration());
            QCOMPARE(fade->value(), QVariant(1.0));
            QVERIFY(preview->isVisible());
            field->clear();
            clock.step(fade->duration());
        }
        // Both rows must end hidden, either after the final fade step or at once.
        QTRY_VERIFY(preview->isHidden());
        Motion::setEnabled(true);
    }

    // A dragged block follows the preview with a short ease; without motion it jumps there.
    void dragPreviewEases_data()
    {
        QTest::addColumn<bool>("motion");
        QTest::newRow("motion") << true;
        QTest::newRow("no motion") << false;
    }
    void dragPreviewEases()
    {
        QFETCH(bool, motion);
        Motion::setEnabled(motion);
        load();
        open();
        DayColumn *tue = column(3);
        QTRY_VERIFY(tue->blocks().size() == 2);
        Block *hours = tue->blocks().first();
        AnimationClock clock;
        const int from = hours->y();
        // The target y is the block's start moved two hours, from 540 to 660, rounded to whole
        // pixels the same way the block places itself.
        const int to = int(std::lround(AvailabilityLogic::yFor(540 + 120)));
        const QPoint grab = at(tue, 600);
        press(tue, grab);
        // The first 40 px move starts the drag, and the second move makes the preview two hours
        // later: 660–1140.
        move(tue, grab + QPoint(0, 40));
        move(tue, grab + QPoint(0, int(2 * AvailabilityLogic::hourHeight)));
        QCOMPARE(hours->preview(), TimeRange(660, 1140));
        if (motion) {
            // With motion on, the block is still on its way, and a third of the quick duration
            // leaves it strictly between start and target.
            QVERIFY(hours->y() < to);
            clock.step(Motion::quickMillis / 3);
            QVERIFY(hours->y() > from && hours->y() < to);
        }
        // A full quick duration lands the block exactly on the target in both rows.
        clock.step(Motion::quickMillis);
        QCOMPARE(hours->y(), to);
        release(tue, grab + QPoint(0, int(2 * AvailabilityLogic::hourHeight)));
        // Never back to where it was: it stays until the new range's block takes its place.
        QCOMPARE(hours->y(), to);
        QTRY_COMPARE(ranges(3), QList<TimeRange>{TimeRange(660, 1140)});
        QTRY_COMPARE(tue->blocks().first()->range(), TimeRange(660, 1140));
        // The replacement block built from the saved range appears at the same y, so the release
        // shows no jump.
        QCOMPARE(tue->blocks().first()->y(), to);
        Motion::setEnabled(true);
    }

    void refreshDuringDragKeepsTheDrag()
    {
        load();
        open();
        DayColumn *tue = column(3);
        QTRY_VERIFY(tue->blocks().size() == 2);
        Block *hours = tue->blocks().first();
        const QPoint grab = at(tue, 600);
        press(tue, grab);
        move(tue, grab + QPoint(0, 40));
        // A move of 76 px in total gives the same 660–1140 preview as the two-hour move in
        // dragPreviewEases.
        move(tue, grab + QPoint(0, 76));
        QCOMPARE(hours->preview(), TimeRange(660, 1140));
        // A refresh elsewhere in the week: the dragged block stays, with its drag.
        model->editSettings([](HostSettings &s) {
            s.availability = AvailabilityMath::set(s.availability, 6, {TimeRange(600, 700)});
        });
        QTRY_COMPARE(column(6)->blocks().size(), 1);
        // The block object must be the very same widget, not a rebuilt one.
        QCOMPARE(tue->blocks().first(), hours);
        QCOMPARE(hours->preview(), TimeRange(660, 1140));
        release(tue, grab + QPoint(0, 76));
        QTRY_COMPARE(ranges(3), QList<TimeRange>{TimeRange(660, 1140)});
        QCOMPARE(ranges(6), QList<TimeRange>{TimeRange(600, 700)});

        // A refresh that takes the dragged block away ends its drag without a crash or an edit.
        QTRY_VERIFY(tue->blocks().size() == 2);
        const QPoint again = at(tue, 700);
        press(tue, again);
        move(tue, again + QPoint(0, 76));
        // Clearing Tuesday removes the block being dragged. The remaining block is the focus
        // block.
        model->editSettings([](HostSettings &s) { s.availability = AvailabilityMath::set(s.availability, 3, {}); });
        QTRY_COMPARE(tue->blocks().size(), 1);
        move(tue, again + QPoint(0, 120));
        release(tue, again + QPoint(0, 120));
        // After the events are processed, the release of the vanished drag must not have written
        // anything back, so Tuesday stays empty.
        QCoreApplication::processEvents();
        QCOMPARE(ranges(3), QList<TimeRange>{});
    }

    // A screen reader's default action is the first: on a block it focuses it,
    // as a click does, and edits nothing; Extend edits, and Delete is there, but last.
    void accessibilityActions()
    {
        // The ring is installed so that FocusRing::ringed can report which widget shows the
        // keyboard ring.
        FocusRing::install();
        load();
        open();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        DayColumn *tue = column(3);
        QTRY_VERIFY(tue->blocks().size() == 2);
        QCOMPARE(tue->accessibleName(), QStringLiteral("Tuesday"));

        Block *hours = tue->blocks().first();
        QCOMPARE(hours->accessibleName(), QStringLiteral("Tue available 9 AM to 5 PM"));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(hours);
        QVERIFY(a && a->actionInterface());
        QCOMPARE(a->role(), QAccessible::Button);
        QVERIFY(!a->state().disabled);
        const QStringList actions = a->actionInterface()->actionNames();
        // The order matters: a screen reader's default action is the first, so focus comes first
        // and Delete comes last.
        QCOMPARE(actions, (QStringList{QAccessibleActionInterface::setFocusAction(),
                                       QStringLiteral("Extend 30 minutes"), QStringLiteral("Shorten 30 minutes"),
                                       QStringLiteral("Delete")}));
        const HostSettings before = *model->draftSettings();
        a->actionInterface()->doAction(actions.first());
        QTRY_VERIFY(hours->hasFocus());
        QCOMPARE(FocusRing::ringed(), hours);
        // Waiting two save delays leaves time for any save the focus action would have triggered.
        // None may appear, either in the draft or as a PUT.
        QTest::qWait(int(2 * h->timings.saveDelay.count()));
        QVERIFY(*model->draftSettings() == before);
        QCOMPARE(h->transport->count("PUT", QStringLiteral("sync/settings")), 0);

        a->actionInterface()->doAction(BlockAccessible::extendAction());
        // Extend adds 30 minutes to the end: 1020 becomes 1050.
        QTRY_COMPARE(ranges(3), QList<TimeRange>{TimeRange(540, 1050)});
        QTRY_COMPARE(tue->blocks().first()->range(), TimeRange(540, 1050));

        // The block is looked up again because the edit replaced it with a new block for the new
        // range.
        hours = tue->blocks().first();
        QAccessible::queryAccessibleInterface(hours)->actionInterface()->doAction(BlockAccessible::deleteAction());
        // Tuesday's only range: the day goes, and so does its block.
        QTRY_VERIFY(std::none_of(model->draftSettings()->availability.cbegin(),
                                 model->draftSettings()->availability.cend(),
                                 [](const DayAvailability &d) { return d.weekday == 3; }));
        // The single block left is the focus block.
        QTRY_COMPARE(tue->blocks().size(), 1);
    }

    // A block the mode locks is unavailable to a screen reader and offers no
    // action; its actions asked for by name, and a click on it, change
    // nothing and send nothing. The blocks of the mode keep all four.
    void lockedBlocksChangeNothing_data()
    {
        QTest::addColumn<bool>("focusMode");
        QTest::newRow("working hours: focus blocks locked") << false;
        QTest::newRow("focus blocks: working hours locked") << true;
    }
    void lockedBlocksChangeNothing()
    {
        QFETCH(bool, focusMode);
        load();
        open();
        if (focusMode)
            page->findChild<QPushButton *>(QStringLiteral("modeFocus"))->click();
        // Clicking a mode button switches modes. The row without focus mode relies on the page
        // starting in hours mode.
        QTRY_COMPARE(page->mode(),
                     focusMode ? AvailabilityLogic::Mode::focus : AvailabilityLogic::Mode::hours);
        QList<Block *> locked;
        QList<Block *> open;
        for (qint64 weekday = 1; weekday <= 7; ++weekday) {
            for (Block *b : column(weekday)->blocks())
                (b->isStriped() == focusMode ? open : locked).append(b);
        }
        // Hours mode locks only the one focus block and leaves three hours blocks open. Focus mode
        // is the reverse.
        QCOMPARE(locked.size(), focusMode ? 3 : 1);
        QCOMPARE(open.size(), focusMode ? 1 : 3);

        const HostSettings before = *model->draftSettings();
        const QStringList every{QAccessibleActionInterface::setFocusAction(), BlockAccessible::extendAction(),
                                BlockAccessible::shortenAction(), BlockAccessible::deleteAction()};
        // Every action is requested by name even though none is offered, and each locked block is
        // also clicked 5 px below its top. None of this may focus it or edit anything.
        for (Block *b : std::as_const(locked)) {
            QVERIFY(!b->isEditable());
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(b);
            QVERIFY(a->state().disabled);
            QVERIFY(!a->state().focusable);
            QCOMPARE(a->actionInterface()->actionNames(), QStringList());
            for (const QString &action : every)
                a->actionInterface()->doAction(action);
            QTest::mouseClick(page->windowHandle(), Qt::LeftButton, {},
                              inWindow(b, QPoint(b->width() / 2, 5)));
            QVERIFY(!b->hasFocus());
        }
        // Two save delays give any save enough time to appear. The draft must still equal the
        // snapshot, and no PUT may have been sent.
        QTest::qWait(int(2 * h->timings.saveDelay.count()));
        QVERIFY(*model->draftSettings() == before);
        QCOMPARE(h->transport->count("PUT", QStringLiteral("sync/settings")), 0);
        for (Block *b : std::as_const(open)) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(b);
            QVERIFY(!a->state().disabled);
            QCOMPARE(a->actionInterface()->actionNames(), every);
        }
    }

    // Tab reaches the editable blocks by day, then by start; Delete, Shift+Up and
    // Shift+Down edit the draft; focus stays on the block that was edited.
    void keyboardEditsBlocks()
    {
        FocusRing::install();
        load();
        open();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        // Made after the others, yet first in order: Monday, then Tuesday early before late.
        model->editSettings([](HostSettings &s) {
            s.availability = AvailabilityMath::set(s.availability, 2, {TimeRange(480, 540)});
            s.availability = AvailabilityMath::set(s.availability, 3, {TimeRange(420, 450), TimeRange(540, 1020)});
        });
        QTRY_COMPARE(column(2)->blocks().size(), 1);
        QTRY_COMPARE(column(3)->blocks().size(), 3);

        auto focused = [] { return qobject_cast<Block *>(QApplication::focusWidget()); };
        auto *modes = page->findChild<QPushButton *>(QStringLiteral("modeFocus"));
        modes->setFocus(Qt::TabFocusReason);
        QList<QPair<qint64, TimeRange>> order;
        // Five Tabs from the mode button visit every hours block. The order is Monday 8:00,
        // Tuesday 7:00, Tuesday 9:00, Wednesday, then Saturday.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(focused());
            order.append({qobject_cast<DayColumn *>(focused()->parentWidget())->weekday(), focused()->range()});
        }
        QCOMPARE(order, (QList<QPair<qint64, TimeRange>>{{2, TimeRange(480, 540)},
                                                           {3, TimeRange(420, 450)},
                                                           {3, TimeRange(540, 1020)},
                                                           {4, TimeRange(540, 720)},
                                                           {7, TimeRange(600, 660)}}));
        // Focus blocks are not editable in this mode: Tab leaves the grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!focused());

        // Tuesday 9 AM – 5 PM.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focused()->range(), TimeRange(540, 1020));
        QVERIFY(FocusRing::ringed() == focused());

        // Shift+Down extends the end by 30 minutes, so 1020 becomes 1050. The draft changes at
        // once; the new block and focus on it follow asynchronously.
        QTest::keyClick(focused(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(ranges(3), (QList<TimeRange>{TimeRange(420, 450), TimeRange(540, 1050)}));
        // The edited range is a new block; focus and its ring moved on to it.
        QTRY_VERIFY(focused() && focused()->range() == TimeRange(540, 1050));
        QTRY_VERIFY(FocusRing::ringed() == focused());
        // Each Shift+Up shortens the end by 30 minutes: 1050, then 1020, then 990.
        for (const TimeRange shorter : {TimeRange(540, 1020), TimeRange(540, 990)}) {
            QTest::keyClick(focused(), Qt::Key_Up, Qt::ShiftModifier);
            QCOMPARE(ranges(3), (QList<TimeRange>{TimeRange(420, 450), shorter}));
            QTRY_VERIFY(focused() && focused()->range() == shorter);
        }
        // Keys quicker than the redraw (a held key) each take effect, on
        // the range the one before left, though they reach the old block.
        Block *stale = focused();
        // Both presses reach the old block before it is replaced. Each one still adds 30 minutes
        // to the latest range, so 990 becomes 1050 and not 1020.
        QTest::keyClick(stale, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(stale, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(ranges(3), (QList<TimeRange>{TimeRange(420, 450), TimeRange(540, 1050)}));
        QTRY_VERIFY(focused() && focused()->range() == TimeRange(540, 1050));
        stale = focused();
        QTest::keyClick(stale, Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyClick(stale, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(ranges(3), (QList<TimeRange>{TimeRange(420, 450), TimeRange(540, 990)}));
        QTRY_VERIFY(focused() && focused()->range() == TimeRange(540, 990));

        // Up and Down alone, or other keys, edit nothing.
        QTest::keyClick(focused(), Qt::Key_Down);
        // Backspace is not a delete key for blocks, and a plain Down without Shift does not
        // resize.
        QTest::keyClick(focused(), Qt::Key_Backspace);
        QCOMPARE(ranges(3), (QList<TimeRange>{TimeRange(420, 450), TimeRange(540, 990)}));

        QTest::keyClick(focused(), Qt::Key_Delete);
        QCOMPARE(ranges(3), QList<TimeRange>{TimeRange(420, 450)});
        // The two remaining blocks are Tuesday 7:00–7:30 and the focus block.
        QTRY_COMPARE(column(3)->blocks().size(), 2);

        // A focus block keeps its widget: the focus simply stays.
        page->findChild<QPushButton *>(QStringLiteral("modeFocus"))->click();
        // A QPointer would become null if the block were rebuilt, so the checks below also prove
        // the focus block keeps its widget.
        QPointer<Block> focusBlock = column(3)->blocks().last();
        QVERIFY(focusBlock->isStriped() && focusBlock->isEditable());
        modes->setFocus(Qt::TabFocusReason);
        QTest::keyClick(modes, Qt::Key_Tab);
        QCOMPARE(focused(), focusBlock.data());
        QTest::keyClick(focused(), Qt::Key_Down, Qt::ShiftModifier);
        // The draft holds the extended focus block (840 becomes 870) before the widget catches up.
        QCOMPARE(model->draftSettings()->focusBlocks.first().range, TimeRange(780, 870));
        QTRY_COMPARE(focusBlock->range(), TimeRange(780, 870));
        QCOMPARE(focused(), focusBlock.data());
        QTest::keyClick(focusBlock, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(focusBlock, Qt::Key_Down, Qt::ShiftModifier);
        // Two more held presses add 60 minutes on the same widget: 870 becomes 930.
        QCOMPARE(model->draftSettings()->focusBlocks.first().range, TimeRange(780, 930));
    }

    // However a focused block is deleted, the keyboard stays in the grid: on
    // the nearest block of its kind that day, else on the day. The page keeps
    // its place, and the next arrow key (a host scrolling) edits nothing.
    void deleteKeepsFocusInTheGrid_data()
    {
        QTest::addColumn<bool>("focusMode");
        QTest::addColumn<qint64>("weekday");
        QTest::addColumn<TimeRange>("deleted");
        // Empty: the day itself.
        QTest::addColumn<TimeRange>("focusedAfter");
        QTest::addColumn<QString>("way");
        const struct {
            const char *name;
            bool focusMode;
            qint64 weekday;
            TimeRange deleted;
            TimeRange after;
        } cases[] = {
            {"hours, the week's last block: the day", false, 7, TimeRange(600, 660), TimeRange()},
            {"hours, the day's later block: the earlier", false, 3, TimeRange(1080, 1140), TimeRange(540, 1020)},
            {"hours, the day's earlier block: the later", false, 3, TimeRange(540, 1020), TimeRange(1080, 1140)},
            {"focus, the only focus block: the day", true, 3, TimeRange(780, 840), TimeRange()},
            {"focus, the day's later focus block: the earlier", true, 5, TimeRange(900, 960), TimeRange(600, 660)},
        };
        for (const auto &c : cases) {
            // Each case runs four ways: by the Delete key, by the context menu, by the accessible
            // action, or on the web followed by a refresh.
            for (const char *way : {"key", "menu", "accessible", "web"}) {
                QTest::addRow("%s, by %s", c.name, way)
                    << c.focusMode << c.weekday << c.deleted << c.after << QString::fromLatin1(way);
            }
        }
    }
    void deleteKeepsFocusInTheGrid()
    {
        QFETCH(bool, focusMode);
        QFETCH(qint64, weekday);
        QFETCH(TimeRange, deleted);
        QFETCH(TimeRange, focusedAfter);
        QFETCH(QString, way);
        FocusRing::install();
        HostSettings s = week();
        // Tuesday gets a second range, 18:00–19:00, so a Tuesday delete has a neighbour on either
        // side. Thursday gets two focus blocks.
        s.availability = AvailabilityMath::set(s.availability, 3, {TimeRange(540, 1020), TimeRange(1080, 1140)});
        s.focusBlocks << FocusBlock(QStringLiteral("f2"), 5, TimeRange(600, 660), QStringLiteral("Reading"))
                      << FocusBlock(QStringLiteral("f3"), 5, TimeRange(900, 960), QStringLiteral("Writing"));
        load(s);
        page = std::make_unique<AvailabilityView>(model.get());
        // Short enough that the page scrolls, and the rules below the grid are out of sight.
        page->resize(1180, 700);
        page->show();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        if (focusMode)
            page->findChild<QPushButton *>(QStringLiteral("modeFocus"))->click();
        QTRY_COMPARE(page->mode(), focusMode ? AvailabilityLogic::Mode::focus : AvailabilityLogic::Mode::hours);

        DayColumn *day = column(weekday);
        const auto blockOf = [day, focusMode](const TimeRange &range) -> Block * {
            for (Block *b : day->blocks()) {
                if (b->isStriped() == focusMode && b->range() == range)
                    return b;
            }
            return nullptr;
        };
        QPointer<Block> target = blockOf(deleted);
        QVERIFY(target);
        auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("availabilityEditor"));
        // The target is scrolled into view with no margin, and the scroll position is recorded
        // once the block has focus.
        scroll->ensureWidgetVisible(target, 0, 0);
        auto *zone = page->findChild<QComboBox *>(QStringLiteral("timezonePicker"));
        QVERIFY(zone->visibleRegion().isEmpty());

        // The host focuses the block, each way as that way goes, and deletes it.
        QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(target)->actionInterface();
        QMenu *menu = nullptr;
        if (way == QLatin1String("key") || way == QLatin1String("web")) {
            page->findChild<QPushButton *>(focusMode ? "modeFocus" : "modeHours")->setFocus(Qt::TabFocusReason);
            // At most twelve Tabs from the mode button are enough to reach any editable block in
            // these settings.
            for (int i = 0; i < 12 && QApplication::focusWidget() != target; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else if (way == QLatin1String("menu")) {
            const QPoint centre = inWindow(target, target->rect().center());
            QTest::mousePress(page->windowHandle(), Qt::RightButton, {}, centre);
            QTest::mouseRelease(page->windowHandle(), Qt::RightButton, {}, centre);
            QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
            // The popup is kept so that its first action, Delete, can be clicked below.
            menu = static_cast<QMenu *>(QApplication::activePopupWidget());
        } else {
            actions->doAction(QAccessibleActionInterface::setFocusAction());
        }
        QTRY_COMPARE(QApplication::focusWidget(), target.data());
        const int scrolled = scroll->verticalScrollBar()->value();
        if (way == QLatin1String("key")) {
            QTest::keyClick(target, Qt::Key_Delete);
        } else if (way == QLatin1String("web")) {
            // Deleted on the web; the next refresh brings it.
            HostSettings served = *model->draftSettings();
            if (focusMode) {
                served.focusBlocks.removeIf([&](const FocusBlock &b) { return b.range == deleted; });
            } else {
                QList<TimeRange> left = ranges(weekday);
                left.removeAll(deleted);
                served.availability = AvailabilityMath::set(served.availability, weekday, left);
            }
            h->scriptRefresh({}, {}, served);
            h->scriptEmptyChanges();
            ModelTest::run(model->refresh(true));
        } else if (menu) {
            QAction *remove = menu->actions().value(0);
            QCOMPARE(remove->text(), QStringLiteral("Delete"));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
        } else {
            actions->doAction(BlockAccessible::deleteAction());
        }
        // The QPointer turns null once the focused block's widget is destroyed.
        QTRY_VERIFY(!target);
        QVERIFY(!blockOf(deleted));

        QWidget *focused = QApplication::focusWidget();
        if (focusedAfter != TimeRange()) {
            auto *block = qobject_cast<Block *>(focused);
            QVERIFY2(block, focused ? focused->metaObject()->className() : "nothing");
            QCOMPARE(block->parentWidget(), day);
            QCOMPARE(block->range(), focusedAfter);
        } else {
            QCOMPARE(focused, day);
        }
        // The deletion must not scroll the page, even though focus moves.
        QCOMPARE(scroll->verticalScrollBar()->value(), scrolled);

        // The host scrolls on with the keyboard: the page moves, nothing is edited.
        const HostSettings after = *model->draftSettings();
        // Down on the new focus may scroll the page but must not resize a block, move focus, or
        // change the timezone through the off-screen picker.
        QTest::keyClick(focused, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), focused);
        QTest::qWait(int(2 * h->timings.saveDelay.count()));
        QCOMPARE(*model->draftSettings(), after);
        QCOMPARE(model->draftSettings()->timezone, QStringLiteral("Europe/Berlin"));
        QCOMPARE(zone->currentData().toString(), QStringLiteral("Europe/Berlin"));
    }

    // A day holding focus has no stop of its own: Tab goes on to the next
    // day's blocks, Shift+Tab back to the blocks before it or above the grid.
    void tabFromADayThatHoldsFocus()
    {
        FocusRing::install();
        HostSettings s = week();
        s.focusBlocks << FocusBlock(QStringLiteral("f2"), 5, TimeRange(600, 660), QStringLiteral("Reading"));
        load(s);
        open();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        auto *modes = page->findChild<QPushButton *>(QStringLiteral("modeFocus"));
        modes->click();
        // In focus mode, Tab from the mode button reaches Tuesday's f1, the week's first focus
        // block.
        QTRY_COMPARE(page->mode(), AvailabilityLogic::Mode::focus);
        modes->setFocus(Qt::TabFocusReason);
        QTest::keyClick(modes, Qt::Key_Tab);
        auto *only = qobject_cast<Block *>(QApplication::focusWidget());
        QVERIFY(only && only->parentWidget() == column(3));
        QTest::keyClick(only, Qt::Key_Delete);
        // Deleting the day's only focus block leaves focus on the Tuesday column.
        QTRY_COMPARE(QApplication::focusWidget(), column(3));
        // From a focused day, Shift+Tab goes back to the mode button above the grid.
        QTest::keyClick(column(3), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), modes);
        column(3)->setFocus();
        // Tab from Tuesday skips the days without focus blocks and lands on Thursday's f2.
        QTest::keyClick(column(3), Qt::Key_Tab);
        auto *next = qobject_cast<Block *>(QApplication::focusWidget());
        QVERIFY(next && next->parentWidget() == column(5));
        QCOMPARE(next->range(), TimeRange(600, 660));
        column(7)->setFocus();
        // Shift+Tab from Saturday goes back past Friday, which has no focus blocks, to Thursday's
        // f2.
        QTest::keyClick(column(7), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), next);
    }

    void sentenceAppliesWithCtrlReturn()
    {
        load();
        // The registry is given to the page and installed on it so that the Ctrl+Return shortcut
        // exists at window level.
        CommandRegistry commands(model.get(), nullptr);
        open(&commands);
        commands.install(page.get());
        auto *field = page->findChild<QLineEdit *>(QStringLiteral("sentenceField"));
        auto *apply = page->findChild<QPushButton *>(QStringLiteral("applySentence"));
        auto *preview = page->findChild<QLabel *>(QStringLiteral("sentencePreview"));
        QCOMPARE(field->placeholderText(),
                 QStringLiteral("Describe your hours, e.g. \u201cweekdays 9-5, fri 9am-1pm\u201d"));
        QVERIFY(!apply->isEnabled() && !preview->isVisible());
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("sat 9-10"));
        QVERIFY(apply->isEnabled());
        QCOMPARE(preview->text(), QStringLiteral("Will set Sat 9 AM\u201310 AM"));
        // The preview parses while typing, but the draft keeps Saturday's 10:00–11:00 until the
        // sentence is applied.
        QCOMPARE(ranges(7), QList<TimeRange>{TimeRange(600, 660)}); // nothing written while typing
        QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
        // Applying replaces Saturday with 9:00–10:00 and leaves other days, such as Tuesday,
        // untouched.
        QTRY_COMPARE(ranges(7), QList<TimeRange>{TimeRange(540, 600)});
        QCOMPARE(ranges(3), QList<TimeRange>{TimeRange(540, 1020)});
        QVERIFY(field->text().isEmpty());
        QVERIFY(!apply->isEnabled());
        // Confirmed once the service has taken the save, not before.
        QVERIFY(!model->banner());
        QTRY_VERIFY(model->banner());
        QCOMPARE(model->banner()->message, QStringLiteral("Availability updated"));
        QTRY_VERIFY(!preview->isVisible());

        // Return in the field applies too. The field's own example: the later
        // Friday clause wins over the weekdays for Friday, and the preview says
        // what is saved.
        QTest::keyClicks(field, QStringLiteral("weekdays 9-5, fri 9am-1pm"));
        QCOMPARE(preview->text(), QStringLiteral("Will set Mon 9 AM\u20135 PM \u00b7 Tue 9 AM\u20135 PM \u00b7 "
                                                 "Wed 9 AM\u20135 PM \u00b7 Thu 9 AM\u20135 PM \u00b7 "
                                                 "Fri 9 AM\u20131 PM"));
        const int puts = h->transport->count("PUT", QStringLiteral("sync/settings"));
        QTest::keyClick(field, Qt::Key_Return);
        // In "weekdays 9-5, fri 9am-1pm", the later Friday clause wins, giving Friday (weekday 6)
        // 540–780, while Monday to Thursday get 540–1020.
        QTRY_COMPARE(ranges(6), QList<TimeRange>{TimeRange(540, 780)});
        for (qint64 weekday : {2, 3, 4, 5})
            QCOMPARE(ranges(weekday), QList<TimeRange>{TimeRange(540, 1020)});
        QTRY_COMPARE(h->transport->count("PUT", QStringLiteral("sync/settings")), puts + 1);
        // The last PUT body is parsed back into settings to prove that what is sent matches the
        // preview.
        const HostSettings sent = HostSettings::fromJson(
            QJsonDocument::fromJson(*h->transport->requests("PUT", QStringLiteral("sync/settings")).last().body)
                .object());
        QCOMPARE(AvailabilityLogic::rangesOf(sent, 6), QList<TimeRange>{TimeRange(540, 780)});
        QCOMPARE(AvailabilityLogic::rangesOf(sent, 5), QList<TimeRange>{TimeRange(540, 1020)});
        QTRY_VERIFY(!preview->isVisible());
        const HostSettings before = *model->draftSettings();
        QTest::keyClicks(field, QStringLiteral("whenever"));
        QTest::keyClick(field, Qt::Key_Return);
        // An unparseable sentence leaves the draft exactly as it was.
        QCOMPARE(*model->draftSettings(), before);

        // Hidden, the page's button no longer takes Ctrl+Return.
        page->hide();
        QVERIFY(!commands.action(Command::applySentence)->isEnabled());
    }

    void rules()
    {
        HostSettings s = week();
        s.timezone = QStringLiteral("Mars/Olympus_Mons");
        load(s);
        open();
        auto *rules = page->findChild<RulesForm *>();
        auto *zone = rules->findChild<QComboBox *>(QStringLiteral("timezonePicker"));
        auto *notice = rules->findChild<QLabel *>(QStringLiteral("noticeLabel"));
        // A zone this computer does not list shows as itself, selected; it is not written back,
        // not even when picked again.
        QCOMPARE(zone->currentText(), QStringLiteral("Mars/Olympus Mons"));
        QCOMPARE(zone->currentData().toString(), QStringLiteral("Mars/Olympus_Mons"));
        QSignalSpy edits(model.get(), &AppModel::draftSettingsChanged);
        // Picking the unlisted entry again emits no draftSettingsChanged, so nothing is written.
        Q_EMIT zone->activated(zone->currentIndex());
        QCOMPARE(edits.count(), 0);
        QCOMPARE(model->draftSettings()->timezone, QStringLiteral("Mars/Olympus_Mons"));
        QCOMPARE(notice->text(), QStringLiteral("Minimum notice: 1 h 45 min"));
        QCOMPARE(rules->findChild<QLabel *>(QStringLiteral("horizonLabel"))->text(),
                 QStringLiteral("Bookable up to 14 days ahead"));

        auto *up = rules->findChild<QToolButton *>(QStringLiteral("noticeUp"));
        auto *down = rules->findChild<QToolButton *>(QStringLiteral("noticeDown"));
        // The notice buttons move in uneven steps. From 105, up goes to 120 and then to 180; from
        // 180, down goes to 120 and then to 60.
        up->click();
        QTRY_COMPARE(notice->text(), QStringLiteral("Minimum notice: 2 h"));
        up->click();
        QTRY_COMPARE(model->draftSettings()->minNoticeMinutes, 180);
        down->click();
        QTRY_COMPARE(notice->text(), QStringLiteral("Minimum notice: 2 h"));
        down->click();
        QTRY_COMPARE(model->draftSettings()->minNoticeMinutes, 60);

        auto *fewer = rules->findChild<QToolButton *>(QStringLiteral("maxMeetingsDown"));
        // Four decreases reach 1 meeting a day, where the decrease button disables.
        for (int i = 0; i < 4; ++i)
            fewer->click();
        QTRY_COMPARE(model->draftSettings()->maxMeetingsPerDay, 1);
        QTRY_VERIFY(!fewer->isEnabled());

        const int index = zone->findData(QStringLiteral("America/New_York"));
        QCOMPARE(zone->itemText(index), QStringLiteral("America/New York"));
        zone->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, so it is emitted by hand as a user pick
        // would be.
        Q_EMIT zone->activated(index);
        QCOMPARE(model->draftSettings()->timezone, QStringLiteral("America/New_York"));
        // Once another zone is picked the unlisted entry is gone.
        QTRY_COMPARE(zone->currentText(), QStringLiteral("America/New York"));
        QTRY_COMPARE(zone->findData(QStringLiteral("Mars/Olympus_Mons")), -1);
    }

    void busyIndicatorWhileSaving()
    {
        // Saves are not echoed here, so the held reply below alone decides when the save ends.
        load(week(), false);
        open();
        auto *busy = page->findChild<QProgressBar *>(QStringLiteral("savingIndicator"));
        QVERIFY(!busy->isVisible());
        // The held reply keeps the PUT pending, so model->saving() stays true until release.
        const int held = h->transport->hold("PUT", QStringLiteral("sync/settings"),
                                            ScriptedTransport::Reply::json(200, ModelHarness::json(week().toJson())));
        // Raising the alert setting makes an edit, and that edit triggers the held save.
        page->findChild<QToolButton *>(QStringLiteral("alertUp"))->click();
        QTRY_VERIFY(model->saving());
        QVERIFY(busy->isVisible());
        h->transport->release(held);
        QTRY_VERIFY(!model->saving());
        QVERIFY(!busy->isVisible());
    }

};

// QTEST_MAIN creates the application and runs every test slot of TestAvailability.
QTEST_MAIN(TestAvailability)
#include "tst_availability.moc"
