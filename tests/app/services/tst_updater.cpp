/*
 * Tests the update checker. Updater::evaluate turns a feed response into available, up to date or
 * failed. An Updater built on a scripted transport, an INI settings file and a controllable clock
 * runs manual and automatic checks. Each test gets a fresh transport, settings file and clock from
 * init(), and the settings start with a last-check time of now, so no automatic check fires unless
 * a test moves it back. The scripted transport records requests, so its log size shows whether a
 * check reached the network.
 */
#include "app/services/Updater.h"

#include "support/FixedTransportFactory.h"
#include "support/ScriptedTransport.h"
#include "support/TestClock.h"

#include <QtTest>

using Kind = Updater::Result::Kind;

class TestUpdater : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::shared_ptr<ScriptedTransport> m_transport;
    std::shared_ptr<QSettings> m_settings;
    std::shared_ptr<TestClock> m_clock;

    // Default feed, a daily interval (86400 s = 24 h), and 2.0 as the installed version that feeds
    // are compared against.
    Updater::Options options(const QString &feed = QStringLiteral("https://updates.test/feed.json")) const
    {
        return {QUrl(feed), std::chrono::seconds(86400), QStringLiteral("2.0")};
    }
    // A release feed of one release.
    static QByteArray feed(const char *version, const char *url)
    {
        return QStringLiteral("{\"version\":\"%1\",\"size\":1024,\"filename\":\"brindaro.tar.gz\",\"url\":\"%2\"}")
            .arg(QLatin1String(version), QLatin1String(url))
            .toUtf8();
    }
    // FixedTransportFactory gives the updater the test's scripted transport, so every request it
    // makes can be held, failed or counted.
    std::unique_ptr<Updater> make(Updater::Options o)
    {
        return std::make_unique<Updater>(std::make_shared<FixedTransportFactory>(m_transport), m_settings, m_clock, o);
    }

private Q_SLOTS:
    void init()
    {
        m_transport = std::make_shared<ScriptedTransport>();
        // A new file name per test, numbered by qrand_like, keeps values one test writes out of
        // the next within the shared temporary directory.
        m_settings = std::make_shared<QSettings>(m_dir.filePath(QStringLiteral("s%1.ini").arg(qrand_like())), QSettings::IniFormat);
        m_clock = std::make_shared<TestClock>(QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC));
        // A recent check, so nothing starts on its own unless a test wants it.
        m_settings->setValue(QStringLiteral("lastUpdateCheck"), m_clock->now());
    }

    // Rows cover version order against 2.0 (2.1 and 2.0.1 newer; 2.0 and 1.9.9 not), an http link
    // as well as https, extra keys that don't matter, and each rejected feed: bad status,
    // non-JSON, missing or blank version, missing size or url, and non-http schemes.
    void evaluate_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::newRow("newer") << 200 << feed("2.1", "https://x.test/dl") << int(Kind::available);
        QTest::newRow("same") << 200 << feed("2.0", "https://x.test/dl") << int(Kind::upToDate);
        QTest::newRow("older") << 200 << feed("1.9.9", "https://x.test/dl") << int(Kind::upToDate);
        QTest::newRow("patch newer") << 200 << feed("2.0.1", "http://x.test/dl") << int(Kind::available);
        QTest::newRow("build and notes") << 200
                                         << QByteArray("{\"version\":\"2.1\",\"build\":\"210\",\"size\":9,\"filename\":\"b.tar\","
                                                       "\"notes\":[\"Faster\"],\"url\":\"https://x.test/dl\"}")
                                         << int(Kind::available);
        QTest::newRow("404") << 404 << QByteArray() << int(Kind::failed);
        QTest::newRow("not json") << 200 << QByteArray("<html>") << int(Kind::failed);
        QTest::newRow("no version") << 200 << QByteArray("{\"size\":9,\"filename\":\"b.tar\",\"url\":\"https://x.test/dl\"}")
                                    << int(Kind::failed);
        QTest::newRow("blank version") << 200 << feed(" ", "https://x.test/dl") << int(Kind::failed);
        QTest::newRow("no size") << 200 << QByteArray("{\"version\":\"3.0\",\"filename\":\"b.tar\",\"url\":\"https://x.test/dl\"}")
                                 << int(Kind::failed);
        QTest::newRow("no url") << 200 << QByteArray("{\"version\":\"3.0\",\"size\":9,\"filename\":\"b.tar\"}") << int(Kind::failed);
        QTest::newRow("script url") << 200 << feed("3.0", "javascript:alert(1)") << int(Kind::failed);
        QTest::newRow("file url") << 200 << feed("3.0", "file:///tmp/x.sh") << int(Kind::failed);
    }
    void evaluate()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        const Updater::Result r = Updater::evaluate(status, body, QStringLiteral("2.0"));
        QCOMPARE(int(r.kind), kind);
        // An available result has to carry an http or https link, and a failure a message for the
        // user.
        if (r.kind == Kind::available)
            QVERIFY(r.downloadUrl.scheme().startsWith(QLatin1String("http")));
        if (r.kind == Kind::failed)
            QVERIFY(!r.message.isEmpty());
    }

    void noFeedMeansNoChecks_data()
    {
        QTest::addColumn<QString>("feed");
        QTest::newRow("empty") << QString();
        QTest::newRow("file") << QStringLiteral("file:///etc/feed.json");
        QTest::newRow("relative") << QStringLiteral("feed.json");
    }
    void noFeedMeansNoChecks()
    {
        QFETCH(QString, feed);
        // Without a last-check time a check would be due, so zero requests show the feed itself
        // stops checks: empty, file and relative feeds are all refused.
        m_settings->remove(QStringLiteral("lastUpdateCheck"));
        auto updater = make(options(feed));
        QVERIFY(!updater->canCheck());
        updater->check();
        QTest::qWait(50);
        QCOMPARE(m_transport->log().size(), 0);
    }

    void manualCheckReportsNewerVersion()
    {
        auto updater = make(options());
        QSignalSpy checked(updater.get(), &Updater::checked);
        QSignalSpy canCheck(updater.get(), &Updater::canCheckChanged);
        const int held = m_transport->hold("GET", "feed.json",
                                           ScriptedTransport::Reply::json(200, feed("2.1", "https://x.test/dl")));
        QVERIFY(updater->canCheck());
        // Moving the clock 60 s makes the stored last-check time differ from the one init() wrote.
        m_clock->advance(60);
        updater->check();
        QVERIFY(!updater->canCheck());
        updater->check(); // ignored while one runs
        m_transport->release(held);
        QTRY_COMPARE(checked.size(), 1);
        QCOMPARE(m_transport->log().size(), 1);
        QCOMPARE(m_transport->log()[0].url, QUrl(QStringLiteral("https://updates.test/feed.json")));
        const auto result = checked[0][0].value<Updater::Result>();
        QCOMPARE(int(result.kind), int(Kind::available));
        QCOMPARE(result.version, QStringLiteral("2.1"));
        QCOMPARE(result.downloadUrl, QUrl(QStringLiteral("https://x.test/dl")));
        // The second signal argument is true for a manual check; the automatic-check test sees
        // false.
        QCOMPARE(checked[0][1].toBool(), true);
        QVERIFY(updater->canCheck());
        // canCheck went false when the check started and true when it ended: two change signals.
        QCOMPARE(canCheck.size(), 2);
        QCOMPARE(updater->lastCheck(), std::optional<QDateTime>(m_clock->now()));
    }

    void transportFailureIsReported()
    {
        auto updater = make(options());
        QSignalSpy checked(updater.get(), &Updater::checked);
        m_transport->fail("GET", "feed.json");
        updater->check();
        QTRY_COMPARE(checked.size(), 1);
        const auto result = checked[0][0].value<Updater::Result>();
        QCOMPARE(int(result.kind), int(Kind::failed));
        QVERIFY(!result.message.isEmpty());
        QVERIFY(updater->canCheck());
    }

    void automaticSettingIsStored()
    {
        auto updater = make(options());
        QVERIFY(updater->automatic());
        QSignalSpy changed(updater.get(), &Updater::automaticChanged);
        updater->setAutomatic(false);
        QCOMPARE(changed.size(), 1);
        // The flag is stored under automaticUpdateChecks, and a new Updater on the same settings
        // reads it back as off.
        QCOMPARE(m_settings->value(QStringLiteral("automaticUpdateChecks")).toBool(), false);
        auto again = make(options());
        QVERIFY(!again->automatic());
    }

    void automaticCheckRunsWhenDue()
    {
        // Last check a full interval ago: due now.
        m_settings->setValue(QStringLiteral("lastUpdateCheck"), m_clock->now().addSecs(-86400));
        // The feed matches the installed version, so the check that starts on construction reports
        // up to date.
        m_transport->respond("GET", "feed.json", 200, feed("2.0", "https://x.test/dl"));
        auto updater = make(options());
        QSignalSpy checked(updater.get(), &Updater::checked);
        QTRY_COMPARE(checked.size(), 1);
        QCOMPARE(checked[0][1].toBool(), false);
        QCOMPARE(int(checked[0][0].value<Updater::Result>().kind), int(Kind::upToDate));
    }

    void automaticOffOrNotDueChecksNothing()
    {
        // notDue is built while the last check is recent. off is built after automatic checks are
        // switched off, with the last check 90000 s (25 h) back, so it would otherwise be due.
        // Neither may send a request.
        auto notDue = make(options()); // checked a moment ago
        m_settings->setValue(QStringLiteral("automaticUpdateChecks"), false);
        m_settings->setValue(QStringLiteral("lastUpdateCheck"), m_clock->now().addSecs(-90000));
        auto off = make(options());
        QTest::qWait(100);
        QCOMPARE(m_transport->log().size(), 0);
    }

private:
    // Counter for distinct settings file names; it starts at 1 and grows with each call for the
    // life of the process.
    static int qrand_like()
    {
        static int n = 0;
        return ++n;
    }
};

QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"
