/*
 * Decodes the open-times answer strictly: type, mode and slots are required, while link is
 * optional and written only when present. Each slot goes through Slot's own reading and writing.
 */
#include "core/models/SlotList.h"

SlotList SlotList::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    QJsonObject storage;
    const QJsonObject &o = JSON::requireObject(value, path, storage);
    SlotList list;
    list.type = JSON::readString(o, u"type", path);
    list.mode = JSON::readString(o, u"mode", path);
    list.link = JSON::readOptionalString(o, u"link", path);
    list.slots = JSON::readList<Slot>(o, u"slots", path);
    return list;
}

QJsonObject SlotList::toJson() const
{
    QJsonObject o;
    o.insert(u"type", type);
    o.insert(u"mode", mode);
    if (link)
        o.insert(u"link", *link);
    o.insert(u"slots", JSON::writeList(slots));
    return o;
}
