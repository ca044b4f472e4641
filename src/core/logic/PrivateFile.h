#pragma once

#include <QByteArray>
#include <QString>

// Files that hold the host's and guests' data: written atomically, readable
// by the owner only (0600 in a 0700 folder), and never leaving a temporary
// copy behind once we know of it.
namespace PrivateFile {

// Replaces `path` with `bytes`. With `createFolder`, a missing folder is made
// (0700); otherwise it must exist. False on any failure, and then the
// previous file, or none, stays as it was.
bool write(const QString &path, const QByteArray &bytes, bool createFolder);

// Deletes the temporary files that a write killed before its rename left
// next to `path` (its name plus "." and six letters or digits).
void removeStale(const QString &path);

// Deletes `path` and its stale temporary files; missing files are fine.
void remove(const QString &path);

} // namespace PrivateFile
