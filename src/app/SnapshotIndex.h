#pragma once

#include "app/BookingSelection.h"
#include "core/models/Snapshot.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <optional>

// The lists views read from one snapshot, worked out once: the merged
// bookings and the active upcoming ones in start order. What depends on the
// moment (ended or not, today) is a cheap check at read time, and its answer
// is kept only for as long as no booking's end lies between two reads. The
// upcoming lists are positions in the snapshot's own list, which it shares.
class SnapshotIndex {
public:
    explicit SnapshotIndex(const Snapshot &snapshot);
    // The snapshot's history changed alone: the upcoming lists stay as they are.
    void setHistory(const QList<Booking> &history);

    // History and upcoming merged by id (upcoming wins), latest start first.
    const QList<Booking> &allBookings();
    // Active bookings that end after `now`, earliest start first (stable).
    BookingSelection upcoming(const QDateTime &now);
    std::optional<Booking> next(const QDateTime &now);
    // The upcoming bookings that start on the local day of `now`.
    BookingSelection today(const QDateTime &now);

private:
    QList<Booking> m_history;
    QList<Booking> m_sourceUpcoming;
    std::optional<QList<Booking>> m_all;
    // Positions in m_sourceUpcoming of the active ones, in start order.
    std::optional<QList<qsizetype>> m_active;

    BookingSelection m_upcoming;
    bool m_upcomingKnown = false;
    qint64 m_generation = 0;
    // The upcoming list holds for every moment in [m_from, m_until).
    QDateTime m_from;
    QDateTime m_until;

    BookingSelection m_today;
    qint64 m_todayGeneration = -1;
    QDate m_todayDay;
};
