// The model's lists are worked out once per snapshot, yet must answer exactly
// as the plain queries do at every moment; and a cache decoded on another
// thread reaches the model before any window reads it.
#include "support/ModelHarness.h"

#include "app/SnapshotIndex.h"
#include "app/SnapshotQueries.h"
#include "core/logic/SnapshotCache.h"
#include "support/BookingIds.h"
#include "support/CacheFile.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <future>

namespace {
// The cache as the background load hands it over: the snapshot at once,
// its history held back until the test releases it.
struct LateHistory {
    // Shared so the model and the test hold the same future. The test fills it only after the
    // model exists, so the model is built while the cache is still being decoded.
    std::promise<std::optional<Snapshot>> snapshot;
    // This stays unfinished until release(). That is how a test keeps the past bookings out while
    // it checks what the model shows without them.
    QPromise<SnapshotStore::HistoryRead> history;
    std::unique_ptr<AppModel> model;

    LateHistory(const ModelHarness &h, const Snapshot &whole)
    {
        AppModel::Services services = h.services();
        services.cached = snapshot.get_future().share();
        // Started before the model takes the future, so the model sees a history load already
        // under way rather than one not yet begun.
        history.start();
        services.cachedHistory = history.future();
        model = std::make_unique<AppModel>(services);
        Snapshot first = whole;
        // The first frame carries no past bookings; they can only arrive later, through the
        // history promise.
        first.history.clear();
        snapshot.set_value(first);
        // The snapshot is set before this call, so the model takes it in at once and starts with
        // its first load done.
        model->adoptCache();
    }
    void release(SnapshotStore::HistoryRead read)
    {
        // One result, then finish: the model's future moves from running to finished, holding this
        // read. The tests pass either a decoded list with no raw bytes, or no list with the raw
        // text that failed to decode.
        history.addResult(std::move(read));
        history.finish();
    }
};

// A model started as the application starts: the cache read on a thread of
// its own, the history left in the file until wanted.
struct BackgroundStart {
    AppModel::CacheLoad load;
    std::unique_ptr<AppModel> model;

    // The load starts before the model is made, as at application start, and the model receives
    // both of its futures.
    explicit BackgroundStart(const ModelHarness &h) : load(AppModel::loadCacheInBackground(h.dataFolder()))
    {
        AppModel::Services services = h.services();
        services.cached = load.snapshot;
        services.cachedHistory = load.history;
        model = std::make_unique<AppModel>(services);
        // This adopts what the background thread has decoded so far; callers read the upcoming
        // list straight afterwards.
        model->adoptCache();
    }
};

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
        // Offsets are minutes from 10:00 and the second number is a length: 830 gives 23:50, 1500
        // gives 11:00 tomorrow. The list is out of time order, so a sorted read differs from the
        // stored order.
        s.upcoming = {h.booking("b", "intro", 30, 30), h.booking("a", "intro", 0, 30),
                      h.booking("c", "intro", 830, 30), h.booking("d", "intro", 1500, 30),
                      h.booking("x", "intro", 10, 30, BookingStatus::cancelled)};
        // The history's "a" reuses an upcoming id and starts 700 minutes back, at 22:20 the
        // evening before; "h" starts 600 minutes back, at midnight.
        s.history = {h.booking("h", "intro", -600, 30), h.booking("a", "intro", -700, 30)};
        s.savedAt = h.now();
        return s;
    }

private Q_SLOTS:
    void initTestCase() { TestEnvironment::fix(); }

    void readsMatchThePlainQueriesAsTheClockMoves_data()
    {
        // Each row is applied in order to one model, so every step reads after the results the
        // earlier steps left behind.
        QTest::addColumn<QList<qint64>>("seconds"); // clock moves, in order, from 10:00
        QTest::newRow("a second before an end") << QList<qint64>{1799};
        // 1800 s is 10:30, the very instant "a" ends.
        QTest::newRow("exactly at an end") << QList<qint64>{1800};
        // 1801 s is one second past the end of "a". The model read "a" as upcoming at 1799 and
        // must drop it straight away.
        QTest::newRow("just ended: gone at once") << QList<qint64>{1799, 1801};
        // Moving the clock backwards must bring "a" back into the lists.
        QTest::newRow("back before the end") << QList<qint64>{1801, 1799};
        // 50400 s is 14 h after 10:00, which is midnight, with "c" still running. 51000 s is 00:10
        // on the next day, where "d" now counts as today.
        QTest::newRow("past midnight") << QList<qint64>{1799, 50400, 51000};
        // 200000 s is about 55 h, well past the end of "d" at 25.5 h (91800 s), so every list and
        // next() should be empty.
        QTest::newRow("everything over") << QList<qint64>{200000};
    }
    void readsMatchThePlainQueriesAsTheClockMoves()
    {
        QFETCH(QList<qint64>, seconds);
        ModelHarness h;
        const Snapshot snapshot = fixture(h);
        // The model is built from this saved file, so everything it shows has come through the
        // cache.
        QVERIFY(SnapshotCache(h.dataFolder()).save(snapshot));
        const QDateTime start = h.now();
        auto model = h.make();
        // Read once at the start so every later read may come from what was kept;
        // an index made afresh at each moment keeps nothing.
        QCOMPARE(ids(model->upcoming()), ids(SnapshotIndex(model->snapshot()).upcoming(start)));
        for (qint64 s : seconds) {
            // Each step sets the clock from the start time, not from the previous step.
            h.clock->set(start.addSecs(s));
            const QDateTime now = h.now();
            // The reference index is built on the spot from the model's own snapshot, so both
            // sides read the same records at the same clock.
            QCOMPARE(ids(model->upcoming()), ids(SnapshotIndex(model->snapshot()).upcoming(now)));
            QCOMPARE(ids(model->today()), ids(SnapshotIndex(model->snapshot()).today(now)));
            const auto next = SnapshotIndex(model->snapshot()).next(now);
            // next may be absent, as in the last row. Mapping absence to an empty id makes
            // none-versus-none equal and none-versus-some fail.
            QCOMPARE(model->next() ? model->next()->id : QString(), next ? next->id : QString());
        }
        // The all-bookings list does not depend on the clock, so it is compared once, after the
        // moves.
        QCOMPARE(ids(model->allBookings()), ids(SnapshotQueries::allBookings(model->snapshot())));
    }

    // Reading the lists copies no booking: they are the snapshot's own records.
    void theUpcomingListsAreTheSnapshotsOwnRecords()
    {
        ModelHarness h;
        QVERIFY(SnapshotCache(h.dataFolder()).save(fixture(h)));
        auto model = h.make();
        // A reference into the snapshot's stored list. Comparing addresses below proves the
        // selection points into it rather than holding copies.
        const QList<Booking> &own = model->snapshot().upcoming;
        const BookingSelection upcoming = model->upcoming();
        // Four of the five stored bookings: the cancelled "x" is left out.
        QCOMPARE(upcoming.size(), 4);
        QCOMPARE(&upcoming.first(), &own.at(1)); // "a", second in the service's order
        QCOMPARE(&model->today().first(), &own.at(1));
        // Walking the selection with its iterator reaches the same record, not only through
        // first().
        QCOMPARE(&*model->upcoming().begin(), &own.at(1));
    }

    void aNewSnapshotReplacesWhatWasKept()
    {
        ModelHarness h;
        auto model = h.make();
        // No cache was saved, so the model starts with nothing upcoming.
        QVERIFY(model->upcoming().isEmpty());
        h.scriptRefresh({h.booking("n", "intro", 5)}, {h.booking("old", "intro", -60)});
        h.scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        QCOMPARE(ids(model->upcoming()), QStringList{"n"});
        // The history's "old" now appears, so the empty lists kept before the refresh were not
        // reused.
        QCOMPARE(ids(model->allBookings()), (QStringList{"n", "old"}));
    }

    void aCacheLoadedElsewhereIsAdoptedOnce()
    {
        ModelHarness h;
        // Left unset while the model is built, as a decode that is still running.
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
        // A second call must be a no-op: the spies below count exactly one emission of each
        // signal.
        model.adoptCache();
        QCOMPARE(snapshots.size(), 1);
        QCOMPARE(loads.size(), 1);
        QVERIFY(model.firstLoadDone());
        // The cache's settings become the editable draft.
        QVERIFY(model.draftSettings().has_value());
        // The list is in time order, with the cancelled "x" dropped.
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
        // The refresh completes before the cache has decoded.
        ModelTest::run(model.refresh(false));
        decoded.set_value(fixture(h));
        // The older cache arrives now and must not replace "fresh".
        model.adoptCache();
        QCOMPARE(ids(model.upcoming()), QStringList{"fresh"});
    }

    void theHistoryJoinsAfterTheFirstFrameWithoutTouchingToday()
    {
        ModelHarness h;
        const Snapshot whole = fixture(h);
        LateHistory late(h, whole);
        AppModel &model = *late.model;
        QVERIFY(model.firstLoadDone());
        const QStringList today = ids(model.today());
        const QStringList upcoming = ids(model.upcoming());
        // Before the history joins, all bookings are only the upcoming ones, latest first, and the
        // cancelled "x" is included.
        QCOMPARE(ids(model.allBookings()), (QStringList{"d", "c", "b", "x", "a"}));
        QSignalSpy snapshots(&model, &AppModel::snapshotChanged);
        QSignalSpy histories(&model, &AppModel::historyChanged);

        late.release({whole.history, {}});
        // The model picks up the finished future asynchronously, so the check spins the event loop
        // until historyChanged has fired once.
        QTRY_COMPARE(histories.size(), 1);
        // Joining the history emits historyChanged but never snapshotChanged, and today and
        // upcoming stay exactly as they were.
        QCOMPARE(snapshots.size(), 0);
        QCOMPARE(ids(model.today()), today);
        QCOMPARE(ids(model.upcoming()), upcoming);
        QCOMPARE(ids(model.snapshot().history), ids(whole.history));
        QCOMPARE(ids(model.allBookings()), ids(SnapshotQueries::allBookings(whole)));
        QVERIFY(!QFile::exists(h.cachePath())); // nothing to write: the file holds it all
    }

    // The background load leaves the history in the file until something
    // reads past bookings or writes the cache; then it joins, read again from
    // the file the rest came from. One nobody wants never joins, and holds up
    // nothing at the end.
    void theBackgroundLoadReadsTheHistoryOnceWanted_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("joins");
        QTest::newRow("bookings read") << "read" << true;
        QTest::newRow("settings saved") << "save" << true;
        QTest::newRow("file replaced meanwhile") << "replace" << false;
        QTest::newRow("signed out") << "signOut" << false;
        QTest::newRow("never wanted") << "" << false;
    }
    void theBackgroundLoadReadsTheHistoryOnceWanted()
    {
        QFETCH(QString, then);
        QFETCH(bool, joins);
        ModelHarness h;
        const Snapshot whole = fixture(h);
        QVERIFY(SnapshotCache(h.dataFolder()).save(whole));
        // The cache was saved first, so the background load reads a real file.
        BackgroundStart start(h);
        AppModel &model = *start.model;
        const AppModel::CacheLoad &load = start.load;
        QCOMPARE(ids(model.upcoming()), (QStringList{"a", "b", "c", "d"}));
        // The history future is suspended, not merely pending: nothing decodes it until something
        // asks for it.
        QTRY_VERIFY(load.history.isSuspended());
        QVERIFY(model.snapshot().history.isEmpty());
        QSignalSpy histories(&model, &AppModel::historyChanged);

        if (then == "read") {
            // Reading all bookings is enough to ask for the history.
            model.allBookings();
        } else if (then == "save") {
            HostSettings answer = ModelHarness::hostSettings();
            answer.horizonDays = 9;
            // This scripts the service side of a settings save: the stored document, and a PUT
            // answer carrying horizonDays 9.
            h.transport->keepDocument(QStringLiteral("sync/settings"), ModelHarness::json(ModelHarness::hostSettings().toJson()));
            h.transport->respond("PUT", QStringLiteral("sync/settings"), 200, ModelHarness::json(answer.toJson()));
            model.editSettings([](HostSettings &s) { s.horizonDays = 9; });
            QTRY_COMPARE(model.snapshot().settings->horizonDays, 9);
        } else if (then == "replace") {
            Snapshot other = whole;
            // A later savedAt and a different history make this a different file from the one the
            // model's snapshot came from, so its "elsewhere" must never join.
            other.savedAt = whole.savedAt.addSecs(60);
            other.history = {h.booking("elsewhere", "intro", -900, 30)};
            QVERIFY(SnapshotCache(h.dataFolder()).save(other));
            model.allBookings();
        } else if (then == "signOut") {
            // After sign-out, reading bookings must not pull in the history that was held back.
            model.signOut();
            model.allBookings();
        }
        if (joins) {
            QTRY_COMPARE(ids(model.snapshot().history), ids(whole.history));
            QCOMPARE(histories.count(), 1);
            QCOMPARE(ids(model.allBookings()), ids(SnapshotQueries::allBookings(whole)));
            QTRY_VERIFY(QFile::exists(h.cachePath()));
            // The rewritten file keeps the original past bookings.
            QCOMPARE(ids(SnapshotCache(h.dataFolder()).load()->history), ids(whole.history));
        } else {
            // Rows that did something wait for the future to finish. With "never wanted" it stays
            // suspended, so there is nothing to wait for.
            if (then != "")
                QTRY_VERIFY(load.history.isFinished());
            QTest::qWait(20); // a late history has had its chance
            QVERIFY(model.snapshot().history.isEmpty());
            QCOMPARE(histories.count(), 0);
        }
        // The saved setting reaches the file whether or not the history joined.
        if (then == "save")
            QCOMPARE(SnapshotCache(h.dataFolder()).load()->settings->horizonDays, 9);
    }

    // A write before the history is in must not drop it from the file, and a
    // refresh's history wins over the cache's, whichever ends first.
    void writesBeforeTheHistoryKeepIt_data()
    {
        QTest::addColumn<bool>("refreshFirst");
        QTest::newRow("refresh ends before the history") << true;
        QTest::newRow("history ends before the refresh") << false;
    }
    void writesBeforeTheHistoryKeepIt()
    {
        QFETCH(bool, refreshFirst);
        ModelHarness h;
        const Snapshot whole = fixture(h);
        LateHistory late(h, whole);
        AppModel &model = *late.model;

        // The refresh's own history is a single past booking, "served", 2000 minutes back.
        const QList<Booking> served{h.booking("served", "intro", -2000)};
        h.transport->respond("GET", QStringLiteral("sync/me"), 200, ModelHarness::accountJson());
        h.transport->respond("GET", QStringLiteral("sync/settings"), 200,
                             ModelHarness::json(ModelHarness::hostSettings().toJson()));
        h.transport->respond("GET", QStringLiteral("sync/bookings"), 200,
                             ModelHarness::list("bookings", {h.booking("n", "intro", 5)}));
        h.transport->respond("GET", QStringLiteral("sync/polls"), 200, R"({"polls":[]})");
        h.transport->respond("GET", QStringLiteral("sync/google"), 200, R"({"connected":true})");
        // Only the history request is held, so the rest of the refresh answers at once and the
        // test chooses when the service's history lands.
        const int held = h.transport->hold("GET", QStringLiteral("sync/history"),
                                           ScriptedTransport::Reply::json(200, ModelHarness::list("bookings", served)));
        h.scriptEmptyChanges();
        model.refreshInBackground(false);
        // This waits until the history request is out, so the refresh is surely under way before
        // either release.
        QTRY_COMPARE(h.transport->inFlight("GET", QStringLiteral("sync/history")), 1);
        if (refreshFirst) {
            h.transport->release(held);
            QTRY_VERIFY(!model.loading());
            // The cache's history finishes after the refresh and must be ignored.
            late.release({whole.history, {}});
        } else {
            late.release({whole.history, {}});
            // Here the cache's history joins first; the refresh's answer must then replace it.
            QTRY_COMPARE(ids(model.snapshot().history), ids(whole.history));
            h.transport->release(held);
            QTRY_VERIFY(!model.loading());
        }
        QTest::qWait(20); // a late history has had its chance
        // In both orders the service's "served" ends up in memory and in the file.
        QCOMPARE(ids(model.snapshot().history), QStringList{"served"});
        QCOMPARE(ids(SnapshotCache(h.dataFolder()).load()->history), QStringList{"served"});
    }

    void aSettingsSaveBeforeTheHistoryWritesItOnceIn()
    {
        ModelHarness h;
        const Snapshot whole = fixture(h);
        LateHistory late(h, whole);
        AppModel &model = *late.model;
        HostSettings answer = ModelHarness::hostSettings();
        answer.horizonDays = 9;
        h.transport->keepDocument(QStringLiteral("sync/settings"), ModelHarness::json(ModelHarness::hostSettings().toJson()));
        h.transport->respond("PUT", QStringLiteral("sync/settings"), 200, ModelHarness::json(answer.toJson()));
        model.editSettings([](HostSettings &s) { s.horizonDays = 9; });
        QTRY_COMPARE(model.snapshot().settings->horizonDays, 9);
        QVERIFY(!QFile::exists(h.cachePath())); // held back: it would lose the history

        // Once the history is in, the held write goes out, carrying both the history and the new
        // setting.
        late.release({whole.history, {}});
        QTRY_VERIFY(QFile::exists(h.cachePath()));
        const std::optional<Snapshot> written = SnapshotCache(h.dataFolder()).load();
        QCOMPARE(ids(written->history), ids(whole.history));
        QCOMPARE(written->settings->horizonDays, 9);
    }

    // One unreadable past booking costs neither the rest nor the history on
    // disk: it goes back into every write until the service's history replaces it.
    void aHistoryThatDoesNotDecodeStaysInTheFile()
    {
        ModelHarness h;
        LateHistory late(h, fixture(h));
        AppModel &model = *late.model;
        HostSettings answer = ModelHarness::hostSettings();
        answer.horizonDays = 9;
        h.transport->keepDocument(QStringLiteral("sync/settings"), ModelHarness::json(ModelHarness::hostSettings().toJson()));
        h.transport->respond("PUT", QStringLiteral("sync/settings"), 200, ModelHarness::json(answer.toJson()));
        model.editSettings([](HostSettings &s) { s.horizonDays = 9; });
        QTRY_COMPARE(model.snapshot().settings->horizonDays, 9);
        // Two entries with ids but no readable booking; they are released as raw bytes with no
        // decoded list.
        const QByteArray unreadable = R"([{"id":"h1","start":"garbage"},{"id":"h2"}])";
        late.release({std::nullopt, unreadable});
        QTRY_VERIFY(QFile::exists(h.cachePath()));
        // The failed history leaves the upcoming list untouched.
        QCOMPARE(ids(model.upcoming()), (QStringList{"a", "b", "c", "d"}));
        QVERIFY(model.snapshot().history.isEmpty());
        // The raw entries are written back unchanged beside the new setting, even though the model
        // shows no history.
        QCOMPARE(CacheFile::ids(h.cachePath(), u"history"), (QStringList{"h1", "h2"}));
        QCOMPARE(CacheFile::read(h.cachePath()).value(u"settings").toObject().value(u"horizonDays").toInt(), 9);

        // A full load whose history comes from the service replaces the raw entries in the file.
        QVERIFY(ModelTest::load(h, model, {h.booking("n", "intro", 5)}, {h.booking("served", "intro", -2000)}));
        QCOMPARE(ids(SnapshotCache(h.dataFolder()).load()->history), QStringList{"served"});
    }

    // Quit (or sign in again) right after a save the service took, before
    // anything read the cached history: the file has the saved value and
    // every booking at once, and the next start shows them.
    void anEditSavedBeforeTheHistoryIsReadOutlivesTheQuit_data()
    {
        QTest::addColumn<bool>("spoiled");
        QTest::addColumn<bool>("signIn");
        QTest::newRow("quit") << false << false;
        QTest::newRow("quit with one unreadable past booking") << true << false;
        QTest::newRow("signed in again") << false << true;
    }
    void anEditSavedBeforeTheHistoryIsReadOutlivesTheQuit()
    {
        QFETCH(bool, spoiled);
        QFETCH(bool, signIn);
        ModelHarness h;
        const Snapshot whole = fixture(h);
        QVERIFY(SnapshotCache(h.dataFolder()).save(whole));
        // The first past booking in the file is damaged, so the next start cannot decode the
        // history.
        if (spoiled)
            QVERIFY(CacheFile::spoilPastBooking(h.cachePath(), 0));
        // This reads the value straight from the file's JSON rather than through SnapshotCache,
        // which also works when a booking will not decode.
        const auto horizonOnDisk = [&] {
            return CacheFile::read(h.cachePath()).value(u"settings").toObject().value(u"horizonDays").toInt();
        };
        {
            // This model's history is never released, so every write below happens before the
            // history is in.
            LateHistory late(h, whole);
            HostSettings answer = ModelHarness::hostSettings();
            answer.horizonDays = 33;
            h.transport->keepDocument(QStringLiteral("sync/settings"), ModelHarness::json(ModelHarness::hostSettings().toJson()));
            h.transport->respond("PUT", QStringLiteral("sync/settings"), 200, ModelHarness::json(answer.toJson()));
            late.model->editSettings([](HostSettings &s) { s.horizonDays = 33; });
            QTRY_COMPARE(late.model->snapshot().settings->horizonDays, 33);
            // The saved value is in the model but not yet in the file, which is held back for the
            // missing history.
            QVERIFY(horizonOnDisk() != 33);
            if (signIn) {
                // The account request is held and will answer 503, so this sign-in never
                // completes.
                h.transport->hold("GET", QStringLiteral("sync/me"), ScriptedTransport::Reply::json(503));
                late.model->signedIn();
                // Signing in writes the file at once, with the saved value and every past booking
                // from the file.
                QCOMPARE(horizonOnDisk(), 33);
                QCOMPARE(CacheFile::ids(h.cachePath(), u"history"), ids(whole.history));
                // Every remaining request fails, so the refresh started by sign-in ends without
                // data.
                h.transport->setFallback(ScriptedTransport::Reply::json(503));
                h.transport->releaseAll();
                QTRY_VERIFY(!late.model->loading());
            }
            // Pending saves must finish within 3 s. The reset below then stands for quitting the
            // application.
            QVERIFY(late.model->finishPendingSaves(std::chrono::seconds(3)));
            late.model.reset();
        }

        // A fresh model over the same folder, as the next start.
        BackgroundStart start(h);
        AppModel &next = *start.model;
        QCOMPARE(next.snapshot().settings->horizonDays, 33);
        // After a sign-in never answered, whose settings the cache holds is not known: no draft on them.
        if (signIn)
            QVERIFY(!next.draftSettings());
        else
            QCOMPARE(next.draftSettings()->horizonDays, 33);
        QCOMPARE(ids(next.snapshot().upcoming), ids(whole.upcoming));
        // Asks for the history, which the background load then reads from the file.
        next.allBookings();
        QTRY_VERIFY(start.load.history.isFinished());
        // With the damaged entry the model decodes no history, yet the file still lists every id,
        // as the final check shows.
        if (spoiled)
            QVERIFY(next.snapshot().history.isEmpty());
        else
            QTRY_COMPARE(ids(next.snapshot().history), ids(whole.history));
        QCOMPARE(CacheFile::ids(h.cachePath(), u"history"), ids(whole.history));
    }

    void signingOutDropsALateHistory()
    {
        ModelHarness h;
        const Snapshot whole = fixture(h);
        LateHistory late(h, whole);
        late.model->signOut();
        // The history arrives after sign-out and must be dropped, with nothing written to disk.
        late.release({whole.history, {}});
        QTest::qWait(20);
        QVERIFY(late.model->snapshot().history.isEmpty());
        QVERIFY(!QFile::exists(h.cachePath()));
    }
};

// Runs with a core application only: these tests need an event loop but no widgets.
QTEST_GUILESS_MAIN(TestAppModelSnapshot)
#include "tst_appmodel_snapshot.moc"
