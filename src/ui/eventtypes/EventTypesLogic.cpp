/*
 * Pure list operations behind the event types page: creating and duplicating types, deleting,
 * choosing the selection afterwards, drag reordering and merging one editor's changes into the
 * draft list. Each function works on a list passed in, so the view can run it inside the model's
 * edit of the draft and against that exact list. New slugs are kept distinct by checking them
 * against every slug already taken.
 */
#include "ui/eventtypes/EventTypesLogic.h"

#include "core/logic/Palette.h"
#include "core/logic/Slug.h"

#include <QSet>

#include <algorithm>

namespace {

// Every slug in use, with duplicates collapsed, for Slug::unique to avoid.
QSet<QString> slugs(const QList<EventType> &types)
{
    QSet<QString> taken;
    for (const EventType &t : types)
        taken.insert(t.slug);
    return taken;
}

} // namespace

namespace EventTypesLogic {

EventType newType(const QList<EventType> &types, const QString &id)
{
    EventType t;
    t.id = id;
    // The base is "meeting", made unique against all present slugs. The colour cycles through the
    // palette by the current count: with three types, the fourth gets index 3 modulo the palette
    // size.
    t.slug = Slug::unique(QStringLiteral("meeting"), slugs(types));
    t.title = QStringLiteral("New Meeting");
    t.minutes = 30;
    t.bufferBefore = 5;
    t.bufferAfter = 5;
    t.colorHex = Palette::colors.at(int(types.size() % Palette::colors.size()));
    t.isActive = true;
    t.location = MeetingLocation::meet;
    return t;
}

EventType duplicate(const EventType &source, const QList<EventType> &types, const QString &id)
{
    EventType copy = source;
    copy.id = id;
    copy.title = source.title + QStringLiteral(" copy");
    // The source's own slug is in the taken set, so the copy's slug is derived from it but checked
    // against it too.
    copy.slug = Slug::unique(source.slug, slugs(types));
    return copy;
}

bool canDelete(const QList<EventType> &types)
{
    // Two or more are needed, so a deletion still leaves one type.
    return types.size() >= 2;
}

void remove(QList<EventType> &types, const QString &id)
{
    types.removeIf([&id](const EventType &t) { return t.id == id; });
}

std::optional<QString> selectionAfterDelete(const QList<EventType> &remaining, const QString &deletedId)
{
    // The id check also covers a list that still holds the deleted type; with nothing else left
    // the result is empty.
    for (const EventType &t : remaining) {
        if (t.id != deletedId)
            return t.id;
    }
    return std::nullopt;
}

std::optional<QString> selectFirst(const std::optional<QString> &selection, const QList<EventType> &types)
{
    if (selection || types.isEmpty())
        return selection;
    return types.first().id;
}

void move(QList<EventType> &types, const QList<int> &sources, int destination)
{
    QList<int> rows;
    for (int row : sources) {
        if (row >= 0 && row < types.size() && !rows.contains(row))
            rows.append(row);
    }
    // Rows are bounds-checked, deduplicated and sorted, so the moved entries keep their list
    // order. Example: [A,B,C,D,E] with sources {3,1} and destination 2 gives moved [B,D] and rest
    // [A,C,E]. insertAt counts only A, so it is 1, and the result is [A,B,D,C,E].
    std::sort(rows.begin(), rows.end());
    destination = std::clamp(destination, 0, int(types.size()));
    QList<EventType> moved;
    QList<EventType> rest;
    int insertAt = 0;
    for (int i = 0; i < types.size(); ++i) {
        if (rows.contains(i)) {
            moved.append(types.at(i));
        } else {
            if (i < destination)
                ++insertAt;
            rest.append(types.at(i));
        }
    }
    for (int i = 0; i < moved.size(); ++i)
        rest.insert(insertAt + i, moved.at(i));
    types = rest;
}

void applyEdit(QList<EventType> &types, const EventType &before, const EventType &after)
{
    for (EventType &t : types) {
        if (t.id != after.id)
            continue;
        // A field is copied only when the editor changed it between before and after. Fields that
        // changed in the list since before was taken keep their list values.
        const auto take = [&](auto member) {
            if (before.*member != after.*member)
                t.*member = after.*member;
        };
        take(&EventType::slug);
        take(&EventType::title);
        take(&EventType::minutes);
        take(&EventType::bufferBefore);
        take(&EventType::bufferAfter);
        take(&EventType::colorHex);
        take(&EventType::isActive);
        take(&EventType::description);
        take(&EventType::location);
        take(&EventType::locationDetail);
        take(&EventType::questions);
        // Only the first entry with the id is touched.
        return;
    }
}

std::optional<EventType> find(const QList<EventType> &types, const std::optional<QString> &id)
{
    if (!id)
        return std::nullopt;
    for (const EventType &t : types) {
        if (t.id == *id)
            return t;
    }
    return std::nullopt;
}

} // namespace EventTypesLogic
