#include "app/services/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

InstanceLock::InstanceLock(const QString &dataFolder)
    : m_folder(dataFolder)
    , m_file(QDir(dataFolder).filePath(fileName))
{
    // No age makes a lock stale: only a holder that no longer runs.
    m_file.setStaleLockTime(0);
}

InstanceLock::Outcome InstanceLock::tryLock()
{
    if (!QFileInfo::exists(m_folder)) {
        if (!QDir().mkpath(m_folder)
            || !QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return Outcome::unavailable;
    }
    if (m_file.tryLock(0)) {
        // Made with the umask's permissions; private like every file beside it.
        QFile::setPermissions(QDir(m_folder).filePath(fileName), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return Outcome::held;
    }
    return m_file.error() == QLockFile::LockFailedError ? Outcome::heldByAnother : Outcome::unavailable;
}

std::optional<qint64> InstanceLock::holder() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_file.getLockInfo(&pid, &host, &application) || pid <= 0 || host != QSysInfo::machineHostName())
        return std::nullopt;
    return pid;
}
