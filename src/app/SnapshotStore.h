#pragma once

#include "core/logic/SnapshotCache.h"
#include "core/models/Snapshot.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <future>
#include <memory>
#include <optional>

// The snapshot cache of the running application. The file is read in two
// steps: everything but the history first, the history (most of the file)
// only once something needs it. Until it is in, a write would drop it, so
// writes are held; at quit or sign-in a held write goes out with the file's
// history as it stands. A history that does not decode is carried into every
// write until the service's own replaces it: no write loses a booking.
class SnapshotStore : public QObject {
    Q_OBJECT

public:
    // The history's step: its bookings, or the text of a history that did not
    // decode. Neither: the file changed before the history was read.
    struct HistoryRead {
        std::optional<QList<Booking>> bookings;
        QByteArray unreadable;
    };
    using HistoryFuture = QFuture<HistoryRead>;

    // A load begun on another thread: the snapshot without its history first.
    struct Load {
        std::shared_future<std::optional<Snapshot>> snapshot;
        // Suspended: the history stays in the file until it is wanted.
        HistoryFuture history;
        // The decoding thread; the last copy to go lets go of a history
        // nobody asked for, then waits for the thread. It must go before the
        // application object: a suspended history waits in Qt's thread pool.
        std::shared_ptr<void> worker;
    };
    // Starts reading the cache of `folder` on a thread of its own.
    static Load loadInBackground(const QString &folder);

    // `current` gives the snapshot a write puts on disk.
    SnapshotStore(QString folder, std::function<const Snapshot &()> current, QObject *parent = nullptr);

    QString filePath() const { return m_file.filePath(); }

    // The file read here and now, in the same two steps; a history that does
    // not decode is left out of the snapshot and kept for the writes.
    std::optional<Snapshot> load();
    // `snapshot` came from a load without its history, which `history` brings:
    // one read already joins it here, one still to come holds the writes.
    void follow(Snapshot &snapshot, const HistoryFuture &history);
    // Past bookings are being read: the history's step begins if it has not.
    void wantHistory() const;
    // The file's history is still to come.
    bool historyPending() const { return m_fromFile; }
    // The snapshot's history is the service's now: the file's is neither
    // joined nor kept any more.
    void historyReplaced();

    // Writes the current snapshot, or holds the write while the file's history is still to come.
    void save();
    bool holding() const { return m_held; }
    // A held write goes out now, with the file's history as it stands in the file.
    void flush();
    // Deletes the file and forgets all it held.
    void clear();

Q_SIGNALS:
    // The file's history, read after the rest. Whoever holds the snapshot
    // joins it here, before a held write goes out.
    void historyArrived(const QList<Booking> &bookings);

private:
    void arrived(HistoryRead read);
    void write(const Snapshot &snapshot);

    SnapshotCache m_file;
    std::function<const Snapshot &()> m_current;
    // The snapshot's history is the file's, still to be read.
    bool m_fromFile = false;
    bool m_held = false;
    mutable HistoryFuture m_pending;
    // Moves on whenever a pending history stops being wanted, so a late one is dropped.
    quint64 m_following = 0;
    // The file's snapshot whose history is still to come.
    QDateTime m_fileSavedAt;
    // A history that did not decode, as the file held it.
    QByteArray m_unreadable;
};
