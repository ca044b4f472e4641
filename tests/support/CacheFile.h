#pragma once

#include "core/api/JSON.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The cache file as plain JSON, for what the snapshot reader would refuse.
namespace CacheFile {

inline QJsonObject read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The past booking at `index` gets a start no reader takes, written back as
// the cache writes (keys sorted, compact).
inline bool spoilPastBooking(const QString &path, qsizetype index)
{
    QJsonObject document = read(path);
    QJsonArray history = document.value(u"history").toArray();
    if (index >= history.size())
        return false;
    QJsonObject booking = history.at(index).toObject();
    booking.insert(u"start", QStringLiteral("garbage"));
    history.replace(index, booking);
    document.insert(u"history", history);
    QFile file(path);
    const QByteArray bytes = JSON::encode(document);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The identifiers of the bookings listed under `key` ("upcoming", "history").
inline QStringList ids(const QString &path, QStringView key)
{
    QStringList ids;
    for (const QJsonValue booking : read(path).value(key).toArray())
        ids.append(booking.toObject().value(u"id").toString());
    return ids;
}

} // namespace CacheFile
