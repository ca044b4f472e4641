#pragma once

#include "core/models/Snapshot.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct Insights;

// What the views read from a snapshot, at a given moment.
namespace SnapshotQueries {

QList<EventType> eventTypes(const Snapshot &snapshot);
QList<EventType> activeTypes(const Snapshot &snapshot);
// History and upcoming merged by id (upcoming wins), latest start first.
QList<Booking> allBookings(const Snapshot &snapshot);
bool googleConnected(const Snapshot &snapshot);
// The first event type with this slug.
std::optional<EventType> type(const Snapshot &snapshot, const QString &slug);
// "Meeting" for a slug that names no event type.
QString typeTitle(const Snapshot &snapshot, const QString &slug);
// The type's colour as hex text; "#8E8E93" for a slug that names no event type.
QString color(const Snapshot &snapshot, const QString &slug);
// Slug to title; the first type wins for a repeated slug.
QHash<QString, QString> typeTitles(const Snapshot &snapshot);
// Twelve weeks up to now over every booking, in the current calendar.
Insights insights(const Snapshot &snapshot, const QDateTime &now);

} // namespace SnapshotQueries
