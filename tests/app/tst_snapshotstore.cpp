// The cache on disk never holds less than the host had: a write made before
// the file's history was read keeps it, one that could not be read is carried
// as it stands, and the service's own history replaces it.
#include "app/SnapshotStore.h"
#include "support/BookingIds.h"
#include "support/CacheFile.h"

#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

Booking booking(const QString &id, qint64 minutes)
{
    Booking b;
    b.id = id;
    b.type = QStringLiteral("intro");
    b.start = QDateTime(QDate(2025, 3, 4), QTime(10, 0), Qt::UTC).addSecs(minutes * 60);
    b.end = b.start.addSecs(1800);
    b.name = QStringLiteral("Ann Lee");
    b.email = QStringLiteral("ann@example.com");
    b.tz = QStringLiteral("UTC");
    return b;
}

// A cache on disk and the snapshot the store writes from.
struct Fixture {
    QTemporaryDir dir;
    Snapshot onDisk;
    Snapshot current;
    SnapshotStore store{folder(), [this]() -> const Snapshot & { return current; }};

    Fixture(bool spoiled)
    {
        onDisk.settings = HostSettings();
        onDisk.settings->horizonDays = 14;
        onDisk.upcoming = {booking(QStringLiteral("u1"), 60), booking(QStringLiteral("u2"), 120)};
        onDisk.history = {booking(QStringLiteral("h1"), -60), booking(QStringLiteral("h2"), -120),
                          booking(QStringLiteral("h3"), -180)};
        onDisk.savedAt = QDateTime(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC);
        QVERIFY(SnapshotCache(folder()).save(onDisk));
        if (spoiled)
            QVERIFY(CacheFile::spoilPastBooking(store.filePath(), 1));
        QObject::connect(&store, &SnapshotStore::historyArrived, &store,
                         [this](const QList<Booking> &bookings) { current.history = bookings; });
    }
    QString folder() const { return dir.filePath(QStringLiteral("Brindaro")); }
    int horizonOnDisk() const
    {
        return CacheFile::read(store.filePath()).value(u"settings").toObject().value(u"horizonDays").toInt();
    }
};

} // namespace

class TestSnapshotStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An edit saved while the history is still in the file alone: the write
    // waits for it, or goes out at quit with the file's history text.
    void aHeldWriteKeepsEveryPastBooking_data()
    {
        QTest::addColumn<bool>("spoiled");
        QTest::addColumn<bool>("quitFirst");
        QTest::newRow("history read") << false << false;
        QTest::newRow("quit before the history") << false << true;
        QTest::newRow("unreadable history read") << true << false;
        QTest::newRow("quit before an unreadable history") << true << true;
    }
    void aHeldWriteKeepsEveryPastBooking()
    {
        QFETCH(bool, spoiled);
        QFETCH(bool, quitFirst);
        Fixture f(spoiled);
        const SnapshotStore::Load load = SnapshotStore::loadInBackground(f.folder());
        f.current = *load.snapshot.get();
        QVERIFY(f.current.history.isEmpty());
        f.store.follow(f.current, load.history);
        QVERIFY(f.store.historyPending());

        f.current.settings->horizonDays = 30;
        f.store.save();
        QVERIFY(f.store.holding());
        QCOMPARE(f.horizonOnDisk(), 14);
        if (quitFirst)
            f.store.flush();
        else
            QTRY_VERIFY(!f.store.holding());

        QCOMPARE(f.horizonOnDisk(), 30);
        QCOMPARE(CacheFile::ids(f.store.filePath(), u"history"), ids(f.onDisk.history));
        if (spoiled) {
            const QJsonArray past = CacheFile::read(f.store.filePath()).value(u"history").toArray();
            QCOMPARE(past.at(1).toObject().value(u"start").toString(), QStringLiteral("garbage"));
        } else {
            QCOMPARE(ids(SnapshotCache(f.folder()).load()->history), ids(f.onDisk.history));
        }
        QCOMPARE(CacheFile::ids(f.store.filePath(), u"upcoming"), ids(f.onDisk.upcoming));
        if (!spoiled && !quitFirst)
            QCOMPARE(ids(f.current.history), ids(f.onDisk.history));
    }

    // Read at once or after the first frame, a history that does not decode
    // goes into every write as it stands, until the service's replaces it.
    void anUnreadableHistoryIsCarriedUntilTheServiceReplacesIt_data()
    {
        QTest::addColumn<bool>("inBackground");
        QTest::newRow("read at once") << false;
        QTest::newRow("read after the rest") << true;
    }
    void anUnreadableHistoryIsCarriedUntilTheServiceReplacesIt()
    {
        QFETCH(bool, inBackground);
        Fixture f(true);
        if (inBackground) {
            const SnapshotStore::Load load = SnapshotStore::loadInBackground(f.folder());
            f.current = *load.snapshot.get();
            f.store.follow(f.current, load.history);
            f.store.wantHistory();
            QTRY_VERIFY(!f.store.historyPending());
        } else {
            const std::optional<Snapshot> loaded = f.store.load();
            QVERIFY(loaded);
            f.current = *loaded;
        }
        QCOMPARE(ids(f.current.upcoming), ids(f.onDisk.upcoming));
        QVERIFY(f.current.history.isEmpty());

        for (int horizon : {30, 31}) {
            f.current.settings->horizonDays = horizon;
            f.store.save();
            QCOMPARE(f.horizonOnDisk(), horizon);
            QCOMPARE(CacheFile::ids(f.store.filePath(), u"history"), ids(f.onDisk.history));
        }

        f.store.historyReplaced();
        f.current.history = {booking(QStringLiteral("served"), -30)};
        f.store.save();
        const std::optional<Snapshot> written = SnapshotCache(f.folder()).load();
        QVERIFY(written);
        QCOMPARE(ids(written->history), QStringList{"served"});
        QCOMPARE(written->settings->horizonDays, 31);
    }

    // Signed out: the file goes, and a history that comes late neither joins nor writes.
    void aLateHistoryAfterClearChangesNothing()
    {
        Fixture f(false);
        QPromise<SnapshotStore::HistoryRead> history;
        history.start();
        f.current = f.onDisk;
        f.current.history.clear();
        f.store.follow(f.current, history.future());
        f.store.save();
        QSignalSpy arrived(&f.store, &SnapshotStore::historyArrived);
        f.store.clear();
        QVERIFY(!QFile::exists(f.store.filePath()));
        history.addResult(SnapshotStore::HistoryRead{f.onDisk.history, {}});
        history.finish();
        QTest::qWait(20); // a late history has had its chance
        QCOMPARE(arrived.size(), 0);
        QVERIFY(!QFile::exists(f.store.filePath()));
        f.store.flush(); // the quit that follows
        QVERIFY(!QFile::exists(f.store.filePath()));
    }
};

QTEST_GUILESS_MAIN(TestSnapshotStore)
#include "tst_snapshotstore.moc"
