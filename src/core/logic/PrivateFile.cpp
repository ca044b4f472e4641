#include "core/logic/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cstdio>

namespace PrivateFile {

namespace {

// The same temporary name as QSaveFile's, so removeStale finds both.
bool writeWithoutFlush(const QString &path, const QByteArray &bytes)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    // Created 0600, so the data is never readable by others.
    if (!file.open())
        return false;
    // The buffer's flush reports a short write (a full disk).
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    file.close();
    if (file.error() != QFileDevice::NoError)
        return false;
    // rename(2) replaces atomically; QFile::rename will not replace.
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}

} // namespace

bool write(const QString &path, const QByteArray &bytes, bool createFolder, Flush flush)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (createFolder && !QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            return false;
        if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return false;
    }

    if (flush == Flush::none)
        return writeWithoutFlush(path, bytes);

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
