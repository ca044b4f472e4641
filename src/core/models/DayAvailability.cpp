/*
 * Converts one weekday's availability to and from a JSON object and hashes it over the weekday and
 * its ranges.
 */
#include "core/models/DayAvailability.h"

#include "core/models/ModelHash.h"

DayAvailability DayAvailability::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    QJsonObject storage;
    const QJsonObject &o = JSON::requireObject(value, path, storage);
    DayAvailability day;
    day.weekday = JSON::readInteger(o, u"weekday", path);
    // `ranges` is required; an empty array is allowed and gives an empty list.
    day.ranges = JSON::readList<TimeRange>(o, u"ranges", path);
    return day;
}

QJsonObject DayAvailability::toJson() const
{
    QJsonObject o;
    o.insert(u"weekday", weekday);
    o.insert(u"ranges", JSON::writeList(ranges));
    return o;
}

size_t qHash(const DayAvailability &day, size_t seed) noexcept
{
    return ModelHash::combine(seed, day.weekday, day.ranges);
}
