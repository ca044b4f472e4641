// The availability editor's arithmetic and texts, without widgets.
#include "support/TestEnvironment.h"
#include "ui/availability/AvailabilityLogic.h"

#include <QtTest>

using namespace AvailabilityLogic;
using AvailabilityMath::Edge;

// Registers TimeRange with Qt's meta-type system, which QTest::addColumn and QFETCH need before
// TimeRange can be a data-table column in creating, blockEdits and focusAfterDelete.
Q_DECLARE_METATYPE(TimeRange)

namespace {

// Turns a clock time into the grid's vertical position by passing minutes since midnight to yFor,
// so y(10, 10) is yFor(610); the data rows state drags in clock times rather than raw points.
double y(int hour, int minute = 0)
{
    return yFor(hour * 60 + minute);
}

// Weekday 2 has 9 AM–5 PM, weekday 3 has 9 AM–12 PM, and weekday 7 has two one-hour ranges. Two
// focus blocks share the ID "dup" on weekday 4, which focusWithOneID relies on. The texts test
// shows that weekday 2 reads as Mon and weekday 3 as Tue.
HostSettings week()
{
    HostSettings s;
    s.availability = {DayAvailability(2, {TimeRange(540, 1020)}), DayAvailability(3, {TimeRange(540, 720)}),
                      DayAvailability(7, {TimeRange(600, 660), TimeRange(780, 840)})};
    s.focusBlocks = {FocusBlock(QStringLiteral("a"), 3, TimeRange(780, 840), QStringLiteral("Deep")),
                     FocusBlock(QStringLiteral("dup"), 4, TimeRange(600, 660), QString()),
                     FocusBlock(QStringLiteral("dup"), 4, TimeRange(900, 960), QStringLiteral("Other"))};
    return s;
}

} // namespace

class TestAvailabilityLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::fix(); }

    void creating_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<TimeRange>("expected");
        // 10:10 becomes 10:15 (615) and 11:50 becomes 11:45 (705), so each end snaps to its
        // nearest quarter hour.
        QTest::newRow("ends snap to quarters") << y(10, 10) << y(11, 50) << TimeRange(615, 705);
        QTest::newRow("upward") << y(11) << y(9) << TimeRange(540, 660);
        // A 7-minute drag is widened to the 15-minute minimum, from 540 to 555.
        QTest::newRow("short drag gives 15 min") << y(9) << y(9, 7) << TimeRange(540, 555);
        QTest::newRow("far above reaches midnight") << y(7) << -2000.0 << TimeRange(0, 420);
        QTest::newRow("far below reaches day end") << y(20) << 5000.0 << TimeRange(1200, 1440);
        // A start of 21:58 snaps to 22:00, and the range is then cut at 1440 rather than run past
        // the end of the day.
        QTest::newRow("tiny at the bottom stays in the day") << y(21, 58) << 5000.0 << TimeRange(1320, 1440);
    }
    void creating()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(TimeRange, expected);
        QCOMPARE(creatingRange(from, to), expected);
    }

    void blockEdits_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<TimeRange>("range");
        QTest::addColumn<double>("dy");
        QTest::addColumn<TimeRange>("expected");
        // Each dy below is a multiple of hourHeight, the points in one grid hour, so 8 * hour
        // means a drag of eight hours.
        const double hour = hourHeight;
        // The 480-minute range would move to 1020–1500, so it stops with its end at 1440 and keeps
        // its length: 960–1440.
        QTest::newRow("move 8 h stops at midnight") << "move" << TimeRange(540, 1020) << 8 * hour << TimeRange(960, 1440);
        QTest::newRow("move far up stops at 0") << "move" << TimeRange(540, 600) << -100 * hour << TimeRange(0, 60);
        // A twelfth of an hour is 5 minutes, which snaps back to no move at all.
        QTest::newRow("5 min of points is no move") << "move" << TimeRange(540, 600) << hour / 12 << TimeRange(540, 600);
        QTest::newRow("end handle up as far as possible") << "end" << TimeRange(540, 600) << -50 * hour
                                                          << TimeRange(540, 555);
        QTest::newRow("start handle down as far as possible") << "start" << TimeRange(540, 600) << 50 * hour
                                                              << TimeRange(585, 600);
        // A 10-minute range at the top of the day comes out as 0–15, so a resize also lifts a
        // range below the minimum up to 15 minutes.
        QTest::newRow("start handle below 0:00") << "start" << TimeRange(0, 10) << -5 * hour << TimeRange(0, 15);
        QTest::newRow("end handle near midnight") << "end" << TimeRange(1430, 1440) << -50 * hour
                                                  << TimeRange(1425, 1440);
        QTest::newRow("start handle pushed into midnight") << "start" << TimeRange(1435, 1440) << 5 * hour
                                                           << TimeRange(1425, 1440);
        // Extending adds 30 minutes (540–600 becomes 540–630) and shortening removes 30; both stay
        // within the day and keep at least 15 minutes.
        QTest::newRow("extend") << "extend" << TimeRange(540, 600) << 0.0 << TimeRange(540, 630);
        QTest::newRow("extend at day end keeps inside") << "extend" << TimeRange(1430, 1440) << 0.0
                                                        << TimeRange(1425, 1440);
        QTest::newRow("extend already at 24:00") << "extend" << TimeRange(1380, 1440) << 0.0 << TimeRange(1380, 1440);
        QTest::newRow("shorten") << "shorten" << TimeRange(540, 600) << 0.0 << TimeRange(540, 570);
        QTest::newRow("shorten keeps 15 min") << "shorten" << TimeRange(540, 555) << 0.0 << TimeRange(540, 555);
        QTest::newRow("shorten near 0:00") << "shorten" << TimeRange(0, 10) << 0.0 << TimeRange(0, 15);
    }
    void blockEdits()
    {
        QFETCH(QString, gesture);
        QFETCH(TimeRange, range);
        QFETCH(double, dy);
        QFETCH(TimeRange, expected);
        TimeRange got;
        if (gesture == QLatin1String("move"))
            got = movePreview(range, dy);
        else if (gesture == QLatin1String("start"))
            got = resizePreview(range, Edge::start, dy);
        else if (gesture == QLatin1String("end"))
            got = resizePreview(range, Edge::end, dy);
        else if (gesture == QLatin1String("extend"))
            got = extended(range);
        else
            got = shortened(range);
        QCOMPARE(got, expected);
        // These bounds are checked on every row, whatever its expected value: inside 0–1440 and at
        // least 15 minutes long.
        QVERIFY(got.start >= 0 && got.end <= 1440 && got.duration() >= 15);
    }

    void gridEdits()
    {
        HostSettings s = week();
        // Touching a neighbour merges.
        add(s, Mode::hours, 3, TimeRange(720, 780), QString());
        // Tuesday's 540–720 and the new 720–780 only touch, and they still merge into one 540–780
        // range.
        QCOMPARE(rangesOf(s, 3), QList<TimeRange>{TimeRange(540, 780)});
        add(s, Mode::hours, 1, TimeRange(600, 615), QString());
        // Weekday 1 did not exist before; it is inserted at the front, not appended.
        QCOMPARE(s.availability.first().weekday, 1); // kept in weekday order

        add(s, Mode::focus, 2, TimeRange(600, 660), QStringLiteral("new"));
        // The string given to add becomes the new block's ID, and its title is set to "Focus".
        QCOMPARE(s.focusBlocks.last(), FocusBlock(QStringLiteral("new"), 2, TimeRange(600, 660), QStringLiteral("Focus")));
        QCOMPARE(rangesOf(s, 2), QList<TimeRange>{TimeRange(540, 1020)}); // hours untouched

        // Deleting Tuesday's only range removes Tuesday.
        remove(s, 3, rangesOf(s, 3), 0);
        QVERIFY(std::none_of(s.availability.cbegin(), s.availability.cend(),
                             [](const DayAvailability &d) { return d.weekday == 3; }));

        // A stale index edits nothing.
        const HostSettings before = s;
        // Weekday 7 has two ranges, so index 2 is past the end and index -1 is before the start;
        // neither call may change anything.
        replace(s, 7, rangesOf(s, 7), 2, TimeRange(0, 60));
        remove(s, 7, rangesOf(s, 7), -1);
        QCOMPARE(s, before);

        // A moved range that now overlaps its neighbour merges with it.
        replace(s, 7, rangesOf(s, 7), 0, TimeRange(720, 800));
        QCOMPARE(rangesOf(s, 7), QList<TimeRange>{TimeRange(720, 840)});
    }

    void focusWithOneID()
    {
        HostSettings s = week();
        // Only the first block with the ID "dup" (index 1) takes the new range; the later block
        // with the same ID stays unchanged.
        setFocusRange(s, QStringLiteral("dup"), TimeRange(0, 60));
        QCOMPARE(s.focusBlocks[1].range, TimeRange(0, 60));
        QCOMPARE(s.focusBlocks[2].range, TimeRange(900, 960));
        // An ID that no block has must leave the list as it was; the size check below depends on
        // that.
        setFocusRange(s, QStringLiteral("missing"), TimeRange(0, 15));
        removeFocusBlock(s, QStringLiteral("dup"));
        // Three blocks become one, so removeFocusBlock drops every block with the ID, not just the
        // first.
        QCOMPARE(s.focusBlocks.size(), 1);

        const QList<FocusBlock> day = focusOf(week(), 4);
        // Keys must stay distinct when IDs repeat (focusKeys) or when ranges are equal
        // (rangeKeys), so each block keeps a key of its own.
        const QStringList keys = focusKeys(day);
        QCOMPARE(keys.size(), 2);
        QVERIFY(keys[0] != keys[1]);
        const QStringList ranges = rangeKeys({TimeRange(540, 600), TimeRange(540, 600)});
        QVERIFY(ranges[0] != ranges[1]);
    }

    void sentenceReplacesOnlyItsDays()
    {
        HostSettings s = week();
        // Only weekday 7 appears in the sentence, so only its ranges change. The other days and
        // every focus block must come through as they were.
        applySentence(s, {DayAvailability(7, {TimeRange(540, 600)})});
        QCOMPARE(rangesOf(s, 7), QList<TimeRange>{TimeRange(540, 600)});
        QCOMPARE(rangesOf(s, 2), week().availability[0].ranges);
        QCOMPARE(rangesOf(s, 3), week().availability[1].ranges);
        QCOMPARE(s.focusBlocks, week().focusBlocks);
    }

    void texts()
    {
        // Days are separated by a middle dot and a day's ranges by commas, and whole hours drop
        // their ":00".
        QCOMPARE(previewText({DayAvailability(2, {TimeRange(540, 1020)}),
                              DayAvailability(6, {TimeRange(540, 780), TimeRange(840, 1020)})}),
                 QStringLiteral("Will set Mon 9 AM\u20135 PM \u00b7 Fri 9 AM\u20131 PM, 2 PM\u20135 PM"));
        // A time that is not on the hour keeps its minutes (9:30 AM), while 10 AM does not.
        QCOMPARE(tooltip(TimeRange(570, 600)), QStringLiteral("9:30 AM \u2013 10 AM"));
        QCOMPARE(hoursAccessibleName(3, TimeRange(540, 1020)), QStringLiteral("Tue available 9 AM to 5 PM"));
        QCOMPARE(focusAccessibleName(3, FocusBlock(QStringLiteral("x"), 3, TimeRange(780, 840), QStringLiteral("Focus"))),
                 QStringLiteral("Tue focus block Focus 1 PM to 2 PM"));
        // A default-built block with no title is shown with the title "Focus".
        QCOMPARE(focusTitle(FocusBlock()), QStringLiteral("Focus"));
    }

    void weeklyTotal_data()
    {
        QTest::addColumn<int>("focusCount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << 0 << QStringLiteral("39 h/week bookable \u00b7 0 focus blocks");
        QTest::newRow("one") << 1 << QStringLiteral("39 h/week bookable \u00b7 1 focus block");
        // The noun is singular only for a count of 1; both 0 and 2 take the plural.
        QTest::newRow("two") << 2 << QStringLiteral("39 h/week bookable \u00b7 2 focus blocks");
    }
    void weeklyTotal()
    {
        QFETCH(int, focusCount);
        QFETCH(QString, expected);
        // Weekday 2 gives 480 + 30 = 510 minutes and weekday 3 gives 1440 + 420 = 1860, even
        // though 0–420 lies inside 0–1440. The overlap is counted twice, making 2370 minutes, and
        // the half hour is dropped rather than rounded up.
        HostSettings s;
        // 2,370 minutes: 39.5 hours, shown as 39.
        s.availability = {DayAvailability(2, {TimeRange(540, 1020), TimeRange(1050, 1080)}),
                          DayAvailability(3, {TimeRange(0, 1440), TimeRange(0, 420)})};
        for (int i = 0; i < focusCount; ++i)
            s.focusBlocks.append(FocusBlock(QString::number(i), 2, TimeRange(600, 660), QString()));
        QCOMPARE(AvailabilityLogic::weeklyTotal(s), expected);
    }

    void notice_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << QStringLiteral("0 min");
        QTest::newRow("45") << qint64(45) << QStringLiteral("45 min");
        // Under an hour the text is in minutes and from 60 on it is in hours. It never turns into
        // days: a week is shown as 168 h.
        QTest::newRow("60") << qint64(60) << QStringLiteral("1 h");
        QTest::newRow("90") << qint64(90) << QStringLiteral("1 h 30 min");
        QTest::newRow("1440") << qint64(1440) << QStringLiteral("24 h");
        QTest::newRow("10080") << qint64(10080) << QStringLiteral("168 h");
    }
    void notice()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, text);
        QCOMPARE(fmtNotice(minutes), text);
    }

    void stepping_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("direction");
        QTest::addColumn<qint64>("expected");
        // The rows imply a step of 15 at values below 120 and a step of 60 at 120 and above, so
        // 120 goes up to 180 and down to 60.
        QTest::newRow("105 up") << qint64(105) << 1 << qint64(120);
        QTest::newRow("120 up") << qint64(120) << 1 << qint64(180);
        QTest::newRow("120 down") << qint64(120) << -1 << qint64(60);
        QTest::newRow("60 down") << qint64(60) << -1 << qint64(45);
        // step clamps to the 0–10080 range passed in stepping, so the two ends stay where they
        // are.
        QTest::newRow("0 down") << qint64(0) << -1 << qint64(0);
        QTest::newRow("10080 up") << qint64(10080) << 1 << qint64(10080);
        // Stored off the step (by the web): to the next step that way.
        QTest::newRow("50 up") << qint64(50) << 1 << qint64(60);
        QTest::newRow("50 down") << qint64(50) << -1 << qint64(45);
        QTest::newRow("130 up") << qint64(130) << 1 << qint64(180);
        QTest::newRow("130 down") << qint64(130) << -1 << qint64(120);
        QTest::newRow("119 up") << qint64(119) << 1 << qint64(120);
        QTest::newRow("10070 up") << qint64(10070) << 1 << qint64(10080);
    }
    void stepping()
    {
        QFETCH(qint64, value);
        QFETCH(int, direction);
        QFETCH(qint64, expected);
        QCOMPARE(step(value, direction, noticeStep(value), 0, 10080), expected);
    }

    void focusAfterDelete_data()
    {
        QTest::addColumn<QList<TimeRange>>("remaining");
        QTest::addColumn<TimeRange>("gone");
        QTest::addColumn<qsizetype>("expected");
        const QList<TimeRange> day{TimeRange(480, 540), TimeRange(600, 660), TimeRange(900, 960)};
        // With nothing left the result is -1, meaning no block can take focus.
        QTest::newRow("none left") << QList<TimeRange>() << TimeRange(540, 600) << qsizetype(-1);
        // The result is the first remaining range after the deleted one in time. If nothing comes
        // after it, as in the next row, the result is the last range before it.
        QTest::newRow("the next") << day << TimeRange(700, 800) << qsizetype(2);
        QTest::newRow("the last was gone: the one before") << day << TimeRange(1000, 1100) << qsizetype(2);
        QTest::newRow("the first was gone") << day << TimeRange(300, 400) << qsizetype(0);
        // Focus blocks come in stored order and may overlap.
        QTest::newRow("unsorted") << QList<TimeRange>{TimeRange(900, 960), TimeRange(600, 660), TimeRange(480, 540)}
                                  << TimeRange(560, 580) << qsizetype(1);
        // A range starting at the same minute as the deleted one counts as the next range.
        QTest::newRow("same start") << QList<TimeRange>{TimeRange(420, 480), TimeRange(600, 630)}
                                    << TimeRange(600, 700) << qsizetype(1);
    }
    void focusAfterDelete()
    {
        QFETCH(QList<TimeRange>, remaining);
        QFETCH(TimeRange, gone);
        QFETCH(qsizetype, expected);
        QCOMPARE(AvailabilityLogic::focusAfterDelete(remaining, gone), expected);
    }

    void zones()
    {
        const QStringList ids = zoneIDs();
        QVERIFY(ids.contains(QStringLiteral("America/New_York")));
        QVERIFY(ids.contains(QStringLiteral("Europe/Berlin")));
        // Fixed-offset names such as UTC+ or UTC- entries are left out of the list.
        QVERIFY(std::none_of(ids.cbegin(), ids.cend(), [](const QString &id) {
            return id.startsWith(QLatin1String("UTC+")) || id.startsWith(QLatin1String("UTC-"));
        }));
        // Each ID must be strictly greater than the one before in Latin-1 byte order, which also
        // rules out duplicates.
        for (qsizetype i = 1; i < ids.size(); ++i)
            QVERIFY2(ids[i - 1].toLatin1() < ids[i].toLatin1(), qPrintable(ids[i]));
        // The title replaces underscores in the ID with spaces.
        QCOMPARE(zoneTitle(QStringLiteral("America/Port_of_Spain")), QStringLiteral("America/Port of Spain"));
    }
};

// None of these tests needs a widget, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestAvailabilityLogic)
#include "tst_availability_logic.moc"
