// The model's lists are worked out once per snapshot, yet must answer exactly
// as the plain queries do at every moment; and a cache decoded on another
// thread reaches the model before any window reads it.
#include "support/ModelHarness.h"

#include "app/SnapshotIndex.h"
#include "app/SnapshotQueries.h"
#include "core/logic/SnapshotCache.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <QTest>

#include <future>

namespace {
QStringList ids(const QList<Booking> &list)
{
    QStringList out;
    for (const Booking &b : list)
        out.append(b.id);
    return out;
}
} // namespace

class TestAppModelSnapshot : public QObject {
    Q_OBJECT

    // 10:00 UTC on a Tuesday, TZ fixed by the test: "a" ends 10:30, "b" 11:00,
    // "c" starts 23:50 and runs past midnight, "d" is tomorrow, "x" is cancelled,
    // "h" in history shares its id with nothing.
    Snapshot fixture(const ModelHarness &h) const
    {
        Snapshot s;
        s.account = Account::fromJson(QJsonDocument::fromJson(ModelHarness::accountJson()).object());
        s.settings = ModelHarness::hostSettings();
        s.upcoming = {h.booking("b", "intro", 30, 30), h.booking("a", "intro", 0, 30),
                      h.booking("c", "intro", 830, 30), h.booking("d", "intro", 1500, 30),
                      h.booking("x", "intro", 10, 30, BookingStatus::cancelled)};
        s.history = {h.booking("h", "intro", -600, 30), h.booking("a", "intro", -700, 30)};
        s.savedAt = h.now();
        return s;
    }

private Q_SLOTS:
    void initTestCase() { TestEnvironment::fix(); }

    void readsMatchThePlainQueriesAsTheClockMoves_data()
    {
        QTest::addColumn<QList<qint64>>("seconds"); // clock moves, in order, from 10:00
        QTest::newRow("a second before an end") << QList<qint64>{1799};
        QTest::newRow("exactly at an end") << QList<qint64>{1800};
        QTest::newRow("just ended: gone at once") << QList<qint64>{1799, 1801};
        QTest::newRow("back before the end") << QList<qint64>{1801, 1799};
        QTest::newRow("past midnight") << QList<qint64>{1799, 50400, 51000};
        QTest::newRow("everything over") << QList<qint64>{200000};
    }
    void readsMatchThePlainQueriesAsTheClockMoves()
    {
        QFETCH(QList<qint64>, seconds);
        ModelHarness h;
        const Snapshot snapshot = fixture(h);
        QVERIFY(SnapshotCache(h.dataFolder()).save(snapshot));
        const QDateTime start = h.now();
        auto model = h.make();
        // Read once at the start so every later read may come from what was kept;
        // an index made afresh at each moment keeps nothing.
        QCOMPARE(ids(model->upcoming()), ids(SnapshotIndex(model->snapshot()).upcoming(start)));
        for (qint64 s : seconds) {
            h.clock->set(start.addSecs(s));
            const QDateTime now = h.now();
            QCOMPARE(ids(model->upcoming()), ids(SnapshotIndex(model->snapshot()).upcoming(now)));
            QCOMPARE(ids(model->today()), ids(SnapshotIndex(model->snapshot()).today(now)));
            const auto next = SnapshotIndex(model->snapshot()).next(now);
            QCOMPARE(model->next() ? model->next()->id : QString(), next ? next->id : QString());
        }
        QCOMPARE(ids(model->allBookings()), ids(SnapshotQueries::allBookings(model->snapshot())));
    }

    void aNewSnapshotReplacesWhatWasKept()
    {
        ModelHarness h;
        auto model = h.make();
        QVERIFY(model->upcoming().isEmpty());
        h.scriptRefresh({h.booking("n", "intro", 5)}, {h.booking("old", "intro", -60)});
        h.scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        QCOMPARE(ids(model->upcoming()), QStringList{"n"});
        QCOMPARE(ids(model->allBookings()), (QStringList{"n", "old"}));
    }

    void aCacheLoadedElsewhereIsAdoptedOnce()
    {
        ModelHarness h;
        std::promise<std::optional<Snapshot>> decoded;
        AppModel::Services services = h.services();
        services.cached = decoded.get_future().share();
        AppModel model(services);
        // Still decoding: no sign-in page in between, nothing shown yet.
        QVERIFY(!model.needsSignIn());
        QVERIFY(!model.firstLoadDone());
        QSignalSpy snapshots(&model, &AppModel::snapshotChanged);
        QSignalSpy loads(&model, &AppModel::firstLoadDoneChanged);
        decoded.set_value(fixture(h));
        model.adoptCache();
        model.adoptCache();
        QCOMPARE(snapshots.size(), 1);
        QCOMPARE(loads.size(), 1);
        QVERIFY(model.firstLoadDone());
        QVERIFY(model.draftSettings().has_value());
        QCOMPARE(ids(model.upcoming()), (QStringList{"a", "b", "c", "d"}));
    }

    void aRefreshThatAnsweredFirstWinsOverTheCache()
    {
        ModelHarness h;
        std::promise<std::optional<Snapshot>> decoded;
        AppModel::Services services = h.services();
        services.cached = decoded.get_future().share();
        AppModel model(services);
        h.scriptRefresh({h.booking("fresh", "intro", 5)});
        h.scriptEmptyChanges();
        ModelTest::run(model.refresh(false));
        decoded.set_value(fixture(h));
        model.adoptCache();
        QCOMPARE(ids(model.upcoming()), QStringList{"fresh"});
    }
};

QTEST_GUILESS_MAIN(TestAppModelSnapshot)
#include "tst_appmodel_snapshot.moc"
