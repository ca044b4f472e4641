// Finding a tray host on a private bus: there at start, or starting later.
#include "PrivateBus.h"
#include "app/services/TrayHost.h"
#include "support/FakeTrayWatcher.h"

#include <QSignalSpy>
#include <QtTest>

class TestTrayHost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hostAlreadyThereIsFound()
    {
        PrivateBus bus;
        QVERIFY(bus.isValid());
        FakeTrayWatcher watcher;
        QVERIFY(watcher.start(bus.connect()));
        TrayHost host(bus.connect());
        QSignalSpy appeared(&host, &TrayHost::appeared);
        QVERIFY(appeared.wait(5000));
        QVERIFY(host.isPresent());
    }

    void hostStartingLaterIsFound_data()
    {
        QTest::addColumn<bool>("hostWithWatcher");
        QTest::newRow("watcher with its host") << true;
        QTest::newRow("watcher first, host after") << false;
    }
    void hostStartingLaterIsFound()
    {
        QFETCH(bool, hostWithWatcher);
        PrivateBus bus;
        QVERIFY(bus.isValid());
        TrayHost host(bus.connect());
        QSignalSpy appeared(&host, &TrayHost::appeared);
        // Nothing answers at start.
        QVERIFY(!appeared.wait(300));
        QVERIFY(!host.isPresent());

        FakeTrayWatcher watcher(hostWithWatcher);
        QVERIFY(watcher.start(bus.connect()));
        if (!hostWithWatcher) {
            // A watcher without a host holds no icon yet.
            QVERIFY(!appeared.wait(300));
            watcher.registerHost();
        }
        QVERIFY(appeared.wait(5000));
        QVERIFY(host.isPresent());
        // Once: a host registering again changes nothing.
        watcher.registerHost();
        QTest::qWait(100);
        QCOMPARE(appeared.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTrayHost)
#include "tst_trayhost.moc"
