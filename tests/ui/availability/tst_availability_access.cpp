// The availability page by keyboard and by eye: Tab stops, the mode switch,
// a block's focus ring and the week grid's texts, measured from pixels.
#include "support/ModelTestCase.h"
#include "support/PixelContrast.h"
#include "support/TabTravel.h"
#include "ui/availability/AvailabilityView.h"
#include "ui/availability/Block.h"
#include "ui/availability/RulesForm.h"
#include "ui/availability/DayColumn.h"
#include "ui/availability/WeekGrid.h"
#include "ui/components/FocusRing.h"
#include "ui/components/ViewRefresh.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTextLayout>
#include <QToolButton>
#include <QtTest>

namespace {

// Monday 9 AM–5 PM with a focus block over its start; Tuesday 9 AM–12 PM.
HostSettings week()
{
    HostSettings s = ModelHarness::hostSettings();
    s.availability = {DayAvailability(2, {TimeRange(540, 1020)}), DayAvailability(3, {TimeRange(540, 720)})};
    s.focusBlocks = {FocusBlock(QStringLiteral("f1"), 2, TimeRange(540, 660), QStringLiteral("Deep work"))};
    return s;
}

} // namespace

class TestAvailabilityAccess : public ModelTestCase {
    Q_OBJECT

    std::unique_ptr<AvailabilityView> page;

    void open(QSize size = QSize(1180, 1400))
    {
        h->scriptRefresh({}, {}, week());
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        QTRY_VERIFY(model->draftSettings().has_value());
        page = std::make_unique<AvailabilityView>(model.get());
        page->resize(size);
        page->show();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
    }

    DayColumn *column(qint64 weekday) const { return page->findChild<WeekGrid *>()->column(weekday); }
    QAbstractButton *segment(const char *name) const { return page->findChild<QAbstractButton *>(QLatin1String(name)); }

protected:
    void setUp() override { FocusRing::install(); }
    void tearDown() override { page.reset(); }

private Q_SLOTS:
    void tabStopsAreNamedAndMarked()
    {
        open();
        page->findChild<QWidget *>(QStringLiteral("sentenceField"))->setFocus(Qt::TabFocusReason);
        const QList<QWidget *> stops = TabTravel::round(page.get());
        QCOMPARE(TabTravel::faults(stops), QStringList());
        const QStringList names = TabTravel::names(stops);
        QCOMPARE(names.mid(0, 4), (QStringList{QStringLiteral("sentenceField"), QStringLiteral("modeHours"),
                                               QStringLiteral("hoursBlock"), QStringLiteral("hoursBlock")}));
        QCOMPARE(names.at(4), QStringLiteral("timezonePicker"));
    }

    // The segment that is on has the app's selection fill, as the bookings
    // filter shows it, with text that reads on it; the other is plain.
    void modeSwitchShowsWhichIsOn_data() { PixelContrast::palettes(); }
    void modeSwitchShowsWhichIsOn()
    {
        QFETCH(bool, dark);
        const PixelContrast::Measuring measuring(dark);
        open();
        const auto look = [](QAbstractButton *button) {
            const QImage image = PixelContrast::grab(button);
            const QColor fill = image.pixelColor(6, image.height() / 2);
            return std::make_pair(fill, PixelContrast::strongest(image, image.rect().adjusted(6, 3, -6, -3), fill));
        };
        for (const char *on : {"modeHours", "modeFocus"}) {
            const char *off = QByteArray(on) == "modeHours" ? "modeFocus" : "modeHours";
            segment(on)->click();
            const auto [onFill, onText] = look(segment(on));
            const auto [offFill, offText] = look(segment(off));
            QCOMPARE(onFill.name(), Style::selectionFill(page.get()).name());
            QVERIFY(offFill != onFill);
            QVERIFY2(onText >= 4.5, qPrintable(QString::number(onText)));
            QVERIFY2(offText >= 4.5, qPrintable(QString::number(offText)));
        }
    }

    // A screen reader's action on a segment switches the mode as a click does.
    void modeSegmentActionSwitches()
    {
        open();
        auto *caption = page->findChild<QLabel *>(QStringLiteral("modeCaption"));
        QAccessibleInterface *focus = QAccessible::queryAccessibleInterface(segment("modeFocus"));
        QCOMPARE(focus->role(), QAccessible::RadioButton);
        const QStringList actions = focus->actionInterface()->actionNames();
        QVERIFY(!actions.isEmpty());
        focus->actionInterface()->doAction(actions.first());
        QTRY_COMPARE(page->mode(), AvailabilityLogic::Mode::focus);
        QVERIFY(caption->text().startsWith(QLatin1String("Focus blocks are never offered")));
        QVERIFY(focus->state().checked);
        QVERIFY(column(2)->blocks().last()->isEditable());
    }

    // Tab onto a block: the ring around it stands out from the block's fill at 3:1.
    // The booking rules' steppers, pressed by a screen reader, step by their own step as a click does.
    void rulesSteppersStepByTheirStep()
    {
        open();
        auto *rules = page->findChild<RulesForm *>();
        const auto press = [rules](const QString &name) {
            QAccessible::queryAccessibleInterface(rules->findChild<QToolButton *>(name))
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::pressAction());
        };
        const struct {
            const char *name;
            qint64 HostSettings::*field;
            qint64 up;
        } steppers[] = {{"notice", &HostSettings::minNoticeMinutes, 75},
                        {"maxMeetings", &HostSettings::maxMeetingsPerDay, 6},
                        {"horizon", &HostSettings::horizonDays, 15},
                        {"alert", &HostSettings::alertMinutesBefore, 15}};
        for (const auto &stepper : steppers) {
            const QString name = QLatin1String(stepper.name);
            const qint64 start = (*model->draftSettings()).*stepper.field;
            press(name + QStringLiteral("Up"));
            QTRY_COMPARE((*model->draftSettings()).*stepper.field, stepper.up);
            press(name + QStringLiteral("Down"));
            QTRY_COMPARE((*model->draftSettings()).*stepper.field, start);
        }
    }

    // A value stored off the step (by the web) steps to the next step that way,
    // by Space on the focused arrow as by a screen reader's press.
    void rulesSteppersStepOntoTheirStep_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("space") << true;
        QTest::newRow("screen reader") << false;
    }
    void rulesSteppersStepOntoTheirStep()
    {
        QFETCH(bool, byKey);
        open();
        auto *rules = page->findChild<RulesForm *>();
        const auto press = [rules, byKey](const QString &name) {
            auto *button = rules->findChild<QToolButton *>(name);
            if (byKey) {
                button->setFocus(Qt::TabFocusReason);
                QTest::keyClick(button, Qt::Key_Space);
            } else {
                QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
                    QAccessibleActionInterface::pressAction());
            }
        };
        const struct {
            const char *name;
            qint64 HostSettings::*field;
            qint64 stored;
            qint64 up;
            qint64 down;
        } steppers[] = {{"alert", &HostSettings::alertMinutesBefore, 7, 10, 5},
                        {"notice", &HostSettings::minNoticeMinutes, 50, 60, 45},
                        {"notice", &HostSettings::minNoticeMinutes, 130, 180, 120}};
        for (const auto &stepper : steppers) {
            const QString name = QLatin1String(stepper.name);
            const auto field = stepper.field;
            for (const auto &[direction, expected] : {std::pair{QStringLiteral("Up"), stepper.up},
                                                      std::pair{QStringLiteral("Down"), stepper.down}}) {
                const qint64 stored = stepper.stored;
                model->editSettings([field, stored](HostSettings &s) { s.*field = stored; });
                ViewRefresh::settle(page.get());
                press(name + direction);
                QTRY_COMPARE((*model->draftSettings()).*field, expected);
            }
        }
    }

    void blockFocusRingReads_data() { PixelContrast::palettesAnd("focusMode"); }
    void blockFocusRingReads()
    {
        QFETCH(bool, dark);
        QFETCH(bool, focusMode);
        const PixelContrast::Measuring measuring(dark);
        open();
        QAbstractButton *mode = segment(focusMode ? "modeFocus" : "modeHours");
        mode->click();
        mode->setFocus(Qt::TabFocusReason);
        QTest::keyClick(mode, Qt::Key_Tab);
        auto *block = qobject_cast<Block *>(QApplication::focusWidget());
        QVERIFY(block);
        QCOMPARE(block->isStriped(), focusMode);
        QTRY_COMPARE(FocusRing::ringed(), block);
        // The ring lies over the grid, so the window shows it whole.
        const QImage image = PixelContrast::grab(block->window());
        const QRect r(block->mapTo(block->window(), QPoint()), block->size());
        const QColor fill = image.pixelColor(r.center().x(), r.bottom() - 12);
        // Along the block's left and bottom edges, where the ring runs.
        const QRect left(r.left() - 3, r.center().y() - 20, 5, 40);
        const QRect bottom(r.center().x() - 10, r.bottom() - 2, 20, 5);
        for (const QRect &edge : {left, bottom}) {
            const qreal ratio = PixelContrast::strongest(image, edge, fill);
            QVERIFY2(ratio >= 3, qPrintable(QString::number(ratio)));
        }
    }

    // The hour labels and day headers read on the grid in both palettes.
    void gridLabelsRead_data() { PixelContrast::palettes(); }
    void gridLabelsRead()
    {
        QFETCH(bool, dark);
        const PixelContrast::Measuring measuring(dark);
        open();
        auto *grid = page->findChild<WeekGrid *>();
        const QImage image = PixelContrast::grab(grid);
        const QColor background = image.pixelColor(grid->width() - 4, grid->height() / 2);
        const int top = 10 + AvailabilityLogic::headerHeight;
        for (int hour = 0; hour < AvailabilityLogic::hourRows; ++hour) {
            const QRect label(10, top + int(hour * AvailabilityLogic::hourHeight) - 6, AvailabilityLogic::labelWidth, 14);
            const qreal ratio = PixelContrast::strongest(image, label, background);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:00 %2").arg(6 + hour).arg(ratio)));
        }
        auto *header = grid->findChild<QLabel *>(QStringLiteral("dayHeader2"));
        const qreal ratio = PixelContrast::strongest(image, header->geometry(), background);
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
    }

    // In the smaller window a block's times stay whole: a line ends after a
    // time or after the dash, never inside a time, and the same in every column.
    void blockLabelsBreakBetweenTimes()
    {
        open(QSize(940 - 210, 620));
        QStringList layouts;
        for (qint64 weekday : {2, 3}) {
            Block *block = column(weekday)->blocks().first();
            QVERIFY(!block->isStriped());
            const QRect room = block->labelRect();
            QVERIFY(!room.isEmpty());
            QTextLayout layout(block->label(), Style::weighted(Style::caption2(), QFont::DemiBold));
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            QStringList lines;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(block->width() - 8);
                lines.append(block->label().mid(line.textStart(), line.textLength()).trimmed());
            }
            layout.endLayout();
            for (const QString &line : std::as_const(lines)) {
                QVERIFY2(line.endsWith(QLatin1String("AM")) || line.endsWith(QLatin1String("PM"))
                             || line.endsWith(QChar(0x2013)),
                         qPrintable(lines.join(QLatin1String(" | "))));
            }
            layouts.append(QString::number(lines.size()));
        }
        // Both days show 9 AM first, each over the same width: they wrap alike.
        QCOMPARE(layouts.at(0), layouts.at(1));
    }
};

QTEST_MAIN(TestAvailabilityAccess)
#include "tst_availability_access.moc"
