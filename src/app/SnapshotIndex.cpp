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

BookingSelection SnapshotIndex::upcoming(const QDateTime &now)
{
    if (m_upcomingKnown && (!m_from.isValid() || m_from <= now) && (!m_until.isValid() || now < m_until))
        return m_upcoming;
    if (!m_active) {
        QList<qsizetype> active;
        active.reserve(m_sourceUpcoming.size());
        for (qsizetype i = 0; i < m_sourceUpcoming.size(); ++i) {
            if (m_sourceUpcoming.at(i).isActive())
                active.append(i);
        }
        const auto byStart = [this](qsizetype a, qsizetype b) {
            return m_sourceUpcoming.at(a).start < m_sourceUpcoming.at(b).start;
        };
        // The service sends them in start order already.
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
    for (qsizetype i : std::as_const(*m_active)) {
        const QDateTime &end = m_sourceUpcoming.at(i).end;
        if (end > now) {
            if (!m_until.isValid() || end < m_until)
                m_until = end;
        } else {
            ++ended;
            if (!m_from.isValid() || end > m_from)
                m_from = end;
        }
    }
    ++m_generation;
    if (ended == 0) {
        // Nothing has ended: the sorted positions themselves, shared rather than copied.
        m_upcoming = BookingSelection(m_sourceUpcoming, *m_active);
    } else {
        QList<qsizetype> kept;
        kept.reserve(m_active->size() - ended);
        for (qsizetype i : std::as_const(*m_active)) {
            if (m_sourceUpcoming.at(i).end > now)
                kept.append(i);
        }
        m_upcoming = BookingSelection(m_sourceUpcoming, std::move(kept));
    }
    m_upcomingKnown = true;
    return m_upcoming;
}

std::optional<Booking> SnapshotIndex::next(const QDateTime &now)
{
    const BookingSelection list = upcoming(now);
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

BookingSelection SnapshotIndex::today(const QDateTime &now)
{
    const BookingSelection list = upcoming(now);
    const QDate day = now.toLocalTime().date();
    if (m_todayGeneration == m_generation && m_todayDay == day)
        return m_today;
    // The local day as a span of moments: two comparisons per booking, no zone conversion.
    const QDateTime from = day.startOfDay();
    const QDateTime until = day.addDays(1).startOfDay();
    // In start order, today's bookings are one run of the list.
    qsizetype first = 0;
    while (first < list.size() && list.at(first).start < from)
        ++first;
    qsizetype last = first;
    while (last < list.size() && list.at(last).start < until)
        ++last;
    m_today = list.mid(first, last - first);
    m_todayDay = day;
    m_todayGeneration = m_generation;
    return m_today;
}
