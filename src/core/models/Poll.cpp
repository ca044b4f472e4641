/*
 * Decodes a poll and its time options strictly, every key required, and writes every key back.
 * Start times pass through JSON's date reader and writer in both directions. The poll's hash takes
 * in its options list, which relies on the Option overload declared beside it.
 */
#include "core/models/Poll.h"

#include "core/models/ModelHash.h"

Poll::Option Poll::Option::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    QJsonObject storage;
    const QJsonObject &o = JSON::requireObject(value, path, storage);
    Option option;
    option.start = JSON::readDate(o, u"start", path);
    option.votes = JSON::readInteger(o, u"votes", path);
    return option;
}

QJsonObject Poll::Option::toJson() const
{
    QJsonObject o;
    // writeDate is the counterpart of the readDate call in Option::fromJson, keeping both
    // directions in one date form.
    o.insert(u"start", JSON::writeDate(start));
    o.insert(u"votes", votes);
    return o;
}

Poll Poll::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    QJsonObject storage;
    const QJsonObject &o = JSON::requireObject(value, path, storage);
    Poll poll;
    poll.id = JSON::readString(o, u"id", path);
    poll.title = JSON::readString(o, u"title", path);
    poll.minutes = JSON::readInteger(o, u"minutes", path);
    poll.booked = JSON::readBool(o, u"booked", path);
    poll.voters = JSON::readStringList(o, u"voters", path);
    poll.options = JSON::readList<Option>(o, u"options", path);
    return poll;
}

QJsonObject Poll::toJson() const
{
    QJsonObject o;
    o.insert(u"id", id);
    o.insert(u"title", title);
    o.insert(u"minutes", minutes);
    o.insert(u"booked", booked);
    o.insert(u"voters", JSON::writeStringList(voters));
    o.insert(u"options", JSON::writeList(options));
    return o;
}

size_t qHash(const Poll::Option &option, size_t seed) noexcept
{
    return ModelHash::combine(seed, option.start, option.votes);
}

size_t qHash(const Poll &poll, size_t seed) noexcept
{
    // Field order follows toJson; votes and voters are both included, so a new vote changes the
    // hash.
    return ModelHash::combine(seed, poll.id, poll.title, poll.minutes, poll.booked, poll.voters, poll.options);
}
