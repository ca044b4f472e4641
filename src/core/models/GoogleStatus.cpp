/*
 * Reads and writes the calendar connection status. Only connected is required; every other member
 * is optional and is written only when present, so decoding then encoding keeps absent keys
 * absent. decode hands a whole byte document to FastDecode instead of going through a QJsonValue
 * first.
 */
#include "core/models/GoogleStatus.h"

#include "core/api/FastDecode.h"

#include "core/models/ModelHash.h"

GoogleStatus GoogleStatus::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    QJsonObject storage;
    const QJsonObject &o = JSON::requireObject(value, path, storage);
    GoogleStatus status;
    status.connected = JSON::readBool(o, u"connected", path);
    status.email = JSON::readOptionalString(o, u"email", path);
    status.connectedAt = JSON::readOptionalString(o, u"connectedAt", path);
    status.lastError = JSON::readOptionalString(o, u"lastError", path);
    status.error = JSON::readOptionalString(o, u"error", path);
    status.calendars = JSON::readOptionalList<CalendarItem>(o, u"calendars", path);
    return status;
}

QJsonObject GoogleStatus::toJson() const
{
    QJsonObject o;
    o.insert(u"connected", connected);
    // Absent optionals are left out rather than written as null, mirroring the readOptional calls
    // in fromJson.
    if (email)
        o.insert(u"email", *email);
    if (connectedAt)
        o.insert(u"connectedAt", *connectedAt);
    if (lastError)
        o.insert(u"lastError", *lastError);
    if (error)
        o.insert(u"error", *error);
    if (calendars)
        o.insert(u"calendars", JSON::writeList(*calendars));
    return o;
}

size_t qHash(const GoogleStatus &s, size_t seed) noexcept
{
    // Optionals hash through ModelHash::one: a missing value contributes 0, while a present one is
    // mixed with 1 first.
    return ModelHash::combine(seed, s.connected, s.email, s.connectedAt, s.lastError, s.error, s.calendars);
}

GoogleStatus GoogleStatus::decode(const QByteArray &bytes)
{
    return FastDecode::googleStatus(bytes);
}
