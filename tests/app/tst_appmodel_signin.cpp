#include "support/HeldTokenStore.h"
#include "support/ModelHarness.h"

#include "core/api/APIError.h"
#include "core/logic/SnapshotCache.h"

#include <QSignalSpy>
#include <QTest>

using ModelTest::run;

namespace {

bool anyAuthorization(const ScriptedTransport &transport)
{
    for (const auto &entry : transport.log()) {
        if (!entry.header("Authorization").isEmpty())
            return true;
    }
    return false;
}

// A keyring whose delete waits in an event loop, as the system keyring's
// does; `whileDeleting` runs inside that wait, once.
class SlowDeleteTokenStore : public InMemoryTokenStore {
public:
    using InMemoryTokenStore::InMemoryTokenStore;
    bool write(const QString &value, const QString &account) override
    {
        const bool done = InMemoryTokenStore::write(value, account);
        if (value.isEmpty() && whileDeleting)
            std::exchange(whileDeleting, {})();
        return done;
    }
    std::function<void()> whileDeleting;
};

} // namespace

class TestAppModelSignIn : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tokenStaysWithItsServer()
    {
        ModelHarness h;
        h.cacheAccount({h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60)});
        h.tokens = std::make_shared<InMemoryTokenStore>();
        h.tokens->store(QStringLiteral("tok"), QUrl(QStringLiteral("https://first.example")));
        h.settings->setValue(QStringLiteral("serverURL"), QStringLiteral("https://first.example"));
        auto model = h.make();
        QVERIFY(!model->needsSignIn());
        const Booking cached = model->upcoming().first();

        model->setServerURL(QStringLiteral("https://second.example"));
        QVERIFY(model->needsSignIn());
        QVERIFY(model->banner());
        QCOMPARE(model->banner()->message, AppModel::otherServerText());
        QVERIFY(model->banner()->signIn);
        QVERIFY(!model->banner()->retry);

        // Nothing that would carry the token leaves for the new address.
        h.scriptRefresh();
        run(model->refresh(false));
        model->cancel(cached);
        run(model->pollChanges(false));
        QTest::qWait(50);
        QVERIFY(!anyAuthorization(*h.transport));
        QVERIFY(model->snapshot().account); // the cached content stays
        QVERIFY(model->needsSignIn());

        // Back on the token's own address, it is sent again.
        model->setServerURL(QStringLiteral("https://first.example/"));
        h.transport->clearLog();
        h.scriptRefresh();
        h.scriptEmptyChanges();
        run(model->refresh(false));
        QVERIFY(!model->needsSignIn());
        QCOMPARE(h.transport->log().first().header("Authorization"), QByteArray("Bearer tok"));
        // Away, the cancel was not taken at all (whose account it would act for
        // was not known), so there is nothing to say; here it goes.
        QVERIFY(!model->banner());
        h.transport->respond("POST", QStringLiteral("sync/cancel"), 200, "{}");
        model->cancel(cached);
        QTRY_COMPARE(h.transport->count("POST", QStringLiteral("sync/cancel")), 1);
        QCOMPARE(h.transport->requests("POST", QStringLiteral("sync/cancel")).first().header("Authorization"),
                 QByteArray("Bearer tok"));
    }

    void tokenFromBeforeBelongsToTheAddressAtFirstStart()
    {
        ModelHarness h;
        h.settings->setValue(QStringLiteral("serverURL"), QStringLiteral("https://first.example"));
        auto model = h.make(); // the harness's token has no address yet
        QCOMPARE(h.tokens->tokenServer(), std::optional<QString>(QStringLiteral("https://first.example")));
        QVERIFY(!model->needsSignIn());
    }

    void lockedKeyringShowsCachedContentAtOnce()
    {
        ModelHarness h;
        h.cacheAccount({h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60)});
        auto held = std::make_shared<HeldTokenStore>(QStringLiteral("tok"));
        h.tokens = held;
        auto model = h.make();
        QVERIFY(!model->needsSignIn()); // no sign-in page while the keyring is read
        QVERIFY(model->firstLoadDone());
        model->start();
        QTest::qWait(20);
        QCOMPARE(h.transport->log().size(), 0);
        QVERIFY(!model->needsSignIn());

        // The wait ran out: sign-in shows. An unlock after that still signs the host in.
        held->giveUp();
        QVERIFY(model->needsSignIn());
        h.scriptRefresh();
        h.scriptEmptyChanges();
        held->release();
        QVERIFY(!model->needsSignIn());
        QTRY_COMPARE(h.transport->count("GET", QStringLiteral("sync/me")), 1);
        QTRY_VERIFY(model->lastRefresh().has_value());
        QCOMPARE(h.transport->log().first().header("Authorization"), QByteArray("Bearer tok"));
    }

    // Nothing cached: the pages stay empty while the keyring is read, so a
    // token found then never takes a sign-in page away again.
    void keyringReadWithoutCacheShowsNoSignInUntilItEnds_data()
    {
        QTest::addColumn<bool>("found");
        QTest::newRow("token found") << true;
        QTest::newRow("wait ran out") << false;
    }
    void keyringReadWithoutCacheShowsNoSignInUntilItEnds()
    {
        QFETCH(bool, found);
        ModelHarness h;
        auto held = std::make_shared<HeldTokenStore>(QStringLiteral("tok"));
        h.tokens = held;
        auto model = h.make();
        QSignalSpy signIn(model.get(), &AppModel::needsSignInChanged);
        model->adoptCache();
        model->start();
        QVERIFY(!model->needsSignIn());
        QVERIFY(!model->firstLoadDone());
        h.scriptRefresh();
        h.scriptEmptyChanges();
        if (found) {
            held->release();
            QTRY_VERIFY(model->lastRefresh().has_value());
            QVERIFY(!model->needsSignIn());
            QCOMPARE(signIn.count(), 0);
        } else {
            held->giveUp();
            QVERIFY(model->needsSignIn());
            QCOMPARE(h.transport->log().size(), 0);
        }
    }

    // A write made before the keyring has answered leaves once it has, with
    // the token; it is not turned away as signed out.
    void writesMadeWhileTheKeyringIsReadWaitForIt_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("settings save") << QStringLiteral("settings");
        QTest::newRow("booking action") << QStringLiteral("booking");
    }
    void writesMadeWhileTheKeyringIsReadWaitForIt()
    {
        QFETCH(QString, write);
        ModelHarness h;
        h.cacheAccount({h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60)});
        auto held = std::make_shared<HeldTokenStore>(QStringLiteral("tok"));
        h.tokens = held;
        auto model = h.make();
        model->start();
        HostSettings answer = ModelHarness::hostSettings();
        answer.horizonDays = 9;
        h.transport->respond("PUT", QStringLiteral("sync/settings"), 200, ModelHarness::json(answer.toJson()));
        h.transport->respond("POST", QStringLiteral("sync/cancel"), 200, QByteArray("{}"));
        const bool settings = write == QLatin1String("settings");
        if (settings)
            model->editSettings([](HostSettings &s) { s.horizonDays = 9; });
        else
            model->cancel(model->upcoming().first());
        QTest::qWait(300); // past the save's pause
        QCOMPARE(h.transport->log().size(), 0);
        QVERIFY(!model->banner());

        h.scriptRefresh(); // the one the keyring's answer starts
        h.scriptRefresh(); // and the one after the write
        h.scriptEmptyChanges();
        held->release();
        const QByteArray method = settings ? "PUT" : "POST";
        const QString path = settings ? QStringLiteral("sync/settings") : QStringLiteral("sync/cancel");
        QTRY_COMPARE(h.transport->count(method, path), 1);
        for (const auto &entry : h.transport->log()) {
            if (entry.method == method)
                QCOMPARE(entry.header("Authorization"), QByteArray("Bearer tok"));
        }
        QTRY_VERIFY(!model->saving() && !model->loading());
        // At most the write's own confirmation.
        QVERIFY2(!model->banner() || model->banner()->kind == Banner::Kind::info,
                 qPrintable(model->banner() ? model->banner()->message : QString()));
        QVERIFY(!model->needsSignIn());
    }

    // The minute tick that comes while the keyring deletes the token polls for
    // nobody: nothing of the signed-out account is written or announced,
    // whether its answer would come during the delete or after it.
    void signOutWhileTheKeyringDeletesLeavesNothingBehind_data()
    {
        QTest::addColumn<bool>("answerAfter");
        QTest::newRow("answer during the delete") << false;
        QTest::newRow("answer after the sign-out") << true;
    }
    void signOutWhileTheKeyringDeletesLeavesNothingBehind()
    {
        QFETCH(bool, answerAfter);
        ModelHarness h;
        auto store = std::make_shared<SlowDeleteTokenStore>(QStringLiteral("tok"));
        // An older install's item still holds a token while the first is deleted.
        store->write(QStringLiteral("old"), QStringLiteral("sync-token"));
        h.tokens = store;
        auto model = h.make();
        QVERIFY(ModelTest::load(h, *model, {}));
        QVERIFY(QFile::exists(h.trackerPath()));

        const Booking fresh = h.booking(QStringLiteral("new"), QStringLiteral("intro"), 90);
        const QByteArray changes = h.changesJson({fresh}, h.now());
        if (answerAfter)
            h.transport->hold("GET", QStringLiteral("sync/changes"), ScriptedTransport::Reply::json(200, changes));
        else
            h.transport->respond("GET", QStringLiteral("sync/changes"), 200, changes);
        h.scriptRefresh({fresh});
        std::optional<QCoro::Task<void>> tick;
        store->whileDeleting = [&] {
            if (answerAfter)
                tick.emplace(model->tick());
            else
                run(model->tick());
        };
        model->signOut();
        if (answerAfter) {
            h.transport->releaseAll();
            run(std::move(*tick));
        }

        QCOMPARE(h.notifications->announcements.size(), 0);
        QVERIFY(!QFile::exists(h.trackerPath()));
        QVERIFY(!QFile::exists(h.cachePath()));
        QVERIFY(!model->snapshot().account);
        QVERIFY(model->needsSignIn());
        QVERIFY(!model->loading());
        QVERIFY(!model->banner());
    }

    void expiredSessionOffersSignInOverCachedData_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::newRow("account cached") << true;
        QTest::newRow("nothing cached") << false;
    }

    void expiredSessionOffersSignInOverCachedData()
    {
        QFETCH(bool, cached);
        ModelHarness h;
        if (cached)
            h.cacheAccount({h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60)});
        auto model = h.make();
        h.transport->respond("GET", QStringLiteral("sync/changes"), 401);
        run(model->pollChanges(false));
        QVERIFY(model->needsSignIn());
        QCOMPARE(model->banner()->message, APIError::unauthorized().errorDescription());
        QCOMPARE(model->banner()->signIn, cached);
        QCOMPARE(model->snapshot().account.has_value(), cached);

        // Signing in again keeps what shows until the new refresh replaces it.
        h.transport->hold("GET", QStringLiteral("sync/me"), ScriptedTransport::Reply::json(200, ModelHarness::accountJson()));
        model->signedIn();
        QVERIFY(!model->banner());
        QCOMPARE(model->snapshot().account.has_value(), cached);
        h.transport->releaseAll();
        QTRY_VERIFY(!model->loading());
    }
};

QTEST_MAIN(TestAppModelSignIn)
#include "tst_appmodel_signin.moc"
