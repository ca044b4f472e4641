// Runs inside a private D-Bus session with an unlocked throw-away keyring.
#include "app/services/KeyringTokenStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QtTest>

using namespace std::chrono_literals;

// Each test uses a fresh KeyringTokenStore and sees the keyring state the previous tests left
// behind, so the order of the test functions matters.
class TestKeyringSession : public QObject {
    Q_OBJECT
private:
    // What the keyring itself holds, seen from outside the app, under the
    // fixed service name of the token items.
    static QStringList itemsFor(const QString &account)
    {
        // secret-tool with --all lists every item matching both attributes, not just the first
        // one, so a write that added an item instead of replacing it would show up here as a
        // second entry.
        QProcess p;
        p.start(QStringLiteral("secret-tool"),
                {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"),
                 QStringLiteral("brindaro.sync"), QStringLiteral("user"), account});
        // A hang returns a marker string instead of an empty list, so it fails the comparisons
        // against empty lists instead of passing them.
        if (!p.waitForFinished(10000))
            return {QStringLiteral("secret-tool hung")};
        QStringList secrets;
        const auto lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
        for (const QString &line : lines) {
            // Each item's secret is printed on a line starting "secret = "; mid(9) cuts exactly
            // those nine characters and keeps the stored value.
            if (line.startsWith(QLatin1String("secret = ")))
                secrets << line.mid(9);
        }
        return secrets;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Every test talks to the real Secret Service, so without it the case stops here.
        QVERIFY2(QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")),
                 "no Secret Service in this session");
    }

    void writeReadReplaceDelete()
    {
        {
            KeyringTokenStore store;
            store.load();
            QCOMPARE(store.token(), std::nullopt);
            // Both writes use the same account, "api-token"; the second must overwrite the first,
            // which itemsFor confirms after the scope ends.
            QVERIFY(store.write(QStringLiteral("first-token"), QStringLiteral("api-token")));
            QVERIFY(store.write(QStringLiteral("second-token"), QStringLiteral("api-token")));
            QCOMPARE(store.token(), std::optional<QString>(QStringLiteral("second-token")));
        }
        // Replaced in place: one item, holding the second value.
        QCOMPARE(itemsFor(QStringLiteral("api-token")), QStringList{QStringLiteral("second-token")});

        {
            KeyringTokenStore store; // a new start reads it back
            store.load();
            QCOMPARE(store.token(), std::optional<QString>(QStringLiteral("second-token")));
            // Writing an empty string deletes the item; deleting an item that is already gone
            // still reports success.
            QVERIFY(store.write(QString(), QStringLiteral("api-token")));
            QVERIFY(store.write(QString(), QStringLiteral("api-token"))); // nothing left: still fine
        }
        QCOMPARE(itemsFor(QStringLiteral("api-token")), QStringList{});
    }

    void syncTokenIsReadAndSignOutDeletesBoth()
    {
        {
            KeyringTokenStore store;
            // No load() is needed before writing, and a fresh store then picks up this
            // "sync-token" item, because no "api-token" item is left from the previous test.
            QVERIFY(store.write(QStringLiteral("legacy"), QStringLiteral("sync-token")));
        }
        {
            KeyringTokenStore store;
            store.load();
            QCOMPARE(store.token(), std::optional<QString>(QStringLiteral("legacy")));
            QVERIFY(store.write(QStringLiteral("current"), QStringLiteral("api-token")));
            QCOMPARE(store.token(), std::optional<QString>(QStringLiteral("current")));
            // signOut must remove the items under both accounts, as the two itemsFor checks after
            // the scope show.
            store.signOut();
            QCOMPARE(store.token(), std::nullopt);
        }
        QCOMPARE(itemsFor(QStringLiteral("api-token")), QStringList{});
        QCOMPARE(itemsFor(QStringLiteral("sync-token")), QStringList{});
    }

    void nonAsciiTokenSurvives()
    {
        const QString token = QStringLiteral("tök€n-✓");
        {
            KeyringTokenStore store;
            // The non-ASCII characters must survive the keyring round trip unchanged.
            QVERIFY(store.write(token, QStringLiteral("api-token")));
        }
        KeyringTokenStore store;
        store.load();
        QCOMPARE(store.token(), std::optional<QString>(token));
        // Signing out leaves no token for the next test.
        store.signOut();
    }

    // Last: it leaves the keyring locked.
    void lockedKeyringIsNoTokenWithinTimeout()
    {
        {
            KeyringTokenStore store;
            QVERIFY(store.write(QStringLiteral("kept"), QStringLiteral("api-token")));
        }
        // Locks the login collection directly over D-Bus, outside the store, so the next store
        // finds it locked.
        QDBusMessage lock = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
        lock << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath("/org/freedesktop/secrets/collection/login")});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(lock);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);

        // Unlocking needs a prompt nobody can answer here; the store gives up in time.
        KeyringTokenStore store(std::make_unique<QtKeychainBackend>(
            QString::fromLatin1(KeyringTokenStore::serviceName), 2s));
        // The backend above was given a 2 s timeout; load and the failed write together must
        // finish well under 10 s instead of waiting on the unlock prompt.
        QElapsedTimer clock;
        clock.start();
        store.load();
        QCOMPARE(store.token(), std::nullopt);
        // With the keyring locked, write reports failure instead of success.
        QVERIFY(!store.write(QStringLiteral("other"), QStringLiteral("api-token")));
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestKeyringSession)
#include "tst_keyring_session.moc"
