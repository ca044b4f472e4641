/*
 * Runs the Brindaro client over real HTTP against the fake service, which listens on loopback. The
 * service starts once for the test case. Before each test it is reset and the test gets a fresh
 * NetworkTransport. Tests switch on faults through the service's admin calls: status codes,
 * latency, malformed bodies, dropped connections. They then check the APIError kind, status and
 * text that the client reports. rawPost talks to the service without the client, for the admin
 * statistics and the device-code sign-in steps.
 */
#include "ApiTestUtil.h"
#include "core/api/BrindaroAPI.h"
#include "network/NetworkTransport.h"
#include "support/FakeService.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimeZone>
#include <QUrlQuery>
#include <QtTest>

using namespace std::chrono_literals;

// The client over real HTTP against the fake service on loopback.
class TestAPILoopback : public QObject {
    Q_OBJECT

    FakeService m_service;
    // Replaced in init(), so a timeout set by one test does not carry into the next.
    std::shared_ptr<NetworkTransport> m_transport;

    // The token is captured by value and handed out by the provider lambda. The 50 ms retry pause
    // keeps retry tests fast, and unavailableTwice times against it.
    BrindaroAPI api(const QString &token) const
    {
        BrindaroAPI client(m_service.baseUrl(), [token] { return token; }, m_transport);
        client.setRetryPause(50ms);
        return client;
    }
    BrindaroAPI api() const { return api(m_service.token()); }

    // One plain request without the client, as the device-code sign-in sends them.
    static QPair<int, QJsonObject> rawPost(const QUrl &url, const QByteArray &body, const QByteArray &type = "application/json")
    {
        // Redirects are not followed, so a 3xx status comes back as it is. A body that is not a
        // JSON object gives an empty object. The local loop blocks until the reply finishes.
        QNetworkAccessManager manager;
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, type);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = manager.post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return {status, object};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_service.start()); }

    void init()
    {
        m_transport = std::make_shared<NetworkTransport>();
        // Resetting undoes the previous test's writes and faults, so each test starts from the
        // same seeded data.
        QVERIFY(m_service.admin(QStringLiteral("reset")));
    }

    void listensOnLoopback()
    {
        QCOMPARE(m_service.baseUrl().host(), QStringLiteral("127.0.0.1"));
        QVERIFY(m_service.port() > 0);
    }

    void reads()
    {
        const BrindaroAPI client = api();
        // waitFor spins an event loop until the captured task ends. capture() catches everything,
        // so waitFor sees no exception.
        auto me = QCoro::waitFor(capture(client.me()));
        // On failure, the message shows the API error's description or the other exception's text.
        QVERIFY2(me.ok(), qPrintable(me.error ? me.error->errorDescription() : me.other));
        QVERIFY(!me.value->email.isEmpty());
        QVERIFY(me.value->handle);

        auto settings = QCoro::waitFor(capture(client.settings()));
        QVERIFY(settings.ok());
        QVERIFY(settings.value->eventTypes.size() >= 3);
        QVERIFY(!settings.value->availability.isEmpty());
        QVERIFY(!settings.value->focusBlocks.isEmpty());

        const QDateTime now = QDateTime::currentDateTimeUtc();
        auto upcoming = QCoro::waitFor(capture(client.upcoming()));
        QVERIFY(upcoming.ok());
        // Only lower bounds are checked against the seeded data, and every upcoming booking must
        // end after now.
        QVERIFY(upcoming.value->size() >= 30);
        for (const Booking &b : *upcoming.value)
            QVERIFY(b.end > now);

        auto history = QCoro::waitFor(capture(client.history(now.addDays(-180))));
        QVERIFY(history.ok());
        QVERIFY(history.value->size() >= 150);
        // History comes back newest first.
        QVERIFY(history.value->first().start >= history.value->last().start);

        auto google = QCoro::waitFor(capture(client.google()));
        QVERIFY(google.ok());
        QVERIFY(google.value->connected);
        QVERIFY(google.value->calendars && !google.value->calendars->isEmpty());

        auto polls = QCoro::waitFor(capture(client.polls()));
        QVERIFY(polls.ok());
        QVERIFY(!polls.value->isEmpty());

        const QString slug = settings.value->eventTypes.first().slug;
        // Asks for 14 days of slots for the first event type, in a named zone.
        auto slots = QCoro::waitFor(capture(client.slots(slug, 14, QStringLiteral("America/New_York"))));
        QVERIFY(slots.ok());
        QCOMPARE(slots.value->type, slug);
        QVERIFY(!slots.value->slots.isEmpty());
        QVERIFY(slots.value->slots.first().start > now);
    }

    // Open times for whatever zone the computer names, however its database
    // spells it ("Etc/UTC" on most servers and containers, old links too);
    // only a name that is no zone, or is shaped as a path, is refused.
    void slotsTakeEveryZoneTheSystemNames_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<bool>("known");
        for (const char *zone : {"Etc/UTC", "UTC", "GMT", "Etc/GMT+5", "Europe/Berlin", "America/Argentina/Buenos_Aires",
                                 "US/Eastern", "Asia/Calcutta", "Europe/Kiev"})
            QTest::newRow(zone) << QString::fromLatin1(zone) << true;
        QTest::newRow("no such zone") << QStringLiteral("Mars/Olympus_Mons") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("a path out of the zone files") << QStringLiteral("../../../etc/passwd") << false;
        QTest::newRow("a zone's file by a detour") << QStringLiteral("Europe/../Europe/Berlin") << false;
    }
    void slotsTakeEveryZoneTheSystemNames()
    {
        QFETCH(QString, zone);
        QFETCH(bool, known);
        // A zone this machine's database does not know is skipped, not failed, since the client
        // only sends the name the system gives.
        if (known && !QTimeZone(zone.toUtf8()).isValid())
            QSKIP("This system's time zone database has no such name");
        const BrindaroAPI client = api();
        auto settings = QCoro::waitFor(capture(client.settings()));
        QVERIFY(settings.ok());
        auto slots = QCoro::waitFor(capture(client.slots(settings.value->eventTypes.first().slug, 3, zone)));
        // A usable zone must succeed. Anything else must come back as a 400 with the service's
        // message.
        if (known) {
            QVERIFY2(slots.ok(), qPrintable(slots.error ? slots.error->errorDescription() : slots.other));
        } else {
            QVERIFY(slots.error);
            QCOMPARE(slots.error->status(), 400);
            QCOMPARE(slots.error->message(), QStringLiteral("Unknown time zone."));
        }
    }

    void writesChangeState()
    {
        const BrindaroAPI client = api();
        // One second back, so a change stamped within the current second still counts as newer.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        auto upcoming = QCoro::waitFor(capture(client.upcoming()));
        QVERIFY(upcoming.ok());
        const Booking target = upcoming.value->first();

        QVERIFY(QCoro::waitFor(capture(client.cancel(target.id))).ok());
        auto changes = QCoro::waitFor(capture(client.changes(before)));
        QVERIFY(changes.ok());
        QVERIFY(changes.value->serverTime);
        const auto changed = std::find_if(changes.value->changes.cbegin(), changes.value->changes.cend(),
                                          [&](const Booking &b) { return b.id == target.id; });
        QVERIFY(changed != changes.value->changes.cend());
        // The change feed reports the cancelled booking with its new status and an updated time
        // after `before`.
        QCOMPARE(changed->status, BookingStatus(BookingStatus::cancelled));
        QVERIFY(changed->updated() && *changed->updated() > before);
        // A cancelled booking stays in the upcoming list, with its new status.
        auto after = QCoro::waitFor(capture(client.upcoming()));
        QCOMPARE(after.value->size(), upcoming.value->size());
        const auto listed = std::find_if(after.value->cbegin(), after.value->cend(),
                                         [&](const Booking &b) { return b.id == target.id; });
        QVERIFY(listed != after.value->cend());
        QVERIFY(!listed->isActive());

        auto history = QCoro::waitFor(capture(client.history(QDateTime::currentDateTimeUtc().addDays(-30))));
        const QString past = history.value->first().id;
        // Marks the newest past booking as a no-show; the reread must show it set.
        QVERIFY(QCoro::waitFor(capture(client.setNoShow(past, true))).ok());
        auto marked = QCoro::waitFor(capture(client.history(QDateTime::currentDateTimeUtc().addDays(-30))));
        QCOMPARE(marked.value->first().noShow, std::optional<bool>(true));

        auto settings = QCoro::waitFor(capture(client.settings()));
        HostSettings edited = *settings.value;
        edited.maxMeetingsPerDay = 2;
        edited.handle = QStringLiteral("maya-l");
        auto saved = QCoro::waitFor(capture(client.saveSettings(edited)));
        QVERIFY(saved.ok());
        QCOMPARE(saved.value->maxMeetingsPerDay, 2);
        auto reread = QCoro::waitFor(capture(client.settings()));
        QCOMPARE(reread.value->handle, QStringLiteral("maya-l"));
        // Event types survive the save and reread unchanged.
        QCOMPARE(reread.value->eventTypes, edited.eventTypes);

        auto polls = QCoro::waitFor(capture(client.polls()));
        auto link = QCoro::waitFor(capture(client.createPoll(QStringLiteral("Offsite planning"), edited.eventTypes.first().slug)));
        // The result holds an inner optional, which must be present as well as the call
        // succeeding.
        QVERIFY(link.ok() && *link.value);
        QVERIFY(link.value->value().startsWith(m_service.baseUrl().toString() + QStringLiteral("/poll/")));
        auto more = QCoro::waitFor(capture(client.polls()));
        QCOMPARE(more.value->size(), polls.value->size() + 1);
        // Deleting the last listed poll brings the count back to what it was before the create.
        QVERIFY(QCoro::waitFor(capture(client.deletePoll(more.value->last().id))).ok());
        QCOMPARE(QCoro::waitFor(capture(client.polls())).value->size(), polls.value->size());
        auto missing = QCoro::waitFor(capture(client.deletePoll(QStringLiteral("no-such-poll"))));
        // An unknown poll id gives a 404 carrying the service's message.
        QCOMPARE(missing.error->status(), 404);
        QCOMPARE(missing.error->errorDescription(), QStringLiteral("No such poll."));

        auto connect = QCoro::waitFor(capture(client.connectLink()));
        QVERIFY(connect.ok() && *connect.value && connect.value->value().isValid());
        QVERIFY(QCoro::waitFor(capture(client.disconnectGoogle())).ok());
        QVERIFY(!QCoro::waitFor(capture(client.google())).value->connected);
    }

    void wrongToken()
    {
        auto result = QCoro::waitFor(capture(api(QStringLiteral("not-the-token")).me()));
        QVERIFY(result.error);
        // A rejected token comes back as the unauthorized kind.
        QCOMPARE(result.error->kind(), APIError::Kind::unauthorized);
    }

    void rateLimitedThenOk()
    {
        // One 429, then success: the client retries the rate-limited call.
        QVERIFY(m_service.admin(QStringLiteral("faults?status=429&count=1")));
        auto result = QCoro::waitFor(capture(api().me()));
        QVERIFY(result.ok());
    }

    void unavailableTwice()
    {
        QVERIFY(m_service.admin(QStringLiteral("faults?status=503&count=2")));
        QElapsedTimer clock;
        clock.start();
        // The call fails with the injected 503 after at least one 50 ms pause. The next call
        // succeeds because both faults are used up, which shows this call made exactly two
        // attempts.
        auto result = QCoro::waitFor(capture(api().me()));
        QVERIFY(result.error);
        QCOMPARE(result.error->kind(), APIError::Kind::server);
        QCOMPARE(result.error->status(), 503);
        QCOMPARE(result.error->errorDescription(), QStringLiteral("Injected status 503."));
        QVERIFY(clock.elapsed() >= 50);
        QVERIFY(QCoro::waitFor(capture(api().me())).ok()); // both faults used up
    }

    void timeout()
    {
        // A 300 ms timeout against 3 s of latency must give the offline kind, well before the
        // latency runs out.
        m_transport->setTimeout(300ms);
        QVERIFY(m_service.admin(QStringLiteral("faults?latency=3000")));
        QElapsedTimer clock;
        clock.start();
        auto result = QCoro::waitFor(capture(api().me()));
        QVERIFY(result.error);
        QCOMPARE(result.error->kind(), APIError::Kind::offline);
        QVERIFY(clock.elapsed() < 2500);
    }

    void malformedBody()
    {
        QVERIFY(m_service.admin(QStringLiteral("faults?malformed=1")));
        auto result = QCoro::waitFor(capture(api().upcoming()));
        QVERIFY(result.error);
        QCOMPARE(result.error->kind(), APIError::Kind::decoding);
        // The decoding error's detail is at most 160 characters.
        QVERIFY(result.error->detail().size() <= 160);
    }

    void droppedConnection()
    {
        QVERIFY(m_service.admin(QStringLiteral("faults?drop=20")));
        auto result = QCoro::waitFor(capture(api().me()));
        QVERIFY(result.error);
        // A dropped connection comes back as the offline kind.
        QCOMPARE(result.error->kind(), APIError::Kind::offline);
    }

    // The connection ends after the service has read a write: the write must
    // not reach it a second time, whoever would resend it.
    void writeDroppedAfterSendingIsNotResent()
    {
        const QUrl stats = m_service.baseUrl().resolved(QUrl(QStringLiteral("/admin/stats")));
        auto upcoming = QCoro::waitFor(capture(api().upcoming()));
        QVERIFY(upcoming.ok() && !upcoming.value->isEmpty());
        // The read above leaves a kept-alive connection for the write to reuse.
        QVERIFY(m_service.admin(QStringLiteral("faults?dropAfterPost=1")));
        auto result = QCoro::waitFor(capture(api().cancel(upcoming.value->first().id)));
        QVERIFY(result.error);
        QCOMPARE(result.error->kind(), APIError::Kind::offline);
        // The service's stats count POSTs per path. Exactly one to /sync/cancel shows the write
        // was not resent.
        QCOMPARE(rawPost(stats, {}).second.value("posts").toObject().value("/sync/cancel").toInt(), 1);
    }

    void cancelAbortsTheReply()
    {
        QVERIFY(m_service.admin(QStringLiteral("faults?latency=3000")));
        CancelToken token;
        BrindaroAPI client = api();
        client.setCancelToken(token);
        QElapsedTimer clock;
        clock.start();
        auto task = capture(client.me());
        // Cancelling 100 ms into a 3 s wait must end the call as cancelled, not as an error, and
        // long before the reply would come.
        QTimer::singleShot(100, [token] { token.cancel(); });
        auto result = QCoro::waitFor(std::move(task));
        QVERIFY(result.cancelled);
        QVERIFY(!result.error);
        QVERIFY(clock.elapsed() < 2000);
    }

    void deviceCodeSignIn()
    {
        const QUrl base = m_service.baseUrl();
        // Starting the device flow returns a device code, a user code and an approval URL.
        const auto started = rawPost(base.resolved(QUrl(QStringLiteral("/auth/device/start"))), R"({"label":"Test computer"})");
        QCOMPARE(started.first, 200);
        const QString deviceCode = started.second.value(QStringLiteral("device_code")).toString();
        const QUrl approval(started.second.value(QStringLiteral("verification_uri_complete")).toString());
        QVERIFY(!deviceCode.isEmpty());
        QVERIFY(!started.second.value(QStringLiteral("user_code")).toString().isEmpty());
        QVERIFY(approval.isValid());

        const QUrl poll = base.resolved(QUrl(QStringLiteral("/auth/device/poll")));
        const QByteArray pollBody = QJsonDocument(QJsonObject{{"device_code", deviceCode}}).toJson(QJsonDocument::Compact);
        // Polling before approval gives 428.
        QCOMPARE(rawPost(poll, pollBody).first, 428);

        // The one click on the approval page.
        QUrlQuery form;
        // The approval form sends the code taken from the approval URL's query.
        form.addQueryItem(QStringLiteral("code"), QUrlQuery(approval).queryItemValue(QStringLiteral("code")));
        const auto approved = rawPost(base.resolved(QUrl(QStringLiteral("/device/approve"))),
                                      form.toString(QUrl::FullyEncoded).toUtf8(), "application/x-www-form-urlencoded");
        QCOMPARE(approved.first, 200);

        const auto granted = rawPost(poll, pollBody);
        // After approval, the same poll returns an access token, and the client accepts that
        // token.
        QCOMPARE(granted.first, 200);
        const QString token = granted.second.value(QStringLiteral("access_token")).toString();
        QVERIFY(!token.isEmpty());
        QVERIFY(QCoro::waitFor(capture(api(token).me())).ok());

        const auto unknown = rawPost(poll, R"({"device_code":"nope"})");
        // An unknown device code gives 400.
        QCOMPARE(unknown.first, 400);
    }
};

QTEST_GUILESS_MAIN(TestAPILoopback)
#include "tst_apiloopback.moc"
