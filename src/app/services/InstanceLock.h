#pragma once

#include <QLockFile>
#include <QString>

#include <optional>

// Holds the data folder for this process while it lives, so that two
// instances never write the same cache and tracker files. A lock left behind
// by a process that is gone is taken over; a live holder keeps it however old
// the lock is, even when it hangs.
class InstanceLock {
public:
    enum class Outcome {
        held,            // this process holds the folder now
        heldByAnother,   // a live process holds it
        unavailable,     // no lock file can be made there (no such folder, read-only disk, ...)
    };

    explicit InstanceLock(const QString &dataFolder);

    static inline const QString fileName = QStringLiteral("instance.lock");

    // Creates the folder (0700) when missing. Does not wait for a holder.
    Outcome tryLock();
    // The process that holds the folder, when it runs on this computer.
    std::optional<qint64> holder() const;

private:
    QString m_folder;
    QLockFile m_file;
};
