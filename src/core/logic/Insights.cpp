#include "core/logic/Insights.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Days from the week's first day back to `date`'s weekday (0...6).
int daysIntoWeek(const QDate &date, Qt::DayOfWeek firstDay)
{
    return (date.dayOfWeek() - int(firstDay) + 7) % 7;
}

// Local date and hour of many instants in one zone. The zone is asked once for
// its transitions over the span of the instants instead of once per instant,
// which keeps a redraw over thousands of bookings cheap.
class LocalClock {
public:
    LocalClock(const QTimeZone &zone, const QList<const Booking *> &bookings) : m_zone(zone)
    {
        qint64 first = std::numeric_limits<qint64>::max();
        qint64 last = std::numeric_limits<qint64>::min();
        for (const Booking *booking : bookings) {
            if (!booking->start.isValid())
                continue;
            const qint64 msecs = booking->start.toMSecsSinceEpoch();
            first = std::min(first, msecs);
            last = std::max(last, msecs);
        }
        if (first > last || !zone.isValid())
            return;
        const QDateTime from = QDateTime::fromMSecsSinceEpoch(first, Qt::UTC);
        const QDateTime to = QDateTime::fromMSecsSinceEpoch(last, Qt::UTC);
        m_initialOffset = zone.offsetFromUtc(from);
        if (zone.hasTransitions()) {
            for (const QTimeZone::OffsetData &transition : zone.transitions(from, to))
                m_transitions.append({transition.atUtc.toMSecsSinceEpoch(), transition.offsetFromUtc});
        }
        m_ready = true;
    }

    // Local date and time of day in milliseconds.
    std::pair<QDate, qint64> local(const QDateTime &instant) const
    {
        if (!m_ready) {
            const QDateTime local = instant.toTimeZone(m_zone);
            return {local.date(), local.time().msecsSinceStartOfDay()};
        }
        const qint64 msecs = instant.toMSecsSinceEpoch();
        const auto after = std::upper_bound(m_transitions.cbegin(), m_transitions.cend(), msecs,
                                            [](qint64 value, const std::pair<qint64, int> &t) { return value < t.first; });
        const int offset = after == m_transitions.cbegin() ? m_initialOffset : std::prev(after)->second;
        const qint64 localMsecs = msecs + qint64(offset) * 1000;
        constexpr qint64 day = 86400000;
        qint64 days = localMsecs / day;
        qint64 rest = localMsecs % day;
        if (rest < 0) {
            rest += day;
            --days;
        }
        return {QDate(1970, 1, 1).addDays(days), rest};
    }

private:
    QTimeZone m_zone;
    bool m_ready = false;
    int m_initialOffset = 0;
    QList<std::pair<qint64, int>> m_transitions; // instant (UTC ms) -> offset from then on
};

std::optional<QDateTime> startOfDay(const QDate &date, const QTimeZone &zone)
{
    const QDateTime start = date.startOfDay(zone);
    if (!start.isValid())
        return std::nullopt;
    return start;
}

} // namespace

Insights::Calendar Insights::Calendar::current()
{
    return Calendar{QLocale(), QTimeZone::systemTimeZone()};
}

std::optional<QDateTime> Insights::Calendar::startOfWeek(const QDateTime &date) const
{
    if (!date.isValid())
        return std::nullopt;
    const QDate local = date.toTimeZone(timeZone).date();
    return startOfDay(local.addDays(-daysIntoWeek(local, locale.firstDayOfWeek())), timeZone);
}

int Insights::Calendar::weekday(const QDateTime &date) const
{
    return date.toTimeZone(timeZone).date().dayOfWeek() % 7 + 1;
}

int Insights::Calendar::hour(const QDateTime &date) const
{
    return date.toTimeZone(timeZone).time().hour();
}

Insights Insights::compute(const QList<Booking> &bookings, const QDateTime &now, qint64 weeks,
                           const Calendar &calendar)
{
    Insights result;

    QList<const Booking *> distinct;
    {
        QSet<QString> ids;
        ids.reserve(bookings.size());
        distinct.reserve(bookings.size());
        for (const Booking &booking : bookings) {
            if (ids.contains(booking.id))
                continue;
            ids.insert(booking.id);
            distinct.append(&booking);
        }
    }
    result.total = distinct.size();

    // The window is kept as week-start dates: in one zone, equal dates mean
    // equal week-start instants, and one conversion per booking stays cheap.
    const Qt::DayOfWeek firstDay = calendar.locale.firstDayOfWeek();
    const QDate nowLocal = now.toTimeZone(calendar.timeZone).date();
    const QDate currentWeek = nowLocal.addDays(-daysIntoWeek(nowLocal, firstDay));
    const std::optional<QDateTime> currentStart = startOfDay(currentWeek, calendar.timeZone);
    QList<QDateTime> windowStarts;
    QHash<qint64, qsizetype> windowIndex; // week-start Julian day -> index in windowStarts
    for (qint64 i = 0; i < std::max<qint64>(weeks, 0); ++i) {
        QDateTime start;
        if (currentStart) {
            const QDate day = currentWeek.addDays(-7 * i);
            const std::optional<QDateTime> s = startOfDay(day, calendar.timeZone);
            if (!s)
                continue;
            start = *s;
            windowIndex.insert(day.toJulianDay(), windowStarts.size());
        } else {
            // No week start in this zone: the window counts back from now and holds no booking.
            start = now.addDays(-7 * i);
            if (!start.isValid())
                continue;
        }
        windowStarts.append(start);
    }
    QList<qint64> weekCounts(windowStarts.size(), 0);

    std::array<qint64, 8> dayTally{};
    std::array<qint64, 24> hourTally{};
    std::array<qint64, 8 * 24> cells{};
    QHash<QString, qint64> typeTally;
    bool anyCounted = false;
    const LocalClock clock(calendar.timeZone, distinct);

    for (const Booking *booking : std::as_const(distinct)) {
        const BookingStatus::Value status = booking->status.value();
        if (status == BookingStatus::cancelled)
            ++result.cancelled;
        if (status == BookingStatus::confirmed && booking->end < now)
            ++result.confirmed;
        if (booking->noShow.value_or(false))
            ++result.noShows;
        if ((status == BookingStatus::pending || status == BookingStatus::confirmed) && booking->end >= now)
            ++result.upcoming;

        if (status == BookingStatus::cancelled || status == BookingStatus::rejected)
            continue;
        if (!booking->start.isValid())
            continue;
        anyCounted = true;

        const auto [date, msecsOfDay] = clock.local(booking->start);
        if (currentStart) {
            const QDate weekStart = date.addDays(-daysIntoWeek(date, firstDay));
            const auto found = windowIndex.constFind(weekStart.toJulianDay());
            if (found != windowIndex.constEnd())
                ++weekCounts[found.value()];
        }
        const int weekday = date.dayOfWeek() % 7 + 1;
        const int hour = int(msecsOfDay / 3600000);
        ++cells[weekday * 24 + hour];
        ++dayTally[weekday];
        ++hourTally[hour];
        ++typeTally[booking->type];
    }

    for (qsizetype i = windowStarts.size() - 1; i >= 0; --i)
        result.weeks.append(Week{windowStarts[i], weekCounts[i]});

    for (int weekday = 1; weekday <= 7; ++weekday) {
        for (int hour = 0; hour < 24; ++hour) {
            if (const qint64 count = cells[weekday * 24 + hour])
                result.heatmap.append(Cell{weekday, hour, count});
        }
    }

    result.byType.reserve(typeTally.size());
    for (auto it = typeTally.cbegin(); it != typeTally.cend(); ++it)
        result.byType.append({it.key(), it.value()});
    std::sort(result.byType.begin(), result.byType.end(), [](const auto &a, const auto &b) {
        if (a.second != b.second)
            return a.second > b.second;
        return a.first.toUcs4() < b.first.toUcs4(); // by code point, not UTF-16 unit
    });

    if (anyCounted) {
        int bestDay = 1;
        for (int weekday = 2; weekday <= 7; ++weekday) {
            if (dayTally[weekday] > dayTally[bestDay])
                bestDay = weekday;
        }
        int bestHour = 0;
        for (int hour = 1; hour < 24; ++hour) {
            if (hourTally[hour] > hourTally[bestHour])
                bestHour = hour;
        }
        result.busiestDay = bestDay;
        result.busiestHour = bestHour;
    }
    return result;
}
