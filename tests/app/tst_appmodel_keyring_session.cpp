// Runs inside a private D-Bus session with an unlocked throw-away keyring.
#include "support/ModelHarness.h"

#include "app/services/KeyringTokenStore.h"
#include "core/logic/SnapshotCache.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The system keyring, counting every call that reaches it.
struct CountingBackend : SecretBackend {
    // The wrapped keyring uses the store's own service name, so it reads and writes the same
    // entries that the seeding stores in the tests write directly.
    QtKeychainBackend keyring{QString::fromLatin1(KeyringTokenStore::serviceName)};
    // Each forwarded call adds one, whichever method it is; the tests only check whether it is
    // still zero or has become positive.
    int calls = 0;

    ReadResult read(const QString &account) override
    {
        ++calls;
        return keyring.read(account);
    }
    // The count goes up when the read is requested, not when `done` runs, so a deferred read
    // counts as soon as it is asked for.
    void readLater(const QString &account, std::function<void(ReadResult)> done) override
    {
        ++calls;
        keyring.readLater(account, std::move(done));
    }
    bool write(const QString &account, const QByteArray &data) override
    {
        ++calls;
        return keyring.write(account, data);
    }
    bool remove(const QString &account) override
    {
        ++calls;
        return keyring.remove(account);
    }
};

// Looks for the libsecret-1 library in this process's memory map, which shows whether anything has
// loaded the keyring client yet; if the map cannot be opened, this returns false.
bool secretLibraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libsecret-1");
}

// A store read as the application reads it: put off until the model starts.
std::shared_ptr<KeyringTokenStore> deferredStore(CountingBackend *&backend,
                                                 std::chrono::milliseconds timeout = 5s)
{
    auto counting = std::make_unique<CountingBackend>();
    // The raw pointer stays valid after the unique_ptr moves into the store, because moving does
    // not relocate the object; it lives as long as the store does.
    backend = counting.get();
    auto store = std::make_shared<KeyringTokenStore>(std::move(counting));
    // This only arranges the read with the given timeout; the first test shows that no backend
    // call happens until the model starts.
    store->loadLater(timeout);
    return store;
}

} // namespace

// Qt runs these slots in the order they are declared, and the first and last tests depend on that
// order: one needs an untouched keyring and the other leaves it locked.
class TestAppModelKeyring : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // First, while nothing in this process has touched the keyring yet.
    void nothingTouchesTheKeyringBeforeStart()
    {
        // A precondition: if the library were already loaded here, the same check after `start()`
        // would prove nothing.
        QVERIFY(!secretLibraryMapped());
        ModelHarness h; // nothing cached, no token in the keyring
        CountingBackend *backend = nullptr;
        auto store = deferredStore(backend);
        AppModel::Services services = h.services();
        services.tokens = store;
        AppModel model(services);
        model.adoptCache();
        // What the first frame and everything before start asks of the model.
        QVERIFY(!model.needsSignIn()); // no sign-in page that a token could take away again
        QVERIFY(!model.firstLoadDone());
        // Each step is run to completion, and none of them may read the keyring or send a request.
        ModelTest::run(model.refresh(false));
        ModelTest::run(model.pollChanges(false));
        ModelTest::run(model.tick());
        QVERIFY(!model.needsSignIn());
        QCOMPARE(backend->calls, 0);
        QVERIFY(!secretLibraryMapped());
        QCOMPARE(h.transport->log().size(), 0);

        model.start();
        QTRY_VERIFY(store->ready());
        QVERIFY(backend->calls > 0);
        QVERIFY(secretLibraryMapped()); // the check above would have seen it
        // The keyring holds no token, so once the read finishes the model asks for sign-in, still
        // without sending a request.
        QVERIFY(model.needsSignIn());
        QCOMPARE(h.transport->log().size(), 0);
    }

    void cachedAccountShowsUntilTheReadThenRefreshes()
    {
        {
            // The seeding store lives in its own scope, so it is gone before the store under test
            // reads the keyring.
            KeyringTokenStore seed;
            seed.load();
            QVERIFY(seed.store(QStringLiteral("tok"), QUrl(QStringLiteral("https://first.example"))));
        }
        ModelHarness h;
        h.settings->setValue(QStringLiteral("serverURL"), QStringLiteral("https://first.example"));
        h.cacheAccount();
        CountingBackend *backend = nullptr;
        auto store = deferredStore(backend);
        AppModel::Services services = h.services();
        services.tokens = store;
        // The cached snapshot and history are handed to the model through its services before it
        // is built, so `adoptCache` has an account to show.
        const AppModel::CacheLoad load = AppModel::loadCacheInBackground(h.dataFolder());
        services.cached = load.snapshot;
        services.cachedHistory = load.history;
        AppModel model(services);
        QVERIFY(!model.needsSignIn());
        model.adoptCache();
        QVERIFY(model.account().has_value());
        QVERIFY(!model.needsSignIn());
        QCOMPARE(backend->calls, 0);

        h.scriptRefresh();
        h.scriptEmptyChanges();
        model.start();
        QTRY_COMPARE(h.transport->count("GET", QStringLiteral("sync/me")), 1);
        // The first request after start carries the token that was seeded into the keyring.
        QCOMPARE(h.transport->log().first().header("Authorization"), QByteArray("Bearer tok"));
        QTRY_VERIFY(model.lastRefresh().has_value());
        QVERIFY(!model.needsSignIn());
        QVERIFY(store->signOut());
    }

    // An earlier install kept the token without the address it came from.
    void tokenWithoutAddressSignsInAtFirstStart()
    {
        {
            KeyringTokenStore seed;
            seed.load();
            QVERIFY(seed.write(QStringLiteral("old-token"), QStringLiteral("api-token")));
            // The server entry is written empty, so the stored token has no address paired with
            // it.
            QVERIFY(seed.write(QString(), QStringLiteral("api-server")));
        }

        ModelHarness h;
        auto store = std::make_shared<KeyringTokenStore>();
        store->loadLater(5s);
        AppModel::Services services = h.services();
        services.tokens = store;
        AppModel model(services);
        // As `--server` does, right after the model is made.
        model.setServerURL(QStringLiteral("http://127.0.0.1:9"));
        model.start();

        QTRY_VERIFY(store->ready());
        QTRY_VERIFY(!model.needsSignIn());
        // On failure, the check prints the banner's message.
        QVERIFY2(!model.banner(), model.banner() ? qPrintable(model.banner()->message) : "");
        QCOMPARE(store->tokenServer(), std::optional<QString>(QStringLiteral("http://127.0.0.1:9")));

        // And the next start finds it paired.
        KeyringTokenStore next;
        // A fresh store that loads at once shows that the pairing reached the keyring, not just
        // the live store.
        next.load();
        QCOMPARE(next.tokenServer(), std::optional<QString>(QStringLiteral("http://127.0.0.1:9")));
        QVERIFY(next.signOut());
    }

    // Last: it leaves the keyring locked.
    void lockedKeyringAsksForSignInAfterTheWait()
    {
        {
            KeyringTokenStore seed;
            seed.load();
            QVERIFY(seed.store(QStringLiteral("kept"), QUrl(QStringLiteral("https://first.example"))));
        }
        // Asks the Secret Service over the session bus to lock the login collection; the reply
        // must be a normal reply and not an error.
        QDBusMessage lock = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
        lock << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath("/org/freedesktop/secrets/collection/login")});
        QCOMPARE(QDBusConnection::sessionBus().call(lock).type(), QDBusMessage::ReplyMessage);

        ModelHarness h;
        h.settings->setValue(QStringLiteral("serverURL"), QStringLiteral("https://first.example"));
        h.cacheAccount();
        CountingBackend *backend = nullptr;
        // The short 300 ms timeout makes the read of the locked keyring give up quickly.
        auto store = deferredStore(backend, 300ms);
        AppModel::Services services = h.services();
        services.tokens = store;
        AppModel model(services);
        model.start();
        QVERIFY(!model.needsSignIn()); // the cached pages show while the keyring is asked
        QTRY_VERIFY(model.needsSignIn());
        QVERIFY(model.account().has_value());
        // No token was read, so nothing was sent even though a cached account is shown.
        QCOMPARE(h.transport->log().size(), 0);
    }
};

QTEST_MAIN(TestAppModelKeyring)
#include "tst_appmodel_keyring_session.moc"
