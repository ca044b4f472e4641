/*
 * Exercises DeviceSignIn's device-code exchange end to end: start posts a label, the answer's user
 * code and page are shown and opened, polls repeat while the service answers 428, and a token ends
 * it in done. Most tests script the transport per method and path, queuing answers that are used
 * in order, holding one in flight, or failing it; the loopback tests send real HTTP to FakeService
 * instead. Each test gets fresh fakes and a fresh DeviceSignIn from init and make, and reads
 * phaseChanged, the success counter, the token store and the desktop recorder to see what
 * happened.
 */
#include "app/services/DeviceSignIn.h"

#include "network/NetworkTransport.h"
#include "support/FakeService.h"
#include "support/InMemoryTokenStore.h"
#include "support/RecordingDesktopServices.h"
#include "support/ScriptedTransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace std::chrono_literals;
using Kind = DeviceSignIn::Phase::Kind;

namespace {

const QUrl kBase(QStringLiteral("https://service.test/base"));

// A well-formed start answer; the uri parameter lets a data row swap in a bad verification address
// while the device and user codes stay valid.
QByteArray startAnswer(const QString &uri = QStringLiteral("https://service.test/device?code=ABCD-EFGH"))
{
    return QJsonDocument(QJsonObject{{"device_code", "dev-1"}, {"user_code", "ABCD-EFGH"},
                                     {"verification_uri_complete", uri}})
        .toJson(QJsonDocument::Compact);
}

// A keyring that refuses every write.
struct RefusingTokenStore : TokenStore {
    // Reports an existing token and refuses every write, so a poll that does get a token can only
    // end in the keyring failure.
    std::optional<QString> read(const QString &) override { return QStringLiteral("old"); }
    bool write(const QString &, const QString &) override { return false; }
};

} // namespace

// Each slot is one test; QtTest calls init before every one, so no scripted answer, token or
// recorded phase carries over between tests.
class TestDeviceSignIn : public QObject {
    Q_OBJECT
private:
    // Scripted fake; tests queue answers on it and afterwards read back every request it was sent.
    std::shared_ptr<ScriptedTransport> m_transport;
    // Default token store that make uses when no other store is given.
    std::shared_ptr<InMemoryTokenStore> m_tokens;
    std::shared_ptr<RecordingDesktopServices> m_desktop;
    std::unique_ptr<DeviceSignIn> m_signIn;
    // Every phase DeviceSignIn emitted, in order, filled by the connection made in make.
    QList<DeviceSignIn::Phase> m_phases;
    // Shared so onSuccess holds its own reference; the count stays readable even after m_signIn
    // has been reset.
    std::shared_ptr<int> m_successCount = std::make_shared<int>(0);

    // Builds a DeviceSignIn on the given transport; an empty tokens falls back to m_tokens, and
    // the desktop is always the recorder.
    void make(std::shared_ptr<HTTPTransport> transport, std::shared_ptr<TokenStore> tokens = {})
    {
        m_phases.clear();
        // A fresh counter: an exchange left running by a failed test must not count here.
        m_successCount = std::make_shared<int>(0);
        m_signIn = std::make_unique<DeviceSignIn>(std::move(transport), tokens ? tokens : m_tokens, m_desktop);
        // A short first value and long second and third; timesOutAfterDeadline narrows the second
        // to 300 ms to reach the deadline, while the cancel tests widen the first to leave room to
        // cancel.
        m_signIn->setTiming({20ms, 5000ms, 5000ms});
        // A fixed label, so the start body can be compared exactly against a label of desk-1.
        m_signIn->setLabelSource([] { return QStringLiteral("desk-1"); });
        // Captures the counter by value rather than this, so an exchange still running after a
        // reset adds to its own counter.
        m_signIn->onSuccess = [count = m_successCount] { ++*count; };
        // Records every phase; m_phases was cleared above, so each test sees only its own
        // exchange.
        connect(m_signIn.get(), &DeviceSignIn::phaseChanged, this,
                [this](const DeviceSignIn::Phase &p) { m_phases.append(p); });
    }

private Q_SLOTS:
    void init()
    {
        m_transport = std::make_shared<ScriptedTransport>();
        m_tokens = std::make_shared<InMemoryTokenStore>();
        m_desktop = std::make_shared<RecordingDesktopServices>();
        make(m_transport);
    }

    // Two 428 answers then a token: the exchange stays in waiting through both pending polls and
    // reaches done after the third poll.
    void approvedAfterPending()
    {
        m_transport->respond("POST", "auth/device/start", 200, startAnswer());
        m_transport->respond("POST", "auth/device/poll", 428);
        m_transport->respond("POST", "auth/device/poll", 428);
        m_transport->respond("POST", "auth/device/poll", 200, "{\"access_token\":\"tok-1\"}");
        QCOMPARE(m_signIn->phase(), DeviceSignIn::Phase::idle());
        m_signIn->start(kBase);
        QTRY_COMPARE(m_signIn->phase(), DeviceSignIn::Phase::done());

        // Pending polls emit no phase of their own: only starting, one waiting carrying the user
        // code and page, and done.
        const QList<DeviceSignIn::Phase> expected{
            DeviceSignIn::Phase::starting(),
            DeviceSignIn::Phase::waiting(QStringLiteral("ABCD-EFGH"), QUrl(QStringLiteral("https://service.test/device?code=ABCD-EFGH"))),
            DeviceSignIn::Phase::done()};
        QCOMPARE(m_phases, expected);
        QCOMPARE(*m_successCount, 1);
        QCOMPARE(m_tokens->token(), std::optional<QString>(QStringLiteral("tok-1")));
        // The token is recorded as the service's it was asked from.
        QCOMPARE(m_tokens->tokenServer(), std::optional<QString>(kBase.toString()));
        // The verification page is opened exactly once, and the window is brought forward once on
        // success.
        QCOMPARE(m_desktop->opened, QList<QUrl>{QUrl(QStringLiteral("https://service.test/device?code=ABCD-EFGH"))});
        QCOMPARE(m_desktop->fronted, 1);

        const auto starts = m_transport->requests("POST", "auth/device/start");
        QCOMPARE(starts.size(), 1);
        QCOMPARE(starts[0].url, QUrl(QStringLiteral("https://service.test/base/auth/device/start")));
        // Start sends only the label; the first poll sends only the device code taken from the
        // start answer.
        QCOMPARE(QJsonDocument::fromJson(*starts[0].body).object(), (QJsonObject{{"label", "desk-1"}}));
        const auto polls = m_transport->requests("POST", "auth/device/poll");
        QCOMPARE(polls.size(), 3);
        QCOMPARE(QJsonDocument::fromJson(*polls[0].body).object(), (QJsonObject{{"device_code", "dev-1"}}));
        // Every request of the exchange is JSON and carries neither an Authorization nor a
        // User-Agent header.
        for (const auto &entry : starts + polls) {
            QCOMPARE(entry.header("Content-Type"), QByteArray("application/json"));
            QVERIFY(entry.header("Authorization").isEmpty());
            QVERIFY(entry.header("User-Agent").isEmpty());
        }
    }

    // A status other than 200, even 201, gives the couldn't-start message; a 200 whose body is not
    // a JSON object, is truncated or empty, lacks a user code or verification address, or has an
    // address that is not text or is a javascript, file or relative address, gives the
    // could-not-understand message.
    void startFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QString bad = QStringLiteral("The server sent a response that could not be understood.");
        QTest::newRow("201") << 201 << startAnswer() << "Couldn't start sign-in.";
        QTest::newRow("500") << 500 << QByteArray("oops") << "Couldn't start sign-in.";
        QTest::newRow("no uri") << 200 << QByteArray("{\"device_code\":\"d\",\"user_code\":\"u\"}") << bad;
        QTest::newRow("uri not text") << 200 << QByteArray("{\"device_code\":\"d\",\"user_code\":\"u\",\"verification_uri_complete\":5}") << bad;
        QTest::newRow("no user code") << 200 << QByteArray("{\"device_code\":\"d\",\"verification_uri_complete\":\"https://x.test/\"}") << bad;
        QTest::newRow("javascript uri") << 200 << startAnswer(QStringLiteral("javascript:alert(1)")) << bad;
        QTest::newRow("file uri") << 200 << startAnswer(QStringLiteral("file:///etc/passwd")) << bad;
        QTest::newRow("relative uri") << 200 << startAnswer(QStringLiteral("/device?code=1")) << bad;
        QTest::newRow("array answer") << 200 << QByteArray("[1]") << bad;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << bad;
        QTest::newRow("cut short") << 200 << startAnswer().chopped(3) << bad;
        QTest::newRow("empty") << 200 << QByteArray() << bad;
    }
    // Each failing start must end in failed with that row's message before any page is opened or
    // any poll is sent.
    void startFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_transport->respond("POST", "auth/device/start", status, body);
        m_signIn->start(kBase);
        QTRY_COMPARE(m_signIn->phase().kind, Kind::failed);
        QCOMPARE(m_signIn->phase().message, message);
        QVERIFY(m_desktop->opened.isEmpty());
        QCOMPARE(m_transport->count("POST", "auth/device/poll"), 0);
    }

    // An expired_token error gives the expiry message whatever the status; any other poll answer
    // without a non-empty text access_token gives Sign-in failed with the status in brackets, so a
    // 400 gives Sign-in failed (400).
    void pollOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("expired") << 400 << QByteArray("{\"error\":\"expired_token\"}") << "That code expired. Try again.";
        QTest::newRow("expired with 200") << 200 << QByteArray("{\"error\":\"expired_token\"}") << "That code expired. Try again.";
        QTest::newRow("other error") << 400 << QByteArray("{\"error\":\"access_denied\"}") << "Sign-in failed (400).";
        QTest::newRow("200 without token") << 200 << QByteArray("{\"token\":\"x\"}") << "Sign-in failed (200).";
        QTest::newRow("200 empty token") << 200 << QByteArray("{\"access_token\":\"\"}") << "Sign-in failed (200).";
        QTest::newRow("token not text") << 200 << QByteArray("{\"access_token\":7}") << "Sign-in failed (200).";
        QTest::newRow("500 not json") << 500 << QByteArray("Internal <b>error</b>") << "Sign-in failed (500).";
        QTest::newRow("500 empty") << 500 << QByteArray() << "Sign-in failed (500).";
    }
    void pollOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // A token stored before the exchange; every failing poll must leave it in place and never
        // call onSuccess.
        m_tokens->write(QStringLiteral("previous"), QStringLiteral("api-token"));
        m_transport->respond("POST", "auth/device/start", 200, startAnswer());
        m_transport->respond("POST", "auth/device/poll", status, body);
        m_signIn->start(kBase);
        QTRY_COMPARE(m_signIn->phase().kind, Kind::failed);
        QCOMPARE(m_signIn->phase().message, message);
        QCOMPARE(*m_successCount, 0);
        QCOMPARE(m_tokens->token(), std::optional<QString>(QStringLiteral("previous")));
    }

    // A poll that fails in the transport, rather than with a status, ends the exchange at once
    // with a non-empty reason.
    void pollTransportFailureEndsWithItsReason()
    {
        m_transport->respond("POST", "auth/device/start", 200, startAnswer());
        m_transport->fail("POST", "auth/device/poll");
        m_signIn->start(kBase);
        QTRY_COMPARE(m_signIn->phase().kind, Kind::failed);
        QVERIFY(!m_signIn->phase().message.isEmpty());
        QCOMPARE(m_transport->count("POST", "auth/device/poll"), 1); // no retry
    }

    // With polls every 20 ms and a 300 ms deadline, endless 428 answers must end in the timeout
    // message, and no earlier than 300 ms.
    void timesOutAfterDeadline()
    {
        m_signIn->setTiming({20ms, 300ms, 5000ms});
        m_transport->respond("POST", "auth/device/start", 200, startAnswer());
        m_transport->respondAlways("POST", "auth/device/poll", 428);
        QElapsedTimer clock;
        clock.start();
        m_signIn->start(kBase);
        QTRY_COMPARE(m_signIn->phase().kind, Kind::failed);
        QCOMPARE(m_signIn->phase().message, QStringLiteral("Timed out waiting for approval."));
        QVERIFY(clock.elapsed() >= 300);
        const int polls = m_transport->count("POST", "auth/device/poll");
        // Upper bound 300 / 20 + 1 = 16: one poll per 20 ms step of the deadline plus the first;
        // the actual count is printed if the check fails.
        QVERIFY2(polls >= 1 && polls <= 300 / 20 + 1, qPrintable(QString::number(polls)));
    }

    // A token that cannot be saved turns success into failure: no success callback and no window
    // brought forward.
    void keyringWriteFailure()
    {
        make(m_transport, std::make_shared<RefusingTokenStore>());
        m_transport->respond("POST", "auth/device/start", 200, startAnswer());
        m_transport->respond("POST", "auth/device/poll", 200, "{\"access_token\":\"tok\"}");
        m_signIn->start(kBase);
        QTRY_COMPARE(m_signIn->phase().kind, Kind::failed);
        QCOMPARE(m_signIn->phase().message, QStringLiteral("Couldn't save to the system keyring."));
        QCOMPARE(*m_successCount, 0);
        QCOMPARE(m_desktop->fronted, 0);
    }

    // labelFor falls back to Linux for an empty or blank host name, such as two spaces, and keeps
    // a real name as given.
    void emptyHostNameGivesGenericLabel()
    {
        QCOMPARE(DeviceSignIn::labelFor(QString()), QStringLiteral("Linux"));
        QCOMPARE(DeviceSignIn::labelFor(QStringLiteral("  ")), QStringLiteral("Linux"));
        QCOMPARE(DeviceSignIn::labelFor(QStringLiteral("workstation")), QStringLiteral("workstation"));
    }

    // A 200 ms poll spacing leaves time to cancel while waiting; the phase must be idle straight
    // after cancel returns, without an event-loop turn.
    void cancelDuringWaitStaysIdle()
    {
        m_transport->respond("POST", "auth/device/start", 200, startAnswer());
        m_transport->respondAlways("POST", "auth/device/poll", 428);
        m_signIn->setTiming({200ms, 5000ms, 5000ms});
        m_signIn->start(kBase);
        QTRY_COMPARE(m_signIn->phase().kind, Kind::waiting);
        m_signIn->cancel();
        QCOMPARE(m_signIn->phase(), DeviceSignIn::Phase::idle());
        const int polls = m_transport->count("POST", "auth/device/poll");
        // Half a second covers two more poll steps; the count must not grow, so cancel stopped the
        // polling and not only the phase.
        QTest::qWait(500);
        QCOMPARE(m_transport->count("POST", "auth/device/poll"), polls);
        QCOMPARE(m_signIn->phase(), DeviceSignIn::Phase::idle());
        QCOMPARE(m_phases.last(), DeviceSignIn::Phase::idle());
    }

    // Cancel while a poll is in flight, then let its token answer arrive: the late answer must be
    // dropped, storing nothing and staying idle.
    void cancelDuringPollRequestEndsIdleWithoutToken()
    {
        m_transport->respond("POST", "auth/device/start", 200, startAnswer());
        // hold keeps this reply back until release is called with the returned handle, so cancel
        // can happen between sending and answering.
        const int held = m_transport->hold("POST", "auth/device/poll", ScriptedTransport::Reply::json(200, "{\"access_token\":\"late\"}"));
        m_signIn->start(kBase);
        QTRY_COMPARE(m_transport->inFlight("POST", "auth/device/poll"), 1);
        m_signIn->cancel();
        m_transport->release(held);
        QTest::qWait(100);
        QCOMPARE(m_signIn->phase(), DeviceSignIn::Phase::idle());
        QCOMPARE(m_tokens->token(), std::nullopt);
        QCOMPARE(*m_successCount, 0);
    }

    // A second start while the first exchange's poll is held: the first poll's failure is released
    // only after the restart and must not show as a failed phase.
    void restartReplacesRunningExchange()
    {
        // The first exchange's poll hangs and then fails; only the second may speak.
        m_transport->respond("POST", "auth/device/start", 200, startAnswer());
        const int held = m_transport->hold("POST", "auth/device/poll", ScriptedTransport::Reply::failure());
        m_signIn->start(kBase);
        QTRY_COMPARE(m_transport->inFlight("POST", "auth/device/poll"), 1);

        m_transport->respond("POST", "auth/device/start", 200,
                             QJsonDocument(QJsonObject{{"device_code", "dev-2"}, {"user_code", "WXYZ"},
                                                       {"verification_uri_complete", "https://service.test/device?code=WXYZ"}})
                                 .toJson());
        m_transport->respond("POST", "auth/device/poll", 428);
        m_transport->respond("POST", "auth/device/poll", 200, "{\"access_token\":\"second\"}");
        // Restart before releasing the held poll, so its failure arrives while the second exchange
        // is already running.
        m_signIn->start(kBase);
        m_transport->release(held);
        QTRY_COMPARE(m_signIn->phase(), DeviceSignIn::Phase::done());
        QVERIFY(!m_phases.contains(DeviceSignIn::Phase::failed(QString())));
        for (const auto &p : m_phases)
            QVERIFY(p.kind != Kind::failed);
        QCOMPARE(m_tokens->token(), std::optional<QString>(QStringLiteral("second")));
        QCOMPARE(*m_successCount, 1);
        const auto polls = m_transport->requests("POST", "auth/device/poll");
        // The last poll carries dev-2, so the later polls belong to the second exchange.
        QCOMPARE(QJsonDocument::fromJson(*polls.last().body).object().value("device_code").toString(), QStringLiteral("dev-2"));
    }

    // Destroying the DeviceSignIn while it waits does not stop the exchange: it still stores the
    // token and calls onSuccess.
    void exchangeOutlivesItsPanel()
    {
        m_transport->respond("POST", "auth/device/start", 200, startAnswer());
        m_transport->respond("POST", "auth/device/poll", 428);
        m_transport->respond("POST", "auth/device/poll", 200, "{\"access_token\":\"kept\"}");
        m_signIn->start(kBase);
        QTRY_COMPARE(m_signIn->phase().kind, Kind::waiting);
        m_signIn.reset();
        QTRY_COMPARE(*m_successCount, 1);
        QCOMPARE(m_tokens->token(), std::optional<QString>(QStringLiteral("kept")));
    }

    // Real HTTP over loopback to the fake service.
    void loopbackApproval()
    {
        // FakeService serves the real endpoints on loopback and NetworkTransport sends actual
        // HTTP; 50 ms spacing with a 20 s deadline keeps polling until the approval below.
        FakeService service;
        QVERIFY(service.start());
        auto network = std::make_shared<NetworkTransport>();
        make(network);
        m_signIn->setTiming({50ms, 20000ms, 5000ms});
        m_signIn->start(service.baseUrl());
        QTRY_COMPARE(m_signIn->phase().kind, Kind::waiting);
        const QUrl page = m_signIn->phase().url;
        QCOMPARE(m_desktop->opened, QList<QUrl>{page});
        QTest::qWait(200); // a few pending polls (428) first

        // The host approves in the browser.
        HTTPRequest approve;
        // The approval is posted as a form carrying the shown user code, percent-encoded, to the
        // service's /device/approve page, as a browser would.
        approve.url = service.baseUrl().resolved(QUrl(QStringLiteral("/device/approve")));
        approve.method = "POST";
        approve.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        approve.body = "code=" + QUrl::toPercentEncoding(m_signIn->phase().code);
        int approveStatus = 0;
        // The coroutine is started by calling it; its arguments are taken by value so its frame
        // keeps its own copies, and it reports the status, or -1 on any exception, through the
        // pointer that QTRY_COMPARE then watches.
        [](std::shared_ptr<NetworkTransport> t, HTTPRequest r, int *status) -> QCoro::Task<void> {
            try {
                const HTTPResponse res = co_await t->send(r, CancelToken());
                *status = res.status;
            } catch (...) {
                *status = -1;
            }
        }(network, approve, &approveStatus);
        QTRY_COMPARE(approveStatus, 200);

        QTRY_COMPARE(m_signIn->phase(), DeviceSignIn::Phase::done());
        QCOMPARE(*m_successCount, 1);
        const auto token = m_tokens->token();
        // The stored token must have the brt_ prefix of the tokens the fake service hands out.
        QVERIFY(token && token->startsWith(QStringLiteral("brt_")));

        // On the wire: JSON, and neither a user agent nor an authorization.
        const std::optional<QByteArray> log = service.adminAnswer(QStringLiteral("requests"));
        // The service's request log, read through its admin interface; header names appear
        // lower-cased in it.
        QVERIFY(log);
        QStringList exchange;
        for (const QJsonValue &entry : QJsonDocument::fromJson(*log).object().value(QStringLiteral("requests")).toArray()) {
            const QJsonObject request = entry.toObject();
            const QString path = request.value(QStringLiteral("path")).toString();
            // Only the sign-in endpoints are checked; the approval form and any other requests are
            // skipped.
            if (!path.startsWith(QStringLiteral("/auth/device/")))
                continue;
            exchange.append(path);
            const QJsonObject headers = request.value(QStringLiteral("headers")).toObject();
            QVERIFY2(!headers.contains(QStringLiteral("user-agent")),
                     qPrintable(path + QStringLiteral(": ") + headers.value(QStringLiteral("user-agent")).toString()));
            QVERIFY(!headers.contains(QStringLiteral("authorization")));
            QCOMPARE(headers.value(QStringLiteral("content-type")).toString(), QStringLiteral("application/json"));
            QCOMPARE(request.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
        }
        // At least the start and two polls: the wait above leaves room for pending polls before
        // the approving one.
        QVERIFY(exchange.size() >= 3);
        QCOMPARE(exchange.first(), QStringLiteral("/auth/device/start"));
        QCOMPARE(exchange.last(), QStringLiteral("/auth/device/poll"));

        // The service accepts the stored token.
        HTTPRequest me;
        me.url = service.baseUrl().resolved(QUrl(QStringLiteral("/sync/me")));
        // Uses the stored token as a bearer credential against /sync/me; a 200 shows the service
        // accepts it.
        me.headers = {{"Authorization", "Bearer " + token->toUtf8()}};
        int meStatus = 0;
        [](std::shared_ptr<NetworkTransport> t, HTTPRequest r, int *status) -> QCoro::Task<void> {
            try {
                const HTTPResponse res = co_await t->send(r, CancelToken());
                *status = res.status;
            } catch (...) {
                *status = -1;
            }
        }(network, me, &meStatus);
        QTRY_COMPARE(meStatus, 200);
    }

    // A 300 ms spacing gives time to restart before the first exchange polls; the second start
    // must show a different user code.
    void loopbackServerErrorAndRestart()
    {
        FakeService service;
        QVERIFY(service.start());
        auto network = std::make_shared<NetworkTransport>();
        make(network);
        m_signIn->setTiming({300ms, 20000ms, 5000ms});
        m_signIn->start(service.baseUrl());
        QTRY_COMPARE(m_signIn->phase().kind, Kind::waiting);
        // Restart while the first one waits: a new code, and the old exchange stays silent.
        const QString firstCode = m_signIn->phase().code;
        m_signIn->start(service.baseUrl());
        QTRY_COMPARE(m_signIn->phase().kind, Kind::waiting);
        QVERIFY(m_signIn->phase().code != firstCode);

        // Asks the fake service to answer the next request once with 500; the running exchange
        // must fail with that status in its message.
        QVERIFY(service.admin(QStringLiteral("faults?status=500&count=1")));
        QTRY_COMPARE(m_signIn->phase().kind, Kind::failed);
        QCOMPARE(m_signIn->phase().message, QStringLiteral("Sign-in failed (500)."));
    }

    void loopbackCancelAndAutoApprove()
    {
        FakeService service;
        // With --auto-approve the service approves on the first poll, so only a cancel before that
        // poll keeps the token out.
        QVERIFY(service.start({QStringLiteral("--auto-approve")}));
        auto network = std::make_shared<NetworkTransport>();
        make(network);
        // Polls 400 ms apart give the cancel time to land before the first one.
        m_signIn->setTiming({400ms, 20000ms, 5000ms});
        m_signIn->start(service.baseUrl());
        QTRY_COMPARE(m_signIn->phase().kind, Kind::waiting);
        m_signIn->cancel(); // before the first poll, which would be approved
        // 800 ms spans two poll steps; had polling gone on, the auto-approval would have stored a
        // token.
        QTest::qWait(800);
        QCOMPARE(m_signIn->phase(), DeviceSignIn::Phase::idle());
        QCOMPARE(m_tokens->token(), std::nullopt);

        // A fresh start after a cancel runs normally and is approved on its first poll.
        m_signIn->start(service.baseUrl());
        QTRY_COMPARE(m_signIn->phase(), DeviceSignIn::Phase::done());
        QCOMPARE(*m_successCount, 1);
    }
};

// Runs without a GUI application; the tests need only an event loop.
QTEST_GUILESS_MAIN(TestDeviceSignIn)
#include "tst_devicesignin.moc"
