/*
 * Converts the account record and its nested Google state and link entries to and from JSON
 * objects, and hashes them. Required keys go through the plain read helpers and optional ones
 * through the optional helpers. toJson leaves out each member that is none, so a decoded object is
 * written back without keys it lacked. Each qHash combines exactly the fields the defaulted
 * operator== compares, so equal values hash equal.
 */
#include "core/models/Account.h"

#include "core/api/FastDecode.h"

#include "core/models/ModelHash.h"

Account::Google Account::Google::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    QJsonObject storage;
    const QJsonObject &o = JSON::requireObject(value, path, storage);
    Google google;
    // `connected` is required. Both texts may be absent.
    google.connected = JSON::readBool(o, u"connected", path);
    google.email = JSON::readOptionalString(o, u"email", path);
    google.lastError = JSON::readOptionalString(o, u"lastError", path);
    return google;
}

QJsonObject Account::Google::toJson() const
{
    QJsonObject o;
    o.insert(u"connected", connected);
    if (email)
        o.insert(u"email", *email);
    if (lastError)
        o.insert(u"lastError", *lastError);
    return o;
}

Account::Link Account::Link::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    QJsonObject storage;
    const QJsonObject &o = JSON::requireObject(value, path, storage);
    Link link;
    link.title = JSON::readString(o, u"title", path);
    // All three keys are required; `minutes` must be an integer.
    link.minutes = JSON::readInteger(o, u"minutes", path);
    link.url = JSON::readString(o, u"url", path);
    return link;
}

QJsonObject Account::Link::toJson() const
{
    QJsonObject o;
    o.insert(u"title", title);
    o.insert(u"minutes", minutes);
    o.insert(u"url", url);
    return o;
}

Account Account::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    QJsonObject storage;
    const QJsonObject &o = JSON::requireObject(value, path, storage);
    Account account;
    // Only `id` and `email` are required; every other member stays none when its key is missing.
    account.id = JSON::readInteger(o, u"id", path);
    account.email = JSON::readString(o, u"email", path);
    account.name = JSON::readOptionalString(o, u"name", path);
    account.handle = JSON::readOptionalString(o, u"handle", path);
    account.base = JSON::readOptionalString(o, u"base", path);
    account.google = JSON::readOptionalRecord<Google>(o, u"google", path);
    // A missing list stays none, which differs from an empty list: toJson writes [] for the latter
    // and no key for the former.
    account.links = JSON::readOptionalList<Link>(o, u"links", path);
    return account;
}

QJsonObject Account::toJson() const
{
    QJsonObject o;
    o.insert(u"id", id);
    o.insert(u"email", email);
    if (name)
        o.insert(u"name", *name);
    if (handle)
        o.insert(u"handle", *handle);
    if (base)
        o.insert(u"base", *base);
    if (google)
        o.insert(u"google", google->toJson());
    if (links)
        o.insert(u"links", JSON::writeList(*links));
    return o;
}

size_t qHash(const Account::Google &google, size_t seed) noexcept
{
    return ModelHash::combine(seed, google.connected, google.email, google.lastError);
}

size_t qHash(const Account::Link &link, size_t seed) noexcept
{
    return ModelHash::combine(seed, link.title, link.minutes, link.url);
}

size_t qHash(const Account &a, size_t seed) noexcept
{
    return ModelHash::combine(seed, a.id, a.email, a.name, a.handle, a.base, a.google, a.links);
}

// Delegates to FastDecode, which reads the bytes without going through QJsonValue first.
Account Account::decode(const QByteArray &bytes)
{
    return FastDecode::account(bytes);
}
