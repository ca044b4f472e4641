#pragma once

#include "core/models/Snapshot.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <optional>

// The lists views read from one snapshot, worked out once: the merged
// bookings and the active upcoming ones in start order. What depends on the
// moment (ended or not, today) is a cheap check at read time, and its answer
// is kept only for as long as no booking's end lies between two reads.
class SnapshotIndex {
public:
    explicit SnapshotIndex(const Snapshot &snapshot);
    // The snapshot's history changed alone: the upcoming lists stay as they are.
    void setHistory(const QList<Booking> &history);

    // History and upcoming merged by id (upcoming wins), latest start first.
    const QList<Booking> &allBookings();
    // Active bookings that end after `now`, earliest start first (stable).
    QList<Booking> upcoming(const QDateTime &now);
    std::optional<Booking> next(const QDateTime &now);
    // The upcoming bookings that start on the local day of `now`.
    QList<Booking> today(const QDateTime &now);

private:
    QList<Booking> m_history;
    QList<Booking> m_sourceUpcoming;
    std::optional<QList<Booking>> m_all;
    std::optional<QList<Booking>> m_active;

    QList<Booking> m_upcoming;
    bool m_upcomingKnown = false;
    qint64 m_generation = 0;
    // The upcoming list holds for every moment in [m_from, m_until).
    QDateTime m_from;
    QDateTime m_until;

    QList<Booking> m_today;
    qint64 m_todayGeneration = -1;
    QDate m_todayDay;
};
