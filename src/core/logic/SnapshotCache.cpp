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

namespace {

// The file's document read by `decode`; none when it is missing or unreadable.
template <class Decode>
auto readWith(const QString &path, Decode decode) -> std::optional<decltype(decode(QByteArray()))>
{
    PrivateFile::removeStale(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        return decode(file.readAll());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<Snapshot> SnapshotCache::load() const
{
    return readWith(filePath(), [](const QByteArray &bytes) { return JSON::decode<Snapshot>(bytes); });
}

std::optional<FastDecode::SnapshotParts> SnapshotCache::loadWithoutHistory() const
{
    return readWith(filePath(), [](const QByteArray &bytes) { return FastDecode::snapshotWithoutHistory(bytes); });
}

bool SnapshotCache::save(const Snapshot &snapshot) const
{
    return PrivateFile::write(filePath(), JSON::encode(snapshot.toJson()), true);
}

void SnapshotCache::clear() const
{
    PrivateFile::remove(filePath());
}
