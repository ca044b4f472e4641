/*
 * Reads and writes an open time strictly, with start and end as dates and an integer score, and
 * hashes all three fields even though identity is the start alone.
 */
#include "core/models/Slot.h"

#include "core/models/ModelHash.h"

Slot Slot::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    QJsonObject storage;
    const QJsonObject &o = JSON::requireObject(value, path, storage);
    Slot slot;
    slot.start = JSON::readDate(o, u"start", path);
    slot.end = JSON::readDate(o, u"end", path);
    slot.score = JSON::readInteger(o, u"score", path);
    return slot;
}

QJsonObject Slot::toJson() const
{
    QJsonObject o;
    o.insert(u"start", JSON::writeDate(start));
    o.insert(u"end", JSON::writeDate(end));
    o.insert(u"score", score);
    return o;
}

size_t qHash(const Slot &slot, size_t seed) noexcept
{
    return ModelHash::combine(seed, slot.start, slot.end, slot.score);
}
