#include "app/SnapshotStore.h"

#include "app/services/StartupPhases.h"
#include "core/api/FastDecode.h"

#include <QFutureWatcher>
#include <QPromise>

namespace {

SnapshotStore::HistoryRead readHistory(const FastDecode::SnapshotParts &parts)
{
    SnapshotStore::HistoryRead read;
    try {
        read.bookings = FastDecode::history(parts);
    } catch (const std::exception &) {
        read.unreadable = parts.historyText;
    }
    return read;
}

} // namespace

SnapshotStore::Load SnapshotStore::loadInBackground(const QString &folder)
{
    auto snapshot = std::make_shared<std::promise<std::optional<Snapshot>>>();
    auto history = std::make_shared<QPromise<HistoryRead>>();
    Load load{snapshot->get_future().share(), history->future(), {}};
    history->start();
    // Most sessions never look at past bookings before a refresh brings them
    // anew: until then they stay in the file rather than in memory.
    load.history.suspend();
    // A thread of its own, which the load's last copy waits for alone.
    std::future<void> thread = std::async(std::launch::async, [folder, snapshot, history] {
        std::optional<FastDecode::SnapshotParts> parts = SnapshotCache(folder).loadWithoutHistory();
        if (!parts || parts->historyText.isEmpty()) {
            snapshot->set_value(parts ? std::optional<Snapshot>(std::move(parts->snapshot)) : std::nullopt);
            StartupPhases::mark("cache decoded (decode thread)");
            history->finish();
            return;
        }
        const QDateTime savedAt = parts->snapshot.savedAt;
        snapshot->set_value(std::move(parts->snapshot));
        StartupPhases::mark("cache decoded (decode thread)");
        parts.reset();
        history->suspendIfRequested();
        if (history->isCanceled()) {
            history->finish();
            return;
        }
        // Read again, from the same file only: writes wait for this history,
        // so another file means a sign-out or a refresh, which bring their own.
        HistoryRead read;
        parts = SnapshotCache(folder).loadWithoutHistory();
        if (parts && parts->snapshot.savedAt == savedAt)
            read = readHistory(*parts);
        parts.reset();
        history->addResult(std::move(read));
        history->finish();
    });
    HistoryFuture wanted = load.history;
    load.worker = std::shared_ptr<void>(nullptr, [thread = std::move(thread), wanted](void *) mutable {
        wanted.cancel();
        thread.wait();
    });
    return load;
}

SnapshotStore::SnapshotStore(QString folder, std::function<const Snapshot &()> current, QObject *parent)
    : QObject(parent), m_file(std::move(folder)), m_current(std::move(current))
{
}

std::optional<Snapshot> SnapshotStore::load()
{
    std::optional<FastDecode::SnapshotParts> parts = m_file.loadWithoutHistory();
    if (!parts)
        return std::nullopt;
    HistoryRead read = readHistory(*parts);
    Snapshot snapshot = std::move(parts->snapshot);
    if (read.bookings)
        snapshot.history = std::move(*read.bookings);
    m_unreadable = std::move(read.unreadable);
    return snapshot;
}

void SnapshotStore::follow(Snapshot &snapshot, const HistoryFuture &history)
{
    if (history.isFinished()) {
        // Read already (or never split off): it joins before anything is shown.
        if (history.resultCount() > 0) {
            HistoryRead read = history.result();
            if (read.bookings)
                snapshot.history = std::move(*read.bookings);
            m_unreadable = std::move(read.unreadable);
        }
        return;
    }
    m_fromFile = true;
    m_fileSavedAt = snapshot.savedAt;
    m_pending = history;
    auto *watcher = new QFutureWatcher<HistoryRead>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, following = ++m_following] {
        watcher->deleteLater();
        if (following == m_following)
            arrived(watcher->future().resultCount() > 0 ? watcher->result() : HistoryRead{});
    });
    watcher->setFuture(history);
}

void SnapshotStore::wantHistory() const
{
    if (m_fromFile && (m_pending.isSuspending() || m_pending.isSuspended()))
        m_pending.resume();
}

void SnapshotStore::historyReplaced()
{
    ++m_following;
    m_fromFile = false;
    m_held = false;
    m_unreadable.clear();
    // One not begun yet never will be.
    m_pending.cancel();
    m_pending = {};
}

void SnapshotStore::arrived(HistoryRead read)
{
    m_pending = {};
    if (!std::exchange(m_fromFile, false))
        return;
    if (read.bookings)
        Q_EMIT historyArrived(*read.bookings);
    else
        m_unreadable = std::move(read.unreadable);
    if (std::exchange(m_held, false))
        write(m_current());
}

void SnapshotStore::save()
{
    if (m_fromFile) {
        m_held = true;
        wantHistory();
    } else {
        write(m_current());
    }
}

void SnapshotStore::flush()
{
    if (!std::exchange(m_held, false))
        return;
    // Nothing decodes: the file's history text goes back as it stands, so
    // this costs no more than the write itself.
    const std::optional<FastDecode::SnapshotParts> parts = m_file.loadWithoutHistory();
    if (!parts || parts->snapshot.savedAt != m_fileSavedAt) {
        write(m_current());
    } else if (parts->historyText.isEmpty()) {
        Snapshot whole = m_current();
        whole.history = parts->snapshot.history;
        write(whole);
    } else {
        m_file.save(m_current(), parts->historyText);
    }
}

void SnapshotStore::clear()
{
    historyReplaced();
    m_file.clear();
}

void SnapshotStore::write(const Snapshot &snapshot)
{
    // A failed write leaves the last file, which the next write replaces.
    if (m_unreadable.isEmpty())
        m_file.save(snapshot);
    else
        m_file.save(snapshot, m_unreadable);
}
