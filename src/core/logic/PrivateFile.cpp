#include "core/logic/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace PrivateFile {

bool write(const QString &path, const QByteArray &bytes, bool createFolder)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (createFolder && !QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            return false;
        if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return false;
    }

    QSaveFile file(path);
    // Unbuffered, so a short write (a full disk) shows in write()'s count instead of
    // vanishing in the flush at commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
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

void removeStale(const QString &path)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    // QSaveFile's temporary name: the file's own name, ".", six random characters.
    const QRegularExpression temporary(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(info.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    const QStringList candidates =
        folder.entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : candidates) {
        if (temporary.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
    }
}

void remove(const QString &path)
{
    QFile::remove(path);
    removeStale(path);
}

} // namespace PrivateFile
