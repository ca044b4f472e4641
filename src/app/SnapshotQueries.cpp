/*
 * Read-only queries over a Snapshot. Event types come from its settings, or an empty list without
 * settings, and slug lookups scan them in order, so the first match wins. allBookings merges
 * history and upcoming by id, and insights computes over that merged list.
 */
#include "app/SnapshotQueries.h"

#include "core/logic/Insights.h"

#include <algorithm>

namespace SnapshotQueries {

QList<EventType> eventTypes(const Snapshot &snapshot)
{
    return snapshot.settings ? snapshot.settings->eventTypes : QList<EventType>();
}

QList<EventType> activeTypes(const Snapshot &snapshot)
{
    QList<EventType> result;
    for (const EventType &type : eventTypes(snapshot)) {
        if (type.isActive)
            result.append(type);
    }
    return result;
}

QList<Booking> allBookings(const Snapshot &snapshot)
{
    QList<Booking> merged;
    QHash<QString, qsizetype> index;
    // index maps an id to its position in merged, so a repeated id replaces the earlier booking in
    // place; upcoming enters after history, so it wins while keeping history's position.
    const auto enter = [&](const Booking &booking) {
        const auto found = index.constFind(booking.id);
        if (found != index.constEnd()) {
            merged[*found] = booking;
        } else {
            index.insert(booking.id, merged.size());
            merged.append(booking);
        }
    };
    for (const Booking &booking : snapshot.history)
        enter(booking);
    for (const Booking &booking : snapshot.upcoming)
        enter(booking);
    // Stable, so bookings with equal starts keep their entry order.
    std::stable_sort(merged.begin(), merged.end(), [](const Booking &a, const Booking &b) { return a.start > b.start; });
    return merged;
}

bool googleConnected(const Snapshot &snapshot)
{
    // The snapshot's own google entry takes precedence over the account's, even when it reports
    // not connected.
    if (snapshot.google)
        return snapshot.google->connected;
    if (snapshot.account && snapshot.account->google)
        return snapshot.account->google->connected;
    return false;
}

std::optional<EventType> type(const Snapshot &snapshot, const QString &slug)
{
    for (const EventType &type : eventTypes(snapshot)) {
        if (type.slug == slug)
            return type;
    }
    return std::nullopt;
}

QString typeTitle(const Snapshot &snapshot, const QString &slug)
{
    const std::optional<EventType> found = type(snapshot, slug);
    return found ? found->title : QStringLiteral("Meeting");
}

QString color(const Snapshot &snapshot, const QString &slug)
{
    const std::optional<EventType> found = type(snapshot, slug);
    return found ? found->colorHex : QStringLiteral("#8E8E93");
}

QHash<QString, QString> typeTitles(const Snapshot &snapshot)
{
    QHash<QString, QString> titles;
    for (const EventType &type : eventTypes(snapshot)) {
        if (!titles.contains(type.slug))
            titles.insert(type.slug, type.title);
    }
    return titles;
}

Insights insights(const Snapshot &snapshot, const QDateTime &now)
{
    return Insights::compute(allBookings(snapshot), now, 12, Insights::Calendar::current());
}

} // namespace SnapshotQueries
