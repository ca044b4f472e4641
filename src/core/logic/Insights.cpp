#include "core/logic/Insights.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstring>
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

// Orders texts by length, then by their code units: any strict order serves to
// find equal ids, and this one rarely looks past the first unit.
bool shorterOrBefore(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    return std::memcmp(a.utf16(), b.utf16(), size_t(a.size()) * sizeof(char16_t)) < 0;
}

// The first booking of each id, in input order. Sorting pointers costs no
// hashing; an input without repeats (the usual merged list) is found so
// after one pass over the sorted ids.
QList<const Booking *> firstOfEachID(const QList<Booking> &bookings)
{
    QList<const Booking *> order;
    order.reserve(bookings.size());
    for (const Booking &booking : bookings)
        order.append(&booking);
    std::stable_sort(order.begin(), order.end(),
                     [](const Booking *a, const Booking *b) { return shorterOrBefore(a->id, b->id); });
    QList<bool> repeat(bookings.size(), false);
    bool anyRepeat = false;
    for (qsizetype i = 1; i < order.size(); ++i) {
        if (order[i]->id == order[i - 1]->id) {
            repeat[order[i] - bookings.constData()] = true;
            anyRepeat = true;
        }
    }
    QList<const Booking *> distinct;
    distinct.reserve(bookings.size());
    for (qsizetype i = 0; i < bookings.size(); ++i) {
        if (!anyRepeat || !repeat[i])
            distinct.append(&bookings[i]);
    }
    return distinct;
}

// Bookings per type. A type is looked up by identity first (decoded bookings
// share one string per type), then by value among the few types there are.
class TypeTally {
public:
    void add(const QString &type)
    {
        if (m_last < m_types.size() && isSame(m_types[m_last], type)) {
            ++m_counts[m_last];
            return;
        }
        if (m_types.size() < linearLimit) {
            for (qsizetype i = 0; i < m_types.size(); ++i) {
                if (isSame(m_types[i], type)) {
                    m_last = i;
                    ++m_counts[i];
                    return;
                }
            }
        } else {
            // Many distinct types: an index by value keeps the tally linear.
            if (m_index.isEmpty()) {
                for (qsizetype i = 0; i < m_types.size(); ++i)
                    m_index.insert(m_types[i], i);
            }
            const auto found = m_index.constFind(type);
            if (found != m_index.constEnd()) {
                m_last = found.value();
                ++m_counts[m_last];
                return;
            }
            m_index.insert(type, m_types.size());
        }
        m_last = m_types.size();
        m_types.append(type);
        m_counts.append(1);
    }

    QList<std::pair<QString, qint64>> counts() const
    {
        QList<std::pair<QString, qint64>> list;
        list.reserve(m_types.size());
        for (qsizetype i = 0; i < m_types.size(); ++i)
            list.append({m_types[i], m_counts[i]});
        return list;
    }

private:
    static constexpr qsizetype linearLimit = 32;

    static bool isSame(const QString &a, const QString &b)
    {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    }

    QList<QString> m_types;
    QList<qint64> m_counts;
    QHash<QString, qsizetype> m_index;
    qsizetype m_last = 0;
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

    const QList<const Booking *> distinct = firstOfEachID(bookings);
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
    TypeTally typeTally;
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
        typeTally.add(booking->type);
    }

    for (qsizetype i = windowStarts.size() - 1; i >= 0; --i)
        result.weeks.append(Week{windowStarts[i], weekCounts[i]});

    for (int weekday = 1; weekday <= 7; ++weekday) {
        for (int hour = 0; hour < 24; ++hour) {
            if (const qint64 count = cells[weekday * 24 + hour])
                result.heatmap.append(Cell{weekday, hour, count});
        }
    }

    result.byType = typeTally.counts();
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
