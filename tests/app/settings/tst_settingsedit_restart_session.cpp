// The real program, killed just after a settings edit, sends that edit at its
// next start, on top of the document the service has by then. Runs inside a
// private D-Bus session with a throw-away keyring, on an X server of its own
// that xdotool types into.
#include "app/AppModel.h"
#include "app/settings/SettingsEdit.h"
#include "app/services/KeyringTokenStore.h"
#include "core/api/BrindaroAPI.h"
#include "network/NetworkTransport.h"
#include "support/FakeService.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>

namespace {

// Keyring service name handed both to the program through --keyring-service and to the
// KeyringTokenStore in initTestCase, so the token the test stores lands under the same name the
// started program is given.
const QString Keyring = QStringLiteral("Brindaro Settings Edit Test");

// Runs the settings read to its end and leaves *out empty when it throws, so callers see a failed
// read as nullopt instead of an exception; waitFor in the caller keeps *out alive until the task
// ends.
QCoro::Task<void> fetchSettings(BrindaroAPI api, std::optional<HostSettings> *out)
{
    try {
        HostSettings settings = co_await api.settings();
        *out = std::move(settings);
    } catch (...) {
    }
}

// *saved becomes true only after saveSettings returned without throwing, so a refused or failed
// write leaves it false for the QVERIFY that follows.
QCoro::Task<void> saveSettings(BrindaroAPI api, HostSettings settings, bool *saved)
{
    try {
        co_await api.saveSettings(std::move(settings));
        *saved = true;
    } catch (...) {
    }
}

// A missing or unreadable file gives an empty object, so polling readJson(...).value("cause")
// before the edit file exists yields an empty string instead of failing.
QJsonObject readJson(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// Reduces types to their slugs, in order, so comparisons check which types exist and their order
// and ignore every other field.
QStringList slugs(const QList<EventType> &types)
{
    QStringList out;
    for (const EventType &type : types)
        out.append(type.slug);
    return out;
}

} // namespace

// Owns one fake service and one Xvfb server for the whole run; m_app is replaced each time a test
// starts the program, so cleanupTestCase only ever kills the latest one.
class TestSettingsEditRestart : public QObject {
    Q_OBJECT

    FakeService m_service;
    QProcess m_display;
    // ":" followed by the number Xvfb reported, set in initTestCase; every child process gets it
    // as DISPLAY.
    QString m_displayName;
    std::unique_ptr<QProcess> m_app;

    // A client of its own with the service's token captured by value, so the test reads and writes
    // the service's document directly, apart from the program under test.
    BrindaroAPI api() const
    {
        const QString token = m_service.token();
        return BrindaroAPI(m_service.baseUrl(), [token] { return std::optional<QString>(token); },
                           NetworkTransport::shared());
    }

    // Blocks until the read ends; nullopt means the read threw.
    std::optional<HostSettings> serviceSettings() const
    {
        std::optional<HostSettings> settings;
        QCoro::waitFor(fetchSettings(api(), &settings));
        return settings;
    }

    // Points child processes at the test's X server and forces the xcb platform, so windows and
    // key presses stay on that display.
    QProcessEnvironment displayEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_displayName);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    // Starts the built program against the fake service, with its stderr forwarded into the test
    // log; a QVERIFY failing here returns only from this helper, so the calling test carries on
    // unless a later check stops it.
    void startApp()
    {
        m_app = std::make_unique<QProcess>();
        m_app->setProcessEnvironment(displayEnvironment());
        m_app->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app->start(QStringLiteral(BRINDARO_APP), {QStringLiteral("--server"), m_service.baseUrl().toString(),
                                                    QStringLiteral("--keyring-service"), Keyring});
        QVERIFY(m_app->waitForStarted());
    }

    // True only for a normal exit with code 0 within 20 s; callers wrap it in QVERIFY so a missing
    // window or a failed key press fails the test.
    bool xdotool(const QStringList &arguments)
    {
        QProcess tool;
        tool.setProcessEnvironment(displayEnvironment());
        tool.start(QStringLiteral("xdotool"), arguments);
        return tool.waitForFinished(20000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
                     && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
                 "needs Xvfb and xdotool (scripts/setup installs them)");
        // The server tells its display number once it takes connections.
        m_display.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                                 QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                                 QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY(m_display.waitForStarted());
        // -displayfd 1 makes Xvfb write its display number to stdout once it takes connections;
        // nothing else is read from it, so the first full line is that number.
        QTRY_VERIFY_WITH_TIMEOUT(m_display.canReadLine(), 15000);
        // For example an output line "99\n" is trimmed and prefixed, giving ":99".
        m_displayName = QLatin1Char(':') + QString::fromLatin1(m_display.readLine().trimmed());

        QVERIFY(m_service.start());
        // Signs the program in ahead of time: the service's token is stored together with its base
        // URL in the throw-away keyring named above.
        KeyringTokenStore tokens(std::make_unique<QtKeychainBackend>(Keyring));
        tokens.load();
        QVERIFY(tokens.store(m_service.token(), m_service.baseUrl()));
        // sync() writes the flag out at once, because the program reading it is a separate process
        // started later.
        QSettings stored(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brindaro"), QStringLiteral("Brindaro"));
        stored.setValue(QStringLiteral("onboarded.v2"), true);
        stored.sync();
    }

    // Runs after the last test even when one failed partway, so neither the program nor Xvfb
    // outlives the run.
    void cleanupTestCase()
    {
        if (m_app) {
            m_app->kill();
            m_app->waitForFinished();
        }
        m_display.terminate();
        m_display.waitForFinished();
    }

    void anEditKilledInItsPauseGoesAtTheNextStart()
    {
        const QString folder = AppModel::defaultDataFolder();
        const QString editFile = QDir(folder).filePath(QString::fromLatin1(SettingsEdit::fileName));
        // The service's document before the program runs; its types are the baseline both for
        // "nothing sent yet" and for "one more after the edit".
        const std::optional<HostSettings> before = serviceSettings();
        QVERIFY(before);

        startApp();
        // The cache file appearing is taken as the end of the program's first load, before any key
        // is typed.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(folder).filePath(QStringLiteral("cache-v2.json"))), 20000);
        // Waits for a visible window of that class and focuses it, each step with --sync, so the
        // key presses below reach it.
        QVERIFY(xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--class"), QStringLiteral("Brindaro"), QStringLiteral("windowfocus"),
                         QStringLiteral("--sync")}));
        // Event Types, then a new one; the page may still be coming when the first key arrives.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+3")}));
        // At most ten ctrl+n presses, each followed by up to 1 s of waiting for the edit file; the
        // loop stops at the first file, since a further press could add a second type and break
        // the size check below.
        for (int attempt = 0; attempt < 10 && !QFile::exists(editFile); ++attempt) {
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+n")}));
            if (QTest::qWaitFor([&] { return QFile::exists(editFile); }, 1000))
                break;
        }
        QVERIFY(QFile::exists(editFile));
        QTest::qWait(100); // killed 0.1 s after the edit, inside its pause
        ::kill(pid_t(m_app->processId()), SIGKILL);
        QVERIFY(m_app->waitForFinished());

        // The file keeps the edited document under "edits"; one type more than before shows that
        // the new type is in it.
        const QJsonObject edit = readJson(editFile);
        const QList<EventType> edited =
            HostSettings::fromJson(edit.value(QStringLiteral("edits")).toObject()).eventTypes;
        QCOMPARE(edited.size(), before->eventTypes.size() + 1);
        QCOMPARE(slugs(serviceSettings().value_or(HostSettings()).eventTypes), slugs(before->eventTypes)); // nothing was sent

        // The service moves on meanwhile (another device, say).
        HostSettings elsewhere = serviceSettings().value_or(HostSettings());
        // A change the edit never touched, 16 days added, so the end of the test can tell that the
        // edit was laid over the service's newer document and not over the one it was made from.
        elsewhere.horizonDays = before->horizonDays + 16;
        bool saved = false;
        QCoro::waitFor(saveSettings(api(), elsewhere, &saved));
        QVERIFY(saved);

        // The restarted program must send the pending edit: its type list arrives, the other
        // device's horizon survives, and the file goes once sent; 30 s allows for startup plus the
        // edit's pause.
        startApp();
        QTRY_VERIFY_WITH_TIMEOUT(slugs(serviceSettings().value_or(HostSettings()).eventTypes) == slugs(edited), 30000);
        QCOMPARE(serviceSettings().value_or(HostSettings()).horizonDays, before->horizonDays + 16);
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(editFile), 10000);

        // Ends with terminate and demands a normal exit, so a crash on shutdown after resending
        // fails the test.
        m_app->terminate();
        QVERIFY(m_app->waitForFinished(10000));
        QCOMPARE(m_app->exitStatus(), QProcess::NormalExit);
    }

    // A start reads the settings once, with a cache or without: the refresh's
    // read is the document the editors show, and nothing else asks for it.
    void aStartReadsTheSettingsOnce()
    {
        // Counts GET /sync/settings in the request log the fake service returns through its admin
        // "requests" answer; a missing answer parses as an empty object and counts zero.
        const auto settingsReads = [this] {
            const QJsonObject answer =
                QJsonDocument::fromJson(m_service.adminAnswer(QStringLiteral("requests")).value_or(QByteArray())).object();
            int count = 0;
            for (const QJsonValue &request : answer.value(QStringLiteral("requests")).toArray())
                count += request[QStringLiteral("method")] == QLatin1String("GET")
                        && request[QStringLiteral("path")] == QLatin1String("/sync/settings")
                    ? 1
                    : 0;
            return count;
        };
        // The first start without a cache, then one with.
        QVERIFY(QDir(AppModel::defaultDataFolder()).removeRecursively());
        for (int start = 0; start < 2; ++start) {
            // Each pass starts from a fresh service log, so exactly one read is expected for each
            // start, not two in total.
            QVERIFY(m_service.admin(QStringLiteral("reset")));
            startApp();
            // A polls request shows that the first load is under way; the extra 1.5 s gives any
            // later settings read time to arrive before exactly one is demanded.
            QTRY_VERIFY_WITH_TIMEOUT(m_service.adminAnswer(QStringLiteral("requests")).value_or(QByteArray()).count("/sync/polls") >= 1, 20000);
            QTest::qWait(1500);
            QCOMPARE(settingsReads(), 1);
            m_app->terminate();
            QVERIFY(m_app->waitForFinished(10000));
        }
    }

    // The real program, its document minutes old: the web changes two rules,
    // the host adds a type, and the service ends with all three.
    void aSaveKeepsWhatTheWebChangedMeanwhile()
    {
        const QString folder = AppModel::defaultDataFolder();
        const QString editFile = QDir(folder).filePath(QString::fromLatin1(SettingsEdit::fileName));
        startApp();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(folder).filePath(QStringLiteral("cache-v2.json"))), 20000);
        QVERIFY(xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--class"), QStringLiteral("Brindaro"), QStringLiteral("windowfocus"),
                         QStringLiteral("--sync")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+3")}));

        // The service's document changes behind the running program's back (horizon +9, notice
        // 240), while the program still holds the document it loaded.
        HostSettings web = serviceSettings().value_or(HostSettings());
        const qsizetype types = web.eventTypes.size();
        web.horizonDays += 9;
        web.minNoticeMinutes = 240;
        bool saved = false;
        QCoro::waitFor(saveSettings(api(), web, &saved));
        QVERIFY(saved);

        // The page may still be coming when the first key arrives: once the
        // edit is made, or already taken, no more keys.
        const auto added = [&] { return serviceSettings().value_or(HostSettings()).eventTypes.size() > types; };
        for (int attempt = 0; attempt < 10 && !QFile::exists(editFile) && !added(); ++attempt) {
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+n")}));
            if (QTest::qWaitFor([&] { return QFile::exists(editFile) || added(); }, 1000))
                break;
        }
        // The final document holds the host's new type and both of the web's changes, so the save
        // did not put the program's older values back.
        QTRY_VERIFY_WITH_TIMEOUT(added(), 20000);
        const HostSettings after = serviceSettings().value_or(HostSettings());
        QCOMPARE(after.eventTypes.size(), types + 1);
        QCOMPARE(after.horizonDays, web.horizonDays);
        QCOMPARE(after.minNoticeMinutes, 240);

        m_app->terminate();
        QVERIFY(m_app->waitForFinished(10000));
    }

    // The real program: an edit the service refused waits for the host
    // through a quit and a restart, and one kept for this service never
    // reaches another that the program is started against, but stays for
    // when it is started against its own again.
    void aKeptEditWaitsForTheHostAndStaysWithItsService()
    {
        const QString folder = AppModel::defaultDataFolder();
        const QString editFile = QDir(folder).filePath(QString::fromLatin1(SettingsEdit::fileName));
        // Counts PUT requests of any path in the given service's log, so each service can be
        // checked on its own.
        const auto puts = [](FakeService &service) {
            const QJsonObject answer = QJsonDocument::fromJson(service.adminAnswer(QStringLiteral("requests")).value_or(QByteArray())).object();
            int count = 0;
            for (const QJsonValue &request : answer.value(QStringLiteral("requests")).toArray())
                count += request[QStringLiteral("method")] == QLatin1String("PUT") ? 1 : 0;
            return count;
        };
        // The log starts empty here, which is why one PUT is expected after the refused save.
        QVERIFY(m_service.admin(QStringLiteral("reset")));

        startApp();
        QVERIFY(xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--class"), QStringLiteral("Brindaro"), QStringLiteral("windowfocus"),
                         QStringLiteral("--sync")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+3")}));
        // The save's write is refused.
        QVERIFY(m_service.admin(QStringLiteral("faults?status=422&count=1&method=PUT")));
        // Same bounded key loop as above: stop pressing once the edit file exists.
        for (int attempt = 0; attempt < 10 && !QFile::exists(editFile); ++attempt) {
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+n")}));
            if (QTest::qWaitFor([&] { return QFile::exists(editFile); }, 1000))
                break;
        }
        // The program writes the refusal into the edit file under "cause"; polled because the
        // reply comes some time after the file appears.
        QTRY_COMPARE_WITH_TIMEOUT(readJson(editFile).value(QStringLiteral("cause")).toString(), QStringLiteral("refused"), 10000);
        // Quits through the program's own shortcut, so it ends normally, unlike the kill in the
        // first test.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")}));
        QVERIFY(m_app->waitForFinished(10000));
        // One PUT: the refused save was tried once and not repeated before the quit.
        QCOMPARE(puts(m_service), 1);

        startApp();
        // At least 2 because the log was not reset: one /sync/me from the first run plus one from
        // this start.
        QTRY_VERIFY_WITH_TIMEOUT(m_service.adminAnswer(QStringLiteral("requests")).value_or(QByteArray()).count("/sync/me") >= 2, 20000);
        QTest::qWait(1500);
        // Still one PUT after a restart and 1.5 s of waiting, and the cause is unchanged: a
        // refused edit is not resent on its own.
        QCOMPARE(puts(m_service), 1);
        QCOMPARE(readJson(editFile).value(QStringLiteral("cause")).toString(), QStringLiteral("refused"));
        m_app->terminate();
        QVERIFY(m_app->waitForFinished(10000));

        // Started against another service, signed in there: nothing of it goes there, and it stays.
        FakeService other(QStringLiteral("other-token"));
        QVERIFY(other.start());
        KeyringTokenStore tokens(std::make_unique<QtKeychainBackend>(Keyring));
        tokens.load();
        QVERIFY(tokens.store(other.token(), other.baseUrl()));
        // Started by hand because startApp always points the program at m_service.
        m_app = std::make_unique<QProcess>();
        m_app->setProcessEnvironment(displayEnvironment());
        m_app->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app->start(QStringLiteral(BRINDARO_APP), {QStringLiteral("--server"), other.baseUrl().toString(),
                                                    QStringLiteral("--keyring-service"), Keyring});
        QVERIFY(m_app->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(other.adminAnswer(QStringLiteral("requests")).value_or(QByteArray()).count("/sync/me") >= 1, 20000);
        QTest::qWait(1500);
        // The edit never reaches the other service, the first one still has only its single PUT,
        // and the edit file keeps its cause.
        QCOMPARE(puts(other), 0);
        QCOMPARE(puts(m_service), 1);
        QCOMPARE(readJson(editFile).value(QStringLiteral("cause")).toString(), QStringLiteral("refused"));
        m_app->terminate();
        QVERIFY(m_app->waitForFinished(10000));
        // Puts the first service's token back, so anything run later signs in to m_service again.
        QVERIFY(tokens.store(m_service.token(), m_service.baseUrl()));
    }
};

// The test process needs no GUI of its own; the windows belong to the child program on the Xvfb
// display.
QTEST_GUILESS_MAIN(TestSettingsEditRestart)
#include "tst_settingsedit_restart_session.moc"
