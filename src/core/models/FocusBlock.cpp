/*
 * Decodes a FocusBlock strictly from a JSON object, every key required, writes every field back
 * under the same keys, and hashes all four fields so that equal blocks hash equal.
 */
#include "core/models/FocusBlock.h"

#include "core/models/ModelHash.h"

FocusBlock FocusBlock::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    QJsonObject storage;
    const QJsonObject &o = JSON::requireObject(value, path, storage);
    FocusBlock block;
    block.id = JSON::readString(o, u"id", path);
    block.weekday = JSON::readInteger(o, u"weekday", path);
    block.range = JSON::readRecord<TimeRange>(o, u"range", path);
    block.label = JSON::readString(o, u"label", path);
    return block;
}

QJsonObject FocusBlock::toJson() const
{
    QJsonObject o;
    o.insert(u"id", id);
    o.insert(u"weekday", weekday);
    o.insert(u"range", range.toJson());
    o.insert(u"label", label);
    return o;
}

size_t qHash(const FocusBlock &block, size_t seed) noexcept
{
    // Field order matters here: combine mixes the values one after another, so swapping two fields
    // gives a different hash.
    return ModelHash::combine(seed, block.id, block.weekday, block.range, block.label);
}
