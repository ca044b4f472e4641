#pragma once

#include <QByteArray>
#include <QString>

// Files that hold the host's and guests' data: written atomically, readable
// by the owner only (0600 in a 0700 folder), and never leaving a temporary
// copy behind once we know of it.
namespace PrivateFile {

// Whether a write waits until its data is on the disk before it replaces the file.
enum class Flush {
    toDisk,
    // For a file rewritten often: no wait for the disk, so no wake-up of it.
    // The replace is still atomic; only a system crash right after it may
    // leave the file empty on some file systems.
    none,
};

// Replaces `path` with `bytes`. With `createFolder`, a missing folder is made
// (0700); otherwise it must exist. False on any failure, and then the
// previous file, or none, stays as it was.
bool write(const QString &path, const QByteArray &bytes, bool createFolder, Flush flush = Flush::toDisk);

// Deletes the temporary files that a write killed before its rename left
// next to `path` (its name plus "." and six letters or digits).
void removeStale(const QString &path);

// Deletes `path` and its stale temporary files; missing files are fine.
void remove(const QString &path);

} // namespace PrivateFile
