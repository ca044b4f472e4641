#pragma once

#include "core/models/EventType.h"

#include <QList>
#include <QString>

#include <optional>

// The list operations of the event types page, on the draft's list of types.
namespace EventTypesLogic {

// A fresh "New Meeting" with a free "meeting" slug and the palette colour at (count modulo 9).
EventType newType(const QList<EventType> &types, const QString &id);
// A copy of `source` under a new id, " copy" after its title and the next free slug.
EventType duplicate(const EventType &source, const QList<EventType> &types, const QString &id);

// The last type can never go.
bool canDelete(const QList<EventType> &types);
// Removes every entry with that id; the rest keep their order.
void remove(QList<EventType> &types, const QString &id);
// The first remaining type other than the deleted one; none when nothing remains.
std::optional<QString> selectionAfterDelete(const QList<EventType> &remaining, const QString &deletedId);
// Keeps any selection, even a stale one; else the first type.
std::optional<QString> selectFirst(const std::optional<QString> &selection, const QList<EventType> &types);

// Moves the entries at `sources` before the entry that stood at `destination`
// (the end when it equals the count), keeping their relative order.
void move(QList<EventType> &types, const QList<int> &sources, int destination);
// Makes the fields that differ from `before` to `after` on the first entry
// with `after`'s id, and no other: what the list has newer elsewhere stays.
// No entry, no change.
void applyEdit(QList<EventType> &types, const EventType &before, const EventType &after);

std::optional<EventType> find(const QList<EventType> &types, const std::optional<QString> &id);

} // namespace EventTypesLogic
