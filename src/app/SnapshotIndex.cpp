#include "app/SnapshotIndex.h"

#include "app/SnapshotQueries.h"

#include <algorithm>

SnapshotIndex::SnapshotIndex(const Snapshot &snapshot)
    : m_history(snapshot.history), m_sourceUpcoming(snapshot.upcoming)
{
}

void SnapshotIndex::setHistory(const QList<Booking> &history)
{
    m_history = history;
    m_all.reset();
}

const QList<Booking> &SnapshotIndex::allBookings()
{
    if (!m_all) {
        Snapshot parts;
        parts.history = m_history;
        parts.upcoming = m_sourceUpcoming;
        m_all = SnapshotQueries::allBookings(parts);
    }
    return *m_all;
}

QList<Booking> SnapshotIndex::upcoming(const QDateTime &now)
{
    if (m_upcomingKnown && (!m_from.isValid() || m_from <= now) && (!m_until.isValid() || now < m_until))
        return m_upcoming;
    if (!m_active) {
        QList<Booking> active;
        active.reserve(m_sourceUpcoming.size());
        for (const Booking &booking : std::as_const(m_sourceUpcoming)) {
            if (booking.isActive())
                active.append(booking);
        }
        const auto byStart = [](const Booking &a, const Booking &b) { return a.start < b.start; };
        // The service sends them in start order already; sorting the records anyway costs a millisecond.
        if (!std::is_sorted(active.cbegin(), active.cend(), byStart))
            std::stable_sort(active.begin(), active.end(), byStart);
        active.squeeze();
        m_active = std::move(active);
    }
    // The same set answers until the earliest end among those kept, and back
    // to the latest end among those left out.
    m_from = QDateTime();
    m_until = QDateTime();
    qsizetype ended = 0;
    for (const Booking &booking : std::as_const(*m_active)) {
        if (booking.end > now) {
            if (!m_until.isValid() || booking.end < m_until)
                m_until = booking.end;
        } else {
            ++ended;
            if (!m_from.isValid() || booking.end > m_from)
                m_from = booking.end;
        }
    }
    ++m_generation;
    if (ended == 0) {
        // Nothing has ended: the sorted list itself, shared rather than copied.
        m_upcoming = *m_active;
    } else {
        QList<Booking> result;
        result.reserve(m_active->size() - ended);
        for (const Booking &booking : std::as_const(*m_active)) {
            if (booking.end > now)
                result.append(booking);
        }
        m_upcoming = std::move(result);
    }
    m_upcomingKnown = true;
    return m_upcoming;
}

std::optional<Booking> SnapshotIndex::next(const QDateTime &now)
{
    const QList<Booking> list = upcoming(now);
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

QList<Booking> SnapshotIndex::today(const QDateTime &now)
{
    const QList<Booking> list = upcoming(now);
    const QDate day = now.toLocalTime().date();
    if (m_todayGeneration == m_generation && m_todayDay == day)
        return m_today;
    // The local day as a span of moments: two comparisons per booking, no zone conversion.
    const QDateTime from = day.startOfDay();
    const QDateTime until = day.addDays(1).startOfDay();
    QList<Booking> result;
    for (const Booking &booking : list) {
        if (booking.start >= until)
            break; // in start order: the rest are later
        if (booking.start >= from)
            result.append(booking);
    }
    m_today = std::move(result);
    m_todayDay = day;
    m_todayGeneration = m_generation;
    return m_today;
}
