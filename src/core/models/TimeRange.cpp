/*
 * Reads and writes a time range as a JSON object with integer start and end fields, and hashes
 * both fields so that equal ranges hash alike.
 */
#include "core/models/TimeRange.h"

#include "core/models/ModelHash.h"

TimeRange TimeRange::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    QJsonObject storage;
    const QJsonObject &o = JSON::requireObject(value, path, storage);
    return TimeRange(JSON::readInteger(o, u"start", path), JSON::readInteger(o, u"end", path));
}

QJsonObject TimeRange::toJson() const
{
    QJsonObject o;
    o.insert(u"start", start);
    o.insert(u"end", end);
    return o;
}

size_t qHash(const TimeRange &range, size_t seed) noexcept
{
    return ModelHash::combine(seed, range.start, range.end);
}
