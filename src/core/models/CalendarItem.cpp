/*
 * Converts a calendar entry to and from a JSON object and hashes it over the fields equality
 * compares.
 */
#include "core/models/CalendarItem.h"

#include "core/models/ModelHash.h"

CalendarItem CalendarItem::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    QJsonObject storage;
    const QJsonObject &o = JSON::requireObject(value, path, storage);
    CalendarItem item;
    // `id`, `primary` and `writable` are required; the title and colour may be absent.
    item.id = JSON::readString(o, u"id", path);
    item.title = JSON::readOptionalString(o, u"title", path);
    item.primary = JSON::readBool(o, u"primary", path);
    item.writable = JSON::readBool(o, u"writable", path);
    item.color = JSON::readOptionalString(o, u"color", path);
    return item;
}

QJsonObject CalendarItem::toJson() const
{
    QJsonObject o;
    o.insert(u"id", id);
    // Absent texts are left out rather than written as empty, so they read back as none.
    if (title)
        o.insert(u"title", *title);
    o.insert(u"primary", primary);
    o.insert(u"writable", writable);
    if (color)
        o.insert(u"color", *color);
    return o;
}

size_t qHash(const CalendarItem &item, size_t seed) noexcept
{
    return ModelHash::combine(seed, item.id, item.title, item.primary, item.writable, item.color);
}
