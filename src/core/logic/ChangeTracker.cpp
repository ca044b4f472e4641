/*
 * Turns each poll's changed bookings into booked and cancelled events and persists what it has
 * learnt. ingest orders the bookings by change time and records their identifiers in the two seen
 * sets. It then sets the cursor to the server time minus the overlap and trims the sets.
 * toFileJson and fromFileJson give the file form, with the cursor as seconds from a fixed 2001
 * reference, and load, save and remove reach the disk through PrivateFile.
 */
#include "core/logic/ChangeTracker.h"

#include "core/logic/PrivateFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

const QDateTime &referenceDate()
{
    // The single instant both cursor conversions measure from, so writing and reading agree.
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

// About 3000 years either way: beyond that no real cursor, and milliseconds
// would no longer survive the trip through a double.
constexpr double maxCursorSeconds = 1e11;

QDateTime changeKey(const Booking &booking)
{
    // A booking without an update time sorts by its start instead.
    return booking.updated().value_or(booking.start);
}

std::optional<SeenIDs> readIDs(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // A missing key or a non-array value makes the whole file unusable, as does any non-string
    // element below.
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QStringList ids;
    ids.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isString())
            return std::nullopt;
        ids.append(element.toString());
    }
    return SeenIDs(ids);
}

} // namespace

ChangeTracker::ChangeTracker(QDateTime cursor) : cursor(std::move(cursor)) {}

QList<ChangeEvent> ChangeTracker::ingest(const QList<Booking> &changes, std::optional<QDateTime> serverTime,
                                         bool prime, const QDateTime &now)
{
    // These are pointers into changes, sorted stably, so bookings with equal change keys keep the
    // service's order and no booking is copied to sort.
    QList<const Booking *> ordered;
    ordered.reserve(changes.size());
    for (const Booking &booking : changes)
        ordered.append(&booking);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Booking *a, const Booking *b) { return changeKey(*a) < changeKey(*b); });

    QList<ChangeEvent> events;
    for (const Booking *booking : std::as_const(ordered)) {
        // Quiet bookings are still recorded in the seen sets, so a later poll does not announce
        // them.
        const bool quiet = prime || (now.isValid() && booking->end < now);
        switch (booking->status.value()) {
        case BookingStatus::pending:
        case BookingStatus::confirmed: {
            // Only the first sighting of an identifier as active produces a booked event.
            const bool isNew = seenActive.insert(booking->id);
            if (isNew && !quiet)
                events.append(ChangeEvent{ChangeEvent::Kind::booked, *booking});
            break;
        }
        case BookingStatus::cancelled: {
            // A cancellation also marks the booking as seen active, so if it is later reported
            // pending or confirmed it is not announced as booked.
            seenActive.insert(booking->id);
            const bool isNew = seenCancelled.insert(booking->id);
            if (isNew && !quiet)
                events.append(ChangeEvent{ChangeEvent::Kind::cancelled, *booking});
            break;
        }
        // Rejected and unknown statuses are neither recorded nor announced.
        case BookingStatus::rejected:
        case BookingStatus::unknown:
            break;
        }
    }

    // Without a server time the cursor stays where it was, so the next poll asks for the same
    // window again.
    if (serverTime)
        cursor = serverTime->addSecs(-overlapSeconds);

    // Trimming runs only once a set exceeds maxSeen and cuts it to keptAfterCut, so it happens
    // rarely rather than on every insert.
    if (seenActive.size() > maxSeen)
        seenActive.keepNewest(keptAfterCut);
    if (seenCancelled.size() > maxSeen)
        seenCancelled.keepNewest(keptAfterCut);
    return events;
}

QByteArray ChangeTracker::toFileJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("seenActive"), QJsonArray::fromStringList(seenActive.ids()));
    object.insert(QStringLiteral("seenCancelled"), QJsonArray::fromStringList(seenCancelled.ids()));
    // The cursor is stored as fractional seconds from the reference: one and a half seconds past
    // 2001-01-01 00:00Z is written as 1.5.
    object.insert(QStringLiteral("cursor"), double(referenceDate().msecsTo(cursor)) / 1000.0);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

ChangeTracker ChangeTracker::fromFileJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A parse error or a top level that is not an object gives a fresh tracker.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return ChangeTracker();
    const QJsonObject object = document.object();

    std::optional<SeenIDs> active = readIDs(object, QStringLiteral("seenActive"));
    std::optional<SeenIDs> cancelled = readIDs(object, QStringLiteral("seenCancelled"));
    const QJsonValue cursorValue = object.value(QStringLiteral("cursor"));
    if (!active || !cancelled || !cursorValue.isDouble())
        return ChangeTracker();
    const double seconds = cursorValue.toDouble();
    // NaN, infinity and values beyond maxCursorSeconds are refused before llround, which could not
    // represent them as integer milliseconds.
    if (!std::isfinite(seconds) || std::fabs(seconds) > maxCursorSeconds)
        return ChangeTracker();
    const QDateTime cursor = referenceDate().addMSecs(std::llround(seconds * 1000.0));
    // addMSecs can still produce an invalid date-time, and that too counts as a fault.
    if (!cursor.isValid())
        return ChangeTracker();

    ChangeTracker tracker(cursor);
    tracker.seenActive = std::move(*active);
    tracker.seenCancelled = std::move(*cancelled);
    return tracker;
}

ChangeTracker ChangeTracker::load(const QString &filePath)
{
    // Leftovers of an interrupted save are cleared before reading, whether or not the file itself
    // exists.
    PrivateFile::removeStale(filePath);
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return ChangeTracker();
    return fromFileJson(file.readAll());
}

bool ChangeTracker::save(const QString &filePath) const
{
    // Rewritten after every poll, so every minute: waiting for the disk each
    // time would wake it (and us) for a cursor. A tracker lost to a crash only
    // costs a priming poll.
    return PrivateFile::write(filePath, toFileJson(), false, PrivateFile::Flush::none);
}

void ChangeTracker::remove(const QString &filePath)
{
    PrivateFile::remove(filePath);
}
