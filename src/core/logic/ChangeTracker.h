#pragma once

#include "core/api/ISODate.h"
#include "core/api/JSON.h"
#include "core/logic/ChangeEvent.h"
#include "core/logic/SeenIDs.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Remembers which bookings were already announced, so each one is announced
// at most once as booked and once as cancelled, and where the next poll starts.
struct ChangeTracker {
    SeenIDs seenActive;
    SeenIDs seenCancelled;
    QDateTime cursor;

    // Past this size a seen set shrinks to its `keptAfterCut` most recently
    // seen identifiers: a booking just announced must stay known, or the next
    // poll's overlap announces it again.
    static constexpr qsizetype maxSeen = 5000;
    static constexpr qsizetype keptAfterCut = 2000;
    // The next poll overlaps the last one by this much, so nothing changed
    // right at the service's time slips between two polls.
    static constexpr qint64 overlapSeconds = 5;

    explicit ChangeTracker(QDateTime cursor = ISO::distantPast());

    // Learns one answer of the service and gives the events to announce, in
    // the order the bookings changed. With `prime` it learns without events.
    // A booking that ended before `now` (when given) is learnt without an
    // event: a change to it is no news, and one older than the first poll's
    // window would otherwise read as a new booking or a new cancellation.
    QList<ChangeEvent> ingest(const QList<Booking> &changes, std::optional<QDateTime> serverTime, bool prime,
                              const QDateTime &now = {});

    // The tracker file: {"seenActive": [...], "seenCancelled": [...], "cursor": seconds since 2001-01-01Z},
    // identifiers written oldest first so a restart keeps their order.
    QByteArray toFileJson() const;
    // Any fault in the bytes gives a new tracker at the distant past.
    static ChangeTracker fromFileJson(const QByteArray &bytes);

    // A missing or unreadable file gives a new tracker at the distant past.
    // Deletes what an interrupted save left behind.
    static ChangeTracker load(const QString &filePath);
    // Atomic replace, file mode 0600; the folder must exist already.
    bool save(const QString &filePath) const;
    // Deletes the file and what an interrupted save left behind.
    static void remove(const QString &filePath);

    bool operator==(const ChangeTracker &) const = default;
};
