#include "Insights.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>

namespace {

// Days from the week's first day back to `date`'s weekday (0...6).
int daysIntoWeek(const QDate &date, Qt::DayOfWeek firstDay)
{
    return (date.dayOfWeek() - int(firstDay) + 7) % 7;
}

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

        const QDateTime local = booking->start.toTimeZone(calendar.timeZone);
        const QDate date = local.date();
        if (currentStart) {
            const QDate weekStart = date.addDays(-daysIntoWeek(date, firstDay));
            const auto found = windowIndex.constFind(weekStart.toJulianDay());
            if (found != windowIndex.constEnd())
                ++weekCounts[found.value()];
        }
        const int weekday = date.dayOfWeek() % 7 + 1;
        const int hour = local.time().hour();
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
