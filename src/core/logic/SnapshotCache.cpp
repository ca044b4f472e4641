#include "core/logic/SnapshotCache.h"

#include "core/api/JSON.h"
#include "core/logic/PrivateFile.h"

#include <QDir>
#include <QFile>

SnapshotCache::SnapshotCache(QString folder) : m_folder(std::move(folder)) {}

QString SnapshotCache::filePath() const
{
    return QDir(m_folder).filePath(QString::fromLatin1(fileName));
}

std::optional<Snapshot> SnapshotCache::load() const
{
    PrivateFile::removeStale(filePath());
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    try {
        return JSON::decode<Snapshot>(bytes);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<FastDecode::SnapshotParts> SnapshotCache::loadWithoutHistory() const
{
    PrivateFile::removeStale(filePath());
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    try {
        return FastDecode::snapshotWithoutHistory(bytes);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool SnapshotCache::save(const Snapshot &snapshot) const
{
    return PrivateFile::write(filePath(), JSON::encode(snapshot.toJson()), true);
}

void SnapshotCache::clear() const
{
    PrivateFile::remove(filePath());
}
