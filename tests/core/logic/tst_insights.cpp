/*
 * Checks how Insights::compute turns bookings, the current moment, a number of weeks and a
 * Calendar (a locale plus a time zone) into totals, rates, a per-week series, a weekday-by-hour
 * heatmap and counts by type. Every case is read in New York time in the week daylight time
 * begins, so week starts, weekdays and hours must come from local wall-clock time. The US and
 * German calendars share the zone and differ only in locale, which moves the first day of the week
 * from Sunday to Monday. The last tests pin down which fields take part in equality and the
 * Calendar helpers the counting uses.
 */
#include "core/logic/Insights.h"

#include <QtTest>

namespace {

const QTimeZone newYork("America/New_York");
// Both calendars use the same zone, so any difference between their results comes from the
// locale's first day of the week alone.
const Insights::Calendar usCalendar{QLocale(QLocale::English, QLocale::UnitedStates), newYork};
const Insights::Calendar germanCalendar{QLocale(QLocale::German, QLocale::Germany), newYork};

// Wednesday 12 March 2025, 11:00 in New York (daylight time began on 9 March).
const QDateTime now(QDate(2025, 3, 12), QTime(11, 0), newYork);

// Builds a New York wall-clock time in the same year as now, so cases can name bookings by month,
// day and hour.
QDateTime local(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute), newYork);
}

// Only id, type, start, status, no-show flag and length vary; the end is start plus minutes * 60
// seconds, 30 minutes unless given, and the guest details and other optional fields are fixed, so
// counts depend on these alone.
Booking booking(const QString &id, BookingStatus::Value status, const QDateTime &start, const QString &type = "intro",
                std::optional<bool> noShow = std::nullopt, qint64 minutes = 30)
{
    return Booking(id, type, start, start.addSecs(minutes * 60), "Guest", "guest@example.com", "UTC", std::nullopt,
                   status, std::nullopt, std::nullopt, std::nullopt, noShow, std::nullopt);
}

using B = BookingStatus;

} // namespace

class TestInsights : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void empty()
    {
        // With no bookings the series still has all 12 requested weeks, each with count 0.
        const Insights insights = Insights::compute({}, now, 12, usCalendar);
        QCOMPARE(insights.total, 0);
        QCOMPARE(insights.weeks.size(), 12);
        for (const Insights::Week &week : insights.weeks)
            QCOMPARE(week.count, 0);
        // Oldest first, each the local midnight starting a Sunday, across the change to daylight time.
        QCOMPARE(insights.weeks.last().start, local(3, 9, 0));
        // The first start lies eleven weeks before the last, at local midnight of a Sunday in the
        // previous year.
        QCOMPARE(insights.weeks.first().start, QDateTime(QDate(2024, 12, 22), QTime(0, 0), newYork));
        // Converted to the calendar's zone first, since a returned QDateTime may carry another
        // zone and still be the same instant.
        for (const Insights::Week &week : insights.weeks) {
            QCOMPARE(week.start.toTimeZone(newYork).time(), QTime(0, 0));
            QCOMPARE(week.start.toTimeZone(newYork).date().dayOfWeek(), Qt::Sunday);
        }
        QVERIFY(insights.heatmap.isEmpty());
        QVERIFY(insights.byType.isEmpty());
        QCOMPARE(insights.busiestDay, std::nullopt);
        QCOMPARE(insights.busiestHour, std::nullopt);
        // With nothing to divide by, both rates come out as 0.0.
        QCOMPARE(insights.cancelRate(), 0.0);
        QCOMPARE(insights.noShowRate(), 0.0);
        // Asking for zero weeks gives an empty series.
        QVERIFY(Insights::compute({}, now, 0, usCalendar).weeks.isEmpty());
    }

    void weekStartsFollowLocale()
    {
        const Insights insights = Insights::compute({}, now, 2, germanCalendar);
        // With the German locale the current week begins on the Monday, the day after the Sunday
        // the US calendar uses, and the week before starts seven days earlier.
        QCOMPARE(insights.weeks.last().start, local(3, 10, 0)); // Monday
        QCOMPARE(insights.weeks.first().start, local(3, 3, 0));

        // Sunday 9 March belongs to this week in the US and to the week before in Germany.
        const QList<Booking> sunday{booking("s", B::confirmed, local(3, 9, 10))};
        // A Sunday-morning booking shows the split: the last US week holds it, while in Germany it
        // falls into the earlier of the two weeks.
        QCOMPARE(Insights::compute(sunday, now, 2, usCalendar).weeks.last().count, 1);
        QCOMPARE(Insights::compute(sunday, now, 2, germanCalendar).weeks.first().count, 1);
        QCOMPARE(Insights::compute(sunday, now, 2, germanCalendar).weeks.last().count, 0);
    }

    void counts()
    {
        // Eight entries with one repeated id, so seven distinct bookings; ends-now ends exactly at
        // now, pending-ended has already ended and pending-later has not started.
        const QList<Booking> bookings{
            booking("ended", B::confirmed, local(3, 11, 9)),
            booking("ended", B::cancelled, local(3, 11, 9), "other"), // repeat: first wins
            booking("ends-now", B::confirmed, now.addSecs(-1800)),
            booking("pending-ended", B::pending, local(3, 10, 9)),
            booking("pending-later", B::pending, local(3, 13, 9)),
            booking("cancelled", B::cancelled, local(3, 12, 15), "intro", true),
            booking("rejected", B::rejected, local(3, 12, 16), "intro", true),
            booking("unknown", B::unknown, local(3, 11, 14)),
        };
        const Insights insights = Insights::compute(bookings, now, 12, usCalendar);
        // total counts each distinct id once whatever its status, so cancelled and rejected are in
        // it and the second "ended" is not.
        QCOMPARE(insights.total, 7);
        QCOMPARE(insights.confirmed, 1);
        // The cancelled copy of "ended" is dropped as a repeat, and rejected is not counted as
        // cancelled, leaving 1.
        QCOMPARE(insights.cancelled, 1);
        // The no-show flag counts even on the cancelled and rejected bookings, giving 2.
        QCOMPARE(insights.noShows, 2);
        QCOMPARE(insights.upcoming, 2);
        // cancelRate here is cancelled over total: 1 / 7.
        QCOMPARE(insights.cancelRate(), 1.0 / 7.0);
        // The expected 2.0 equals the 2 no-shows over the 1 confirmed booking.
        QCOMPARE(insights.noShowRate(), 2.0); // may exceed 1
        // Counted: ended, ends-now, both pending and unknown; all in this week.
        QCOMPARE(insights.weeks.last().count, 5);
        // The cancelled and rejected bookings are also of type intro but are left out, so byType
        // holds only the five counted ones.
        QCOMPARE(insights.byType, (QList<std::pair<QString, qint64>>{{"intro", 5}}));
        // Cells list weekday (Sunday is 1), local hour and count, ordered by weekday then hour:
        // the Monday 9:00 pending booking gives {2, 9, 1}, and ends-now, starting at 10:30 on
        // Wednesday, gives {4, 10, 1}.
        QCOMPARE(insights.heatmap,
                 (QList<Insights::Cell>{{2, 9, 1}, {3, 9, 1}, {3, 14, 1}, {4, 10, 1}, {5, 9, 1}}));
    }

    void seriesWindowAndHeatmap()
    {
        // "old", 13 weeks back, lies outside the 12-week series; d is stored in UTC and must be
        // moved into New York before its day and hour are taken.
        const QList<Booking> bookings{
            booking("old", B::confirmed, now.addDays(-13 * 7)),
            booking("a", B::confirmed, local(3, 3, 9, 30)), // Monday
            booking("b", B::confirmed, local(3, 3, 9, 59)),
            booking("c", B::confirmed, local(3, 13, 23, 30)), // later this week
            // Monday 02:00 UTC is still Sunday evening in New York.
            booking("d", B::confirmed, QDateTime(QDate(2025, 3, 3), QTime(2, 0), Qt::UTC)),
        };
        const Insights insights = Insights::compute(bookings, now, 12, usCalendar);
        QCOMPARE(insights.weeks.size(), 12);
        qint64 inSeries = 0;
        for (const Insights::Week &week : insights.weeks)
            inSeries += week.count;
        // Four of the five land in the series: a, b, c and d, with old left out.
        QCOMPARE(inSeries, 4);
        QCOMPARE(insights.weeks.last().count, 1);
        // weeks[10] is the week before the current one, whose Sunday evening d falls on, so it
        // holds a, b and d.
        QCOMPARE(insights.weeks[10].count, 3);
        // a at 9:30 and b at 9:59 share the 9 o'clock cell, since only the hour is kept.
        QVERIFY(insights.heatmap.contains(Insights::Cell{2, 9, 2}));
        QVERIFY(insights.heatmap.contains(Insights::Cell{1, 21, 1}));
        // Sunday 21:00 sorts first; id() joins weekday and hour with a dash.
        QCOMPARE(insights.heatmap.first().id(), "1-21");
        // byType counts all five, old included, so the type tally is not limited to the week
        // window.
        QCOMPARE(insights.byType.first().second, 5);
    }

    void busiestTies()
    {
        const QList<Booking> bookings{
            booking("sat", B::confirmed, local(3, 8, 14), "gamma"),
            booking("sun", B::confirmed, local(3, 9, 9), "beta"),
            booking("x", B::confirmed, local(3, 10, 9), "Zeta"),
            booking("y", B::confirmed, local(3, 11, 14), "Zeta"),
            booking("z", B::confirmed, local(3, 6, 14), "zeta"),
            booking("w", B::confirmed, local(3, 5, 9), "zeta"),
        };
        // Friday has no booking and every other weekday one; hours 9 and 14 have three bookings
        // each.
        const Insights insights = Insights::compute(bookings, now, 12, usCalendar);
        // Every weekday tally is 1: Sunday wins. Hours 9 and 14 have 3 each: 9 wins.
        QCOMPARE(insights.busiestDay, 1);
        QCOMPARE(insights.busiestHour, 9);
        // Equal counts by slug, by code point (capitals first).
        QCOMPARE(insights.byType, (QList<std::pair<QString, qint64>>{{"Zeta", 2}, {"zeta", 2}, {"beta", 1}, {"gamma", 1}}));
    }

    // A repeated id counts once, as its first booking; past a few dozen types
    // the tally still gives each its own count.
    void repeatsAndManyTypes()
    {
        // Two bookings share id "a", the cancelled one first; a third "a" follows after 80
        // bookings with ids 0 to 79.
        QList<Booking> list{booking("a", B::cancelled, local(3, 10, 9)), booking("a", B::confirmed, local(3, 10, 9))};
        for (int i = 0; i < 80; ++i)
            list.append(booking(QString::number(i), B::confirmed, local(3, 10, 10), QString::number(i % 40 + 100)));
        list.append(booking("a", B::confirmed, local(3, 10, 9)));
        const Insights insights = Insights::compute(list, now, 4, usCalendar);
        // 81 is one "a" plus the 80 numbered bookings.
        QCOMPARE(insights.total, 81);
        // The first "a" is the cancelled one, so cancelled is 1 and the confirmed repeats add
        // nothing.
        QCOMPARE(insights.cancelled, 1);
        // The cancelled "a" has type intro and is left out, so only the 40 numeric types remain.
        QCOMPARE(insights.byType.size(), 40);
        for (const auto &[type, count] : insights.byType)
            QCOMPARE(count, 2);
        // With every count equal, order falls to the type string, and "100" comes first.
        QCOMPARE(insights.byType.first().first, QStringLiteral("100"));
    }

    void partialEquality()
    {
        Insights a;
        a.total = 3;
        Insights b = a;
        b.confirmed = 9;
        b.upcoming = 2;
        b.byType = {{"x", 1}};
        b.busiestDay = 4;
        b.busiestHour = 11;
        // confirmed, upcoming, byType, busiestDay and busiestHour differ, yet the two still
        // compare equal, so operator== leaves them out.
        QCOMPARE(a, b);
        b.noShows = 1;
        // noShows does take part in equality.
        QVERIFY(!(a == b));
    }

    void calendarHelpers()
    {
        // In the US calendar weekday numbers Sunday as 1 and Saturday as 7.
        QCOMPARE(usCalendar.weekday(local(3, 9, 12)), 1);
        QCOMPARE(usCalendar.weekday(local(3, 15, 12)), 7);
        // hour converts into the calendar's zone first: 03:00 UTC is 23:00 the evening before in
        // New York, four hours behind once daylight time has begun.
        QCOMPARE(usCalendar.hour(QDateTime(QDate(2025, 3, 12), QTime(3, 0), Qt::UTC)), 23);
        // startOfWeek gives local midnight of the locale's first weekday in now's week, the Monday
        // for Germany, wrapped in an optional.
        QCOMPARE(germanCalendar.startOfWeek(now), std::optional<QDateTime>(local(3, 10, 0)));
    }
};

QTEST_GUILESS_MAIN(TestInsights)
#include "tst_insights.moc"
