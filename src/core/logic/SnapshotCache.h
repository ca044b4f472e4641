#pragma once

#include "core/api/FastDecode.h"
#include "core/models/Snapshot.h"

#include <QString>

#include <optional>

// Reads, writes and deletes the snapshot cache file "cache-v2.json" in one folder.
class SnapshotCache {
public:
    static constexpr const char *fileName = "cache-v2.json";

    explicit SnapshotCache(QString folder);

    QString folder() const { return m_folder; }
    QString filePath() const;

    // The cached snapshot; nothing when the file is missing, unreadable or does
    // not decode. Deletes what an interrupted save left behind.
    std::optional<Snapshot> load() const;
    // The same, with the history left as text for FastDecode::history: what a
    // first frame shows is there sooner. Nothing when the rest does not decode.
    std::optional<FastDecode::SnapshotParts> loadWithoutHistory() const;
    // Creates the folder (0700) when missing and replaces the file atomically
    // (0600): it holds guests' names and addresses. False on any failure, and
    // then the previous file, or none, stays as it was.
    bool save(const Snapshot &snapshot) const;
    // The same with `historyText`, a history array as an earlier file held it,
    // in place of the snapshot's history: what could not be read is kept as it stands.
    bool save(const Snapshot &snapshot, const QByteArray &historyText) const;
    // Deletes the file and what an interrupted save left behind; a missing file is fine.
    void clear() const;

private:
    QString m_folder;
};
