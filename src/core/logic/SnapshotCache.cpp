#include "core/logic/SnapshotCache.h"

#include "core/api/JSON.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

SnapshotCache::SnapshotCache(QString folder) : m_folder(std::move(folder)) {}

QString SnapshotCache::filePath() const
{
    return QDir(m_folder).filePath(QString::fromLatin1(fileName));
}

std::optional<Snapshot> SnapshotCache::load() const
{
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

bool SnapshotCache::save(const Snapshot &snapshot) const
{
    QDir dir(m_folder);
    if (!dir.exists()) {
        if (!QDir().mkpath(m_folder))
            return false;
        if (!QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                 | QFileDevice::ExeOwner))
            return false;
    }

    const QByteArray bytes = JSON::encode(snapshot.toJson());
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set on the temporary file, so the data is never readable by others.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void SnapshotCache::clear() const
{
    QFile::remove(filePath());
}
