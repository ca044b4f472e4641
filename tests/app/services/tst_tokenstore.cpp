/*
 * Runs KeyringTokenStore over MemoryBackend, a table of accounts that can be locked, made to
 * refuse writes, or made to hold reads until the test answers them. make() builds a fresh store
 * that owns its backend and keeps a raw pointer, so tests can flip switches and inspect items. The
 * tests cover the background and put-off loads, and how a late read merges with writes made
 * meanwhile. They also cover which token is chosen, serving from memory after one read, writes,
 * deletes, sign-out, and the server address surviving a restart.
 */
#include "app/ServiceAddresses.h"
#include "app/services/KeyringTokenStore.h"
#include "core/BuildInfo.h"

#include <QtTest>

namespace {

// The keyring as a table, with switches for the failures a real one shows.
struct MemoryBackend : SecretBackend {
    // Stored items by account name; an account missing here is what read() reports as notFound.
    QHash<QString, QByteArray> items;
    // A locked keyring fails reads, writes and removes alike, while failWrites refuses writes
    // only.
    bool locked = false;
    bool failWrites = false;
    // Counts every read(), including those made to answer held reads.
    int reads = 0;
    // Held reads: the keyring answers only when the test says so.
    bool holdReads = false;
    // The account and callback of each read waiting for answerHeldReads().
    QList<std::pair<QString, std::function<void(ReadResult)>>> heldReads;

    // Unless reads are held, the callback runs before readLater returns.
    void readLater(const QString &account, std::function<void(ReadResult)> done) override
    {
        if (holdReads)
            heldReads.append({account, std::move(done)});
        else
            done(read(account));
    }
    void answerHeldReads()
    {
        // The list is swapped out before the callbacks run, so a callback that asks for another
        // read lands in a fresh list rather than the one being walked.
        const auto held = std::exchange(heldReads, {});
        for (const auto &[account, done] : held)
            done(read(account));
    }

    ReadResult read(const QString &account) override
    {
        ++reads;
        if (locked)
            return {ReadStatus::failed, {}};
        if (!items.contains(account))
            return {ReadStatus::notFound, {}};
        return {ReadStatus::found, items.value(account)};
    }
    bool write(const QString &account, const QByteArray &data) override
    {
        if (locked || failWrites)
            return false;
        items.insert(account, data);
        return true;
    }
    // Removing an account that is not there still returns true.
    bool remove(const QString &account) override
    {
        if (locked)
            return false;
        items.remove(account);
        return true;
    }
};

} // namespace

class TestTokenStore : public QObject {
    Q_OBJECT
private:
    MemoryBackend *m_backend = nullptr;
    std::unique_ptr<KeyringTokenStore> m_store;

    // Replaces the store and its backend. m_backend already points at the new backend when the old
    // store, which owns the old one, is destroyed.
    void make(QHash<QString, QByteArray> items = {})
    {
        auto backend = std::make_unique<MemoryBackend>();
        backend->items = std::move(items);
        m_backend = backend.get();
        m_store = std::make_unique<KeyringTokenStore>(std::move(backend));
    }

private Q_SLOTS:
    void backgroundReadOutlivesItsWait()
    {
        make({{QStringLiteral("api-token"), "A"}, {QStringLiteral("api-server"), "https://s.example"},
              {QStringLiteral("sync-token"), "S"}});
        // Reads now wait for answerHeldReads(), so the 30 ms wait runs out first.
        m_backend->holdReads = true;
        int announced = 0;
        m_store->setOnChange([&announced] { ++announced; });
        m_store->loadInBackground(std::chrono::milliseconds(30));
        QVERIFY(!m_store->ready());
        QVERIFY(!m_store->token()); // never blocks waiting for the keyring
        // After 30 ms the store stops waiting: it is ready and has announced once, still without a
        // token.
        QTRY_VERIFY(m_store->ready());
        QCOMPARE(announced, 1);
        QVERIFY(!m_store->token());

        // Signing in meanwhile writes a new token that the late read must not undo.
        QVERIFY(m_store->write(QStringLiteral("new"), QStringLiteral("api-token")));
        // The late answers arrive after the write, giving a second announcement. The written token
        // is kept, and the server and sync token come from the read.
        m_backend->answerHeldReads();
        QCOMPARE(announced, 2);
        QCOMPARE(m_store->token(), std::optional<QString>(QStringLiteral("new")));
        QCOMPARE(m_store->tokenServer(), std::optional<QString>(QStringLiteral("https://s.example")));
        QCOMPARE(m_store->read(QStringLiteral("sync-token")), std::optional<QString>(QStringLiteral("S")));
    }

    void backgroundReadInTime()
    {
        make({{QStringLiteral("api-token"), "A"}});
        int announced = 0;
        m_store->setOnChange([&announced] { ++announced; });
        m_store->loadInBackground(std::chrono::milliseconds(30));
        // The backend answers inside loadInBackground, so the store is ready before the call
        // returns.
        QVERIFY(m_store->ready());
        QCOMPARE(announced, 1);
        QCOMPARE(m_store->token(), std::optional<QString>(QStringLiteral("A")));
        QTest::qWait(60);
        QCOMPARE(announced, 1); // the wait's end says nothing more
    }

    void putOffReadTouchesNothingUntilBegun()
    {
        make({{QStringLiteral("api-token"), "A"}, {QStringLiteral("api-server"), "https://s.example"}});
        int announced = 0;
        m_store->setOnChange([&announced] { ++announced; });
        // Unlike loadInBackground, nothing is read and no wait starts until beginReading().
        m_store->loadLater(std::chrono::milliseconds(30));
        QVERIFY(!m_store->ready());
        QVERIFY(!m_store->token());
        // A sign-in meanwhile writes without reading first, and the read does not undo it.
        QVERIFY(m_store->write(QStringLiteral("S2"), QStringLiteral("sync-token")));
        QTest::qWait(60); // the wait has not begun either
        QVERIFY(!m_store->ready());
        QCOMPARE(m_backend->reads, 0);
        QCOMPARE(announced, 0);

        // Reading now announces once. The token comes from the keyring, and the sync token written
        // earlier stays as written.
        m_store->beginReading();
        QVERIFY(m_store->ready());
        QCOMPARE(announced, 1);
        QCOMPARE(m_store->token(), std::optional<QString>(QStringLiteral("A")));
        QCOMPARE(m_store->read(QStringLiteral("sync-token")), std::optional<QString>(QStringLiteral("S2")));
        m_store->beginReading(); // once only
        // Three reads in all after both calls: the repeated beginReading reads nothing more.
        QCOMPARE(m_backend->reads, 3);
    }

    void tokenChoice_data()
    {
        // A null QByteArray leaves that account out, unlike an empty one, which is stored empty.
        QTest::addColumn<QByteArray>("api");
        QTest::addColumn<QByteArray>("sync");
        QTest::addColumn<QString>("expected"); // null: no token
        QTest::newRow("both") << QByteArray("A") << QByteArray("S") << "A";
        QTest::newRow("only sync") << QByteArray() << QByteArray("S") << "S";
        QTest::newRow("empty api falls to sync") << QByteArray("") << QByteArray("S") << "S";
        QTest::newRow("invalid utf8 falls to sync") << QByteArray("\xff\xfe") << QByteArray("S") << "S";
        QTest::newRow("none") << QByteArray() << QByteArray() << QString();
    }
    void tokenChoice()
    {
        QFETCH(QByteArray, api);
        QFETCH(QByteArray, sync);
        QFETCH(QString, expected);
        QHash<QString, QByteArray> items;
        // isNull tells an absent account from one stored empty, as in the "empty api falls to
        // sync" row.
        if (!api.isNull())
            items.insert(QStringLiteral("api-token"), api);
        if (!sync.isNull())
            items.insert(QStringLiteral("sync-token"), sync);
        make(items);
        m_store->load();
        const auto token = m_store->token();
        QCOMPARE(token.has_value(), !expected.isNull());
        if (token)
            QCOMPARE(*token, expected);
    }

    void readsOnceThenServesMemory()
    {
        make({{QStringLiteral("api-token"), "A"}});
        m_store->load();
        // The reads made by load are the baseline; token() and reading an account that was not
        // found must add none.
        const int afterLoad = m_backend->reads;
        QCOMPARE(m_store->token(), std::optional<QString>(QStringLiteral("A")));
        QCOMPARE(m_store->read(QStringLiteral("sync-token")), std::nullopt);
        QCOMPARE(m_backend->reads, afterLoad);
    }

    void writeReplacesAndUpdatesMemory()
    {
        make({{QStringLiteral("api-token"), "old"}});
        // There is no load first: the write goes straight to the keyring and updates what the
        // store serves.
        QVERIFY(m_store->write(QStringLiteral("new"), QStringLiteral("api-token")));
        QCOMPARE(m_store->token(), std::optional<QString>(QStringLiteral("new")));
        QCOMPARE(m_backend->items.value(QStringLiteral("api-token")), QByteArray("new"));
        QCOMPARE(m_backend->items.size(), 1);
    }

    void failedWriteKeepsOldToken()
    {
        make({{QStringLiteral("api-token"), "old"}});
        m_store->load();
        m_backend->failWrites = true;
        // The refused write leaves both the copy in memory and the keyring on the old token.
        QVERIFY(!m_store->write(QStringLiteral("new"), QStringLiteral("api-token")));
        QCOMPARE(m_store->token(), std::optional<QString>(QStringLiteral("old")));
        QCOMPARE(m_backend->items.value(QStringLiteral("api-token")), QByteArray("old"));
    }

    void emptyWriteDeletes()
    {
        make();
        QVERIFY(m_store->write(QString(), QStringLiteral("api-token"))); // nothing there: still true
        // A new store and backend, now holding a token that the empty write must remove.
        make({{QStringLiteral("api-token"), "A"}});
        QVERIFY(m_store->write(QString(), QStringLiteral("api-token")));
        QVERIFY(!m_backend->items.contains(QStringLiteral("api-token")));
        QCOMPARE(m_store->token(), std::nullopt);
    }

    void signOutForgetsBoth()
    {
        make({{QStringLiteral("api-token"), "A"}, {QStringLiteral("sync-token"), "S"}});
        m_store->load();
        m_store->signOut();
        QCOMPARE(m_store->token(), std::nullopt);
        QVERIFY(m_backend->items.isEmpty());
    }

    void signOutWithLockedKeyringStillSignsOutInMemory()
    {
        make({{QStringLiteral("api-token"), "A"}});
        m_store->load();
        m_backend->locked = true;
        // remove() fails while locked, yet the token is still cleared in memory.
        m_store->signOut();
        QCOMPARE(m_store->token(), std::nullopt);
    }

    // The address goes into the keyring as it is sent, so it reads back as the
    // same service whatever its path holds.
    void recordedAddressMatchesAfterARestart_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("plain") << QStringLiteral("https://cal.example/team");
        QTest::newRow("space in the path") << QStringLiteral("https://cal.example/my%20team");
        QTest::newRow("letters beyond ASCII") << QStringLiteral("https://cal.example/%C3%A9quipe");
        QTest::newRow("loopback written short") << QStringLiteral("http://127.1//127.1:39%20.0");
    }
    void recordedAddressMatchesAfterARestart()
    {
        QFETCH(QString, server);
        const QUrl base = ServiceAddresses::baseURL(server);
        // Every row's host differs from the host of the build's default server.
        QCOMPARE_NE(base.host(), QUrl(QString::fromUtf8(BuildInfo::defaultServer)).host());
        // The capture is by reference, so each call copies the items of whichever backend make()
        // built last. It then loads them into a new store, as a restart would.
        const auto matchesAfterRestart = [&] {
            auto backend = std::make_unique<MemoryBackend>();
            backend->items = m_backend->items;
            KeyringTokenStore restarted(std::move(backend));
            restarted.load();
            const auto recorded = restarted.tokenServer();
            return recorded && ServiceAddresses::sameService(base, *recorded);
        };

        make();
        m_store->load();
        QVERIFY(m_store->store(QStringLiteral("A"), base));
        QVERIFY(matchesAfterRestart());

        make({{QStringLiteral("sync-token"), "S"}});
        m_store->load();
        // The second path holds only a sync token and adopts the address on its own.
        m_store->adoptServer(base);
        QVERIFY(matchesAfterRestart());
    }

    void lockedKeyringMeansNoToken()
    {
        make({{QStringLiteral("api-token"), "A"}});
        m_backend->locked = true;
        // The failed read leaves no token, and writes are refused while the keyring stays locked.
        m_store->load();
        QCOMPARE(m_store->token(), std::nullopt);
        QVERIFY(!m_store->write(QStringLiteral("B"), QStringLiteral("api-token")));
    }
};

QTEST_GUILESS_MAIN(TestTokenStore)
#include "tst_tokenstore.moc"
