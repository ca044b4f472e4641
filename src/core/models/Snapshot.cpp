/*
 * Reads and writes a saved snapshot of the client's state. Account, settings and google status are
 * optional records; the booking and poll lists and savedAt are required. decode reads whole
 * documents through FastDecode.
 */
#include "core/models/Snapshot.h"

#include "core/api/FastDecode.h"
#include "core/api/ISODate.h"

// savedAt starts at ISO's distant past, so a default snapshot carries the earliest possible save
// time.
Snapshot::Snapshot() : savedAt(ISO::distantPast()) {}

Snapshot Snapshot::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    QJsonObject storage;
    const QJsonObject &o = JSON::requireObject(value, path, storage);
    Snapshot s;
    s.account = JSON::readOptionalRecord<Account>(o, u"account", path);
    s.settings = JSON::readOptionalRecord<HostSettings>(o, u"settings", path);
    s.upcoming = JSON::readList<Booking>(o, u"upcoming", path);
    s.history = JSON::readList<Booking>(o, u"history", path);
    s.polls = JSON::readList<Poll>(o, u"polls", path);
    s.google = JSON::readOptionalRecord<GoogleStatus>(o, u"google", path);
    s.savedAt = JSON::readDate(o, u"savedAt", path);
    return s;
}

QJsonObject Snapshot::toJson() const
{
    QJsonObject o;
    if (account)
        o.insert(u"account", account->toJson());
    // Settings encode by merging into their source document, so keys HostSettings does not know
    // survive a save.
    if (settings)
        o.insert(u"settings", settings->toJson());
    o.insert(u"upcoming", JSON::writeList(upcoming));
    o.insert(u"history", JSON::writeList(history));
    o.insert(u"polls", JSON::writeList(polls));
    if (google)
        o.insert(u"google", google->toJson());
    o.insert(u"savedAt", JSON::writeDate(savedAt));
    return o;
}

Snapshot Snapshot::decode(const QByteArray &bytes)
{
    return FastDecode::snapshot(bytes);
}
