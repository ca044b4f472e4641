// Runs inside a private D-Bus session with an unlocked throw-away keyring.
#include "support/ModelHarness.h"

#include "app/services/KeyringTokenStore.h"

#include <QTest>

using namespace std::chrono_literals;

class TestAppModelKeyring : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An earlier install kept the token without the address it came from.
    void tokenWithoutAddressSignsInAtFirstStart()
    {
        {
            KeyringTokenStore seed;
            seed.load();
            QVERIFY(seed.write(QStringLiteral("old-token"), QStringLiteral("api-token")));
            QVERIFY(seed.write(QString(), QStringLiteral("api-server")));
        }

        ModelHarness h;
        auto store = std::make_shared<KeyringTokenStore>();
        store->loadInBackground(5s);
        AppModel::Services services = h.services();
        services.tokens = store;
        AppModel model(services);
        // As `--server` does, right after the model is made.
        model.setServerURL(QStringLiteral("http://127.0.0.1:9"));

        QTRY_VERIFY(store->ready());
        QTRY_VERIFY(!model.needsSignIn());
        QVERIFY2(!model.banner(), model.banner() ? qPrintable(model.banner()->message) : "");
        QCOMPARE(store->tokenServer(), std::optional<QString>(QStringLiteral("http://127.0.0.1:9")));

        // And the next start finds it paired.
        KeyringTokenStore next;
        next.load();
        QCOMPARE(next.tokenServer(), std::optional<QString>(QStringLiteral("http://127.0.0.1:9")));
        QVERIFY(next.signOut());
    }
};

QTEST_MAIN(TestAppModelKeyring)
#include "tst_appmodel_keyring_session.moc"
