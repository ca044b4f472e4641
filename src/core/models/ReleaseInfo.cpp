/*
 * Reads one release entry: version, size and filename are required, while build, notes and url may
 * be absent. Writing leaves out whichever optional members are absent, so an entry decoded and
 * written again keeps the same known keys.
 */
#include "core/models/ReleaseInfo.h"

ReleaseInfo ReleaseInfo::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    QJsonObject storage;
    const QJsonObject &o = JSON::requireObject(value, path, storage);
    ReleaseInfo info;
    info.version = JSON::readString(o, u"version", path);
    info.build = JSON::readOptionalString(o, u"build", path);
    info.size = JSON::readInteger(o, u"size", path);
    info.filename = JSON::readString(o, u"filename", path);
    info.notes = JSON::readOptionalStringList(o, u"notes", path);
    info.url = JSON::readOptionalString(o, u"url", path);
    return info;
}

QJsonObject ReleaseInfo::toJson() const
{
    QJsonObject o;
    o.insert(u"version", version);
    if (build)
        o.insert(u"build", *build);
    o.insert(u"size", size);
    o.insert(u"filename", filename);
    if (notes)
        o.insert(u"notes", JSON::writeStringList(*notes));
    if (url)
        o.insert(u"url", *url);
    return o;
}
