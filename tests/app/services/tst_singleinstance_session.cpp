// One running Brindaro per configuration: a second start of the real program
// hands its wish to the running instance over the session bus and ends with 0;
// beside one that does not answer, it ends with 1 within seconds.
#include "app/AppModel.h"
#include "app/services/InstanceLock.h"
#include "app/services/SingleInstance.h"
#include "core/logic/SnapshotCache.h"
#include "PrivateBus.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <memory>
#include <thread>
#include <vector>

namespace {
const QString Keyring = QStringLiteral("Brindaro Single Instance Test");
// Long enough for any slow machine: only a start that hangs takes longer.
constexpr int HangLimitMs = 60000;

// Where the program keeps its settings, as it works the name out.
QString programSettingsFolder()
{
    return QFileInfo(QSettings(QStringLiteral("Brindaro"), QStringLiteral("Brindaro")).fileName()).absolutePath();
}

// Every file under `folder` with its size, time, content and permissions.
QMap<QString, QString> filesUnder(const QString &folder)
{
    QMap<QString, QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        files.insert(info.filePath(), QStringLiteral("%1 bytes, modified %2, %3, mode %4")
                                          .arg(info.size())
                                          .arg(info.lastModified().toMSecsSinceEpoch())
                                          .arg(QString::fromLatin1(
                                              QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()))
                                          .arg(int(info.permissions()), 0, 16));
    }
    return files;
}
// A cache with past bookings, whose history a start reads only once it is wanted.
Snapshot cacheWithHistory()
{
    Snapshot snapshot;
    snapshot.settings = HostSettings();
    for (int i = 0; i < 50; ++i) {
        Booking past;
        past.id = QStringLiteral("past-%1").arg(i);
        past.type = QStringLiteral("intro");
        past.start = QDateTime::currentDateTimeUtc().addDays(-i - 1);
        past.end = past.start.addSecs(1800);
        past.name = QStringLiteral("Ann Lee");
        past.email = QStringLiteral("ann@example.com");
        past.tz = QStringLiteral("UTC");
        snapshot.history.append(past);
    }
    snapshot.savedAt = QDateTime::currentDateTimeUtc();
    return snapshot;
}
} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nameDependsOnTheConfiguration()
    {
        const QString name = SingleInstance::serviceName(QStringLiteral("Brindaro"), QStringLiteral("/home/a/.config/Brindaro"));
        QCOMPARE(SingleInstance::serviceName(QStringLiteral("Brindaro"), QStringLiteral("/home/a/.config/Brindaro")), name);
        QVERIFY(SingleInstance::serviceName(QStringLiteral("Brindaro Demo"), QStringLiteral("/home/a/.config/Brindaro")) != name);
        QVERIFY(SingleInstance::serviceName(QStringLiteral("Brindaro"), QStringLiteral("/tmp/demo/config/Brindaro")) != name);
        // A well-formed bus name: dotted elements, none starting with a digit.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$"))
                    .match(name)
                    .hasMatch());
    }

    void secondStartHandsOverAndEnds_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<bool>("share");
        QTest::newRow("plain start raises") << QStringList{} << false;
        QTest::newRow("--share opens share") << QStringList{QStringLiteral("--share")} << true;
    }
    void secondStartHandsOverAndEnds()
    {
        QFETCH(QStringList, extra);
        QFETCH(bool, share);
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        SingleInstance running(bus, SingleInstance::serviceName(Keyring, programSettingsFolder()));
        QCOMPARE(running.claim(false, {}), SingleInstance::Role::primary);
        QSignalSpy activated(&running, &SingleInstance::activateRequested);
        QSignalSpy shared(&running, &SingleInstance::shareRequested);

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("startup-42"));
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(BRINDARO_APP), QStringList{QStringLiteral("--keyring-service"), Keyring} + extra);
        QVERIFY(second.waitForStarted());
        QSignalSpy &wish = share ? shared : activated;
        QVERIFY(wish.wait(HangLimitMs));
        QCOMPARE(wish.first().first().toString(), QStringLiteral("startup-42"));
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, HangLimitMs);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE((share ? activated : shared).size(), 0);
    }

    // A first instance that is stopped cannot answer: a second start must not
    // run beside it, and ends with an error however many start at once on a
    // busy machine. It leaves the settings and the data folder as
    // they were, though it was given an address, finds one under the older
    // key, and finds a cache whose history a start would read later.
    void secondStartBesideAHungOneEndsWithAnError_data()
    {
        QTest::addColumn<int>("starts");
        QTest::addColumn<bool>("busy");
        QTest::newRow("one") << 1 << false;
        QTest::newRow("many at once, every core busy") << 20 << true;
    }
    void secondStartBesideAHungOneEndsWithAnError()
    {
        QFETCH(int, starts);
        QFETCH(bool, busy);
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QStringList args{QStringLiteral("--keyring-service"), Keyring};
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(QStringLiteral(BRINDARO_APP), args);
        QVERIFY(first.waitForStarted());
        const auto stopFirst = qScopeGuard([&first] {
            ::kill(pid_t(first.processId()), SIGCONT);
            first.kill();
            first.waitForFinished();
        });
        const QString name = SingleInstance::serviceName(Keyring, programSettingsFolder());
        QTRY_VERIFY_WITH_TIMEOUT(bus.interface()->isServiceRegistered(name), HangLimitMs);
        // The lock comes a moment after the name, and a file left by the row
        // before names a process that is gone: stopped before its own name is
        // in it, the first would hold nothing.
        const QString lockPath = QDir(AppModel::defaultDataFolder()).filePath(InstanceLock::fileName);
        const auto holdsTheFolder = [&lockPath, &first] {
            qint64 holder = 0;
            QString host, app;
            return QLockFile(lockPath).getLockInfo(&holder, &host, &app) && holder == first.processId();
        };
        QTRY_VERIFY_WITH_TIMEOUT(holdsTheFolder(), HangLimitMs);
        // Stopped while it writes its settings, it would hold their lock for
        // good, and this test's own write below would wait for it for ever.
        const QString settingsLock = QSettings(QStringLiteral("Brindaro"), QStringLiteral("Brindaro")).fileName()
            + QStringLiteral(".lock");
        const auto stopped = [&first] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(first.processId()));
            return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") T ");
        };
        for (int attempt = 0; attempt < 100; ++attempt) {
            ::kill(pid_t(first.processId()), SIGSTOP);
            QVERIFY(QTest::qWaitFor(stopped, 5000));
            if (!QFile::exists(settingsLock))
                break;
            ::kill(pid_t(first.processId()), SIGCONT);
            QTest::qWait(20);
        }
        QVERIFY(!QFile::exists(settingsLock));
        {
            // As if the running one had moved to another address since it started.
            QSettings settings(QStringLiteral("Brindaro"), QStringLiteral("Brindaro"));
            settings.setValue(QStringLiteral("publicBaseURL"), QStringLiteral("https://legacy.example.com"));
            settings.setValue(QStringLiteral("serverURL"), QStringLiteral("http://127.0.0.1:9"));
        }
        QVERIFY(SnapshotCache(AppModel::defaultDataFolder()).save(cacheWithHistory()));
        const QStringList folders{programSettingsFolder(), AppModel::defaultDataFolder()};
        QMap<QString, QString> before;
        for (const QString &folder : folders)
            before.insert(filesUnder(folder));
        QVERIFY(before.contains(QDir(AppModel::defaultDataFolder()).filePath(InstanceLock::fileName)));

        std::vector<std::jthread> load;
        if (busy) {
            for (int core = 0; core < QThread::idealThreadCount(); ++core)
                load.emplace_back([](std::stop_token stop) {
                    while (!stop.stop_requested()) {
                    }
                });
        }
        QProcessEnvironment secondEnv = env;
        // Its start's steps, for the message below should it not end.
        secondEnv.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("brindaro.startup=true"));
        std::vector<std::unique_ptr<QProcess>> seconds;
        QList<bool> ended(starts, false);
        for (int i = 0; i < starts; ++i) {
            auto &second = seconds.emplace_back(std::make_unique<QProcess>());
            second->setProcessEnvironment(secondEnv);
            connect(second.get(), &QProcess::finished, this, [&ended, i] { ended[i] = true; });
            second->start(QStringLiteral(BRINDARO_APP),
                          args + QStringList{QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:1")});
        }
        const auto stopSeconds = qScopeGuard([&seconds] {
            for (auto &second : seconds) {
                second->kill();
                second->waitForFinished();
            }
        });
        // How fast a refused start ends is measured in bench/; here only a
        // start that never ends fails, however slow and busy the machine.
        if (!QTest::qWaitFor([&ended] { return !ended.contains(false); }, HangLimitMs)) {
            const qsizetype hung = ended.indexOf(false);
            QFAIL(qPrintable(QStringLiteral("Start %1 of %2 did not end; the last step it wrote is where it waits:\n%3")
                                 .arg(hung + 1)
                                 .arg(starts)
                                 .arg(QString::fromLocal8Bit(seconds[hung]->readAllStandardError()))));
        }
        load.clear();
        for (int i = 0; i < starts; ++i) {
            QProcess &second = *seconds[i];
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.exitCode(), 1);
            const QList<QByteArray> said = second.readAllStandardError().split('\n');
            QVERIFY(said.contains("Brindaro is already running but is not responding."));
            QVERIFY(said.contains(QStringLiteral("If it stays that way, end it (kill %1) and start Brindaro again.")
                                      .arg(first.processId())
                                      .toUtf8()));
        }
        QCOMPARE(first.state(), QProcess::Running);
        QMap<QString, QString> after;
        for (const QString &folder : folders)
            after.insert(filesUnder(folder));
        QCOMPARE(after, before);
    }

    // The running one listens on a bus this start cannot reach (the demo's
    // own, another login's, or none here): the start cannot bring its window
    // back, and says so, naming the process and what to do, rather than
    // calling a healthy instance unresponsive.
    void secondStartThatCannotReachTheRunningOneSaysWhatToDo_data()
    {
        QTest::addColumn<bool>("otherBus");
        QTest::addColumn<QString>("why");
        QTest::newRow("another session's bus") << true << QStringLiteral(", started from another session, which this start cannot reach");
        QTest::newRow("no session bus") << false << QStringLiteral(", and this start has no D-Bus session bus");
    }
    void secondStartThatCannotReachTheRunningOneSaysWhatToDo()
    {
        QFETCH(bool, otherBus);
        QFETCH(QString, why);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QStringList args{QStringLiteral("--keyring-service"), Keyring};
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(QStringLiteral(BRINDARO_APP), args);
        QVERIFY(first.waitForStarted());
        const auto stopFirst = qScopeGuard([&first] {
            first.kill();
            first.waitForFinished();
        });
        const QString lockPath = QDir(AppModel::defaultDataFolder()).filePath(InstanceLock::fileName);
        const auto holdsTheFolder = [&lockPath, &first] {
            qint64 holder = 0;
            QString host, app;
            return QLockFile(lockPath).getLockInfo(&holder, &host, &app) && holder == first.processId();
        };
        QTRY_VERIFY_WITH_TIMEOUT(holdsTheFolder(), HangLimitMs);

        PrivateBus elsewhere;
        QVERIFY(!otherBus || elsewhere.isValid());
        QProcessEnvironment secondEnv = env;
        secondEnv.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                         otherBus ? elsewhere.address() : QStringLiteral("unix:path=/nonexistent/bus"));
        QProcess second;
        second.setProcessEnvironment(secondEnv);
        second.start(QStringLiteral(BRINDARO_APP), args);
        QVERIFY(second.waitForFinished(HangLimitMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(second.readAllStandardError());
        const QString process = QString::number(first.processId());
        QVERIFY2(said.contains(QStringLiteral("Brindaro is already running (process ") + process + QLatin1Char(')') + why),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("end it (kill ") + process + QLatin1Char(')')), qPrintable(said));
        QVERIFY(!said.contains(QStringLiteral("not responding")));
        QCOMPARE(first.state(), QProcess::Running);
    }

    void withoutABusItRunsAlone()
    {
        SingleInstance instance(QDBusConnection(QStringLiteral("not connected")), QStringLiteral("app.brindaro.Brindaro.itest"));
        QCOMPARE(instance.claim(true, {}), SingleInstance::Role::alone);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance_session.moc"
