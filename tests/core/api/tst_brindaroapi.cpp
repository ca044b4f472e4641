/*
 * Tests the client's HTTP request layer against a scripted transport that returns queued replies
 * and logs each request it sends, with timings. The tests cover the retry rules per method and
 * status, the pauses between tries, the error texts and kinds, the headers, addresses and JSON
 * bodies of every endpoint, how answers are decoded and how decoding details are trimmed, and
 * cancellation before, during and between tries. Each test function gets a fresh transport and
 * token through init(), and builds its clients with api(), which counts how often the token is
 * requested.
 */
#include "ApiTestUtil.h"
#include "core/api/BrindaroAPI.h"
#include "core/logic/Graphemes.h"
#include "support/ScriptedTransport.h"

#include <QJsonDocument>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// One valid booking object, reused as the single entry of a bookings list and repeated thirty
// times to build a long answer; its end time carries milliseconds, which the upcoming() check
// reads back as 250.
const QByteArray bookingJson = R"({"id":"b1","type":"intro","start":"2025-03-04T09:30:00Z","end":"2025-03-04T10:00:00.250Z","name":"Ana","email":"ana@example.com","tz":"Europe/Lisbon","status":"confirmed"})";

const int failure = -1; // a transport failure in a status list

} // namespace

class TestBrindaroAPI : public QObject {
    Q_OBJECT

    std::shared_ptr<ScriptedTransport> m_transport;
    // How often the client asked for a token; the retry table expects exactly one request per
    // call, however many tries it makes.
    int m_tokenCalls = 0;
    // What the token provider hands out; nullopt or an empty string stands for a signed-out user.
    std::optional<QString> m_token;

    // Builds a client on a fixed base address that shares m_transport and asks the fixture for its
    // token; the short default pause keeps retry tests fast, and cancelDuringPause passes 10 s
    // instead.
    BrindaroAPI api(std::chrono::milliseconds pause = 20ms)
    {
        BrindaroAPI client(QUrl(QStringLiteral("https://svc.example.com")),
                           [this] { ++m_tokenCalls; return m_token; }, m_transport);
        client.setRetryPause(pause);
        return client;
    }

private Q_SLOTS:
    // QtTest runs this before every test function and data row, so queued replies, the request log
    // and the token count never leak between cases.
    void init()
    {
        m_transport = std::make_shared<ScriptedTransport>();
        m_tokenCalls = 0;
        m_token = QStringLiteral("secret-token-123");
    }

    // Each row queues the replies in statuses, calls request() with the given attempts, and
    // expects tries requests to be sent and then success or the error kind and status. The rows
    // show the rules: a GET is retried after 5xx, 429 or a transport failure; a POST is retried
    // only after 429; 401, other 4xx and 302 are never retried; attempts 0 still sends once; and
    // only the exact upper-case "GET" counts as a read.
    void tryLoop_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<int>("tries");
        QTest::addColumn<int>("errorKind"); // -1: success
        QTest::addColumn<int>("errorStatus");

        using K = APIError::Kind;
        // status defaults to 0, the status expected for errors that carry none, such as
        // unauthorized or offline.
        auto row = [](const char *name, const char *method, int attempts, QList<int> statuses, int tries, int kind, int status = 0) {
            QTest::newRow(name) << QString::fromLatin1(method) << attempts << statuses << tries << kind << status;
        };
        row("GET 200", "GET", 2, {200}, 1, -1);
        row("GET 204", "GET", 2, {204}, 1, -1);
        // Two attempts allowed, so the queued 200 is never reached and the last 503 becomes the
        // error.
        row("GET 503 503", "GET", 2, {503, 503, 200}, 2, int(K::server), 503);
        row("GET 500 200", "GET", 2, {500, 200}, 2, -1);
        row("GET 429 200", "GET", 2, {429, 200}, 2, -1);
        row("GET 429 429", "GET", 2, {429, 429, 200}, 2, int(K::rateLimited));
        row("GET 401", "GET", 2, {401, 200}, 1, int(K::unauthorized));
        row("GET 404", "GET", 2, {404, 200}, 1, int(K::server), 404);
        row("GET 499", "GET", 2, {499, 200}, 1, int(K::server), 499);
        row("GET 302 not followed", "GET", 2, {302, 200}, 1, int(K::server), 302);
        row("GET failure 200", "GET", 2, {failure, 200}, 2, -1);
        // Two transport failures in a row turn into an offline error rather than a server error.
        row("GET failure failure", "GET", 2, {failure, failure, 200}, 2, int(K::offline));
        row("GET 503 x3 with 3 tries", "GET", 3, {503, 503, 503, 200}, 3, int(K::server), 503);
        // Only one try is made, so the 503 is reported and the 200 stays unused.
        row("GET attempts 0 means one", "GET", 0, {503, 200}, 1, int(K::server), 503);
        row("POST 503", "POST", 1, {503, 200}, 1, int(K::server), 503);
        row("POST 503 even with 2 tries", "POST", 2, {503, 200}, 1, int(K::server), 503);
        // The one case where a write is retried: a 429 allows a second try, which reads the 200.
        row("POST 429 with 2 tries", "POST", 2, {429, 200}, 2, -1);
        row("POST 401", "POST", 1, {401}, 1, int(K::unauthorized));
        row("POST failure", "POST", 1, {failure, 200}, 1, int(K::offline));
        row("POST failure with 2 tries", "POST", 2, {failure, 200}, 1, int(K::offline));
        row("PUT 500", "PUT", 1, {500, 200}, 1, int(K::server), 500);
        row("lower-case get is not a read", "get", 2, {503, 200}, 1, int(K::server), 503);
    }

    void tryLoop()
    {
        QFETCH(QString, method);
        QFETCH(int, attempts);
        QFETCH(QList<int>, statuses);
        QFETCH(int, tries);
        QFETCH(int, errorKind);
        QFETCH(int, errorStatus);

        // The transport matches replies by method bytes and path, so the method is queued exactly
        // as the row spells it, lower case included.
        const QByteArray m = method.toLatin1();
        // Replies are queued in order; more may be queued than are used, which is how the rows
        // show that retries stop.
        for (int status : statuses) {
            if (status == failure)
                m_transport->fail(m, QStringLiteral("sync/x"));
            else
                m_transport->respond(m, QStringLiteral("sync/x"), status, "body" + QByteArray::number(status));
        }
        // The empty body and nullopt leave the request without a payload; capture() gathers the
        // value, the error or other problems into one result.
        auto result = QCoro::waitFor(capture(api().request(QStringLiteral("sync/x"), method, {}, std::nullopt, attempts)));
        // other holds anything that was neither a value nor an API error, so it must stay empty in
        // every row.
        QVERIFY2(result.other.isEmpty(), qPrintable(result.other));
        QCOMPARE(m_transport->log().size(), tries);
        QCOMPARE(m_tokenCalls, 1);
        if (errorKind < 0) {
            QVERIFY(result.ok());
            // The value is the body of the last try; for "GET 500 200", tries is 2, so the body
            // for status 200 is expected.
            QCOMPARE(*result.value, "body" + QByteArray::number(statuses.at(tries - 1)));
        } else {
            QVERIFY(result.error);
            QCOMPARE(int(result.error->kind()), errorKind);
            QCOMPARE(result.error->status(), errorStatus);
        }
        // Pause after try k is k × unit (20 ms here).
        for (int k = 1; k < tries; ++k) {
            // The gap runs from the end of one try to the start of the next, so only the pause is
            // measured and not the reply time.
            const qint64 gap = m_transport->log().at(k).sentAtMs - m_transport->log().at(k - 1).finishedAtMs;
            // Two milliseconds of slack below the nominal pause; with three tries the gaps must be
            // at least 18 and 38 ms.
            QVERIFY2(gap >= 20 * k - 2, qPrintable(QStringLiteral("gap %1 after try %2").arg(gap).arg(k)));
        }
    }

    // A client built without setRetryPause, so the default pause applies between the two GET
    // tries.
    void defaultPauseIsSixHundredMilliseconds()
    {
        m_transport->respond("GET", QStringLiteral("sync/me"), 503);
        m_transport->respond("GET", QStringLiteral("sync/me"), 503);
        BrindaroAPI client(QUrl(QStringLiteral("https://svc.example.com")), [] { return QStringLiteral("t"); }, m_transport);
        auto result = QCoro::waitFor(capture(client.request(QStringLiteral("sync/me"), QStringLiteral("GET"), {}, std::nullopt, 2)));
        QVERIFY(result.error);
        const qint64 gap = m_transport->log().at(1).sentAtMs - m_transport->log().at(0).finishedAtMs;
        // The upper bound rules out a much longer default, and the lower bound leaves ten
        // milliseconds of slack.
        QVERIFY2(gap >= 590 && gap < 1500, qPrintable(QString::number(gap)));
    }

    // Each row pins the user-facing text and whether the error counts as retryable; a server error
    // becomes retryable from 500 upwards, so 499 is not.
    void errorTexts_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("retryable");
        // A server message, when present, replaces the generic status text.
        QTest::newRow("server with message") << APIError::server(400, QStringLiteral("Slot taken")) << "Slot taken" << false;
        QTest::newRow("server 499") << APIError::server(499, {}) << "Server error (499)." << false;
        QTest::newRow("server 500") << APIError::server(500, {}) << "Server error (500)." << true;
        QTest::newRow("decoding") << APIError::decoding(QStringLiteral("x: key is missing")) << "Unexpected response: x: key is missing" << false;
        QTest::newRow("notSignedIn") << APIError::notSignedIn() << "You're not signed in." << false;
        QTest::newRow("unauthorized") << APIError::unauthorized() << "Your session has expired. Sign in again." << false;
        QTest::newRow("offline") << APIError::offline() << "You're offline. Showing saved data." << true;
        QTest::newRow("rateLimited") << APIError::rateLimited() << "Too many requests. Brindaro will retry shortly." << true;
    }

    void errorTexts()
    {
        QFETCH(APIError, error);
        QFETCH(QString, text);
        QFETCH(bool, retryable);
        QCOMPARE(error.errorDescription(), text);
        QCOMPARE(error.isRetryable(), retryable);
        // what() must give the same text as errorDescription(), encoded as UTF-8.
        QCOMPARE(QString::fromUtf8(error.what()), text);
    }

    // Equality compares kind, status and message, so a change in either the status or the message
    // makes two server errors differ.
    void errorEquality()
    {
        QVERIFY(APIError::server(500, QStringLiteral("a")) == APIError::server(500, QStringLiteral("a")));
        QVERIFY(!(APIError::server(500, QStringLiteral("a")) == APIError::server(501, QStringLiteral("a"))));
        QVERIFY(!(APIError::server(500, QStringLiteral("a")) == APIError::server(500, QStringLiteral("b"))));
        QVERIFY(!(APIError::offline() == APIError::rateLimited()));
        QVERIFY(APIError::decoding(QStringLiteral("d")) == APIError::decoding(QStringLiteral("d")));
    }

    // Only a JSON object whose "error" field is a string supplies the message; anything else falls
    // back to the generic text with the 409 status.
    void serverMessage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("error text") << QByteArray(R"({"error":"That slot is gone."})") << "That slot is gone.";
        QTest::newRow("not JSON") << QByteArray("<html>oops</html>") << "Server error (409).";
        QTest::newRow("array") << QByteArray(R"(["error"])") << "Server error (409).";
        QTest::newRow("error number") << QByteArray(R"({"error":42})") << "Server error (409).";
        QTest::newRow("empty") << QByteArray() << "Server error (409).";
    }

    void serverMessage()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        // cancel() is a POST to this path, so its 409 is not retried and its body decides the
        // message.
        m_transport->respond("POST", QStringLiteral("sync/cancel"), 409, body);
        auto result = QCoro::waitFor(capture(api().cancel(QStringLiteral("b1"))));
        QVERIFY(result.error);
        QCOMPARE(result.error->errorDescription(), text);
    }

    // Checks the exact request built for a read and for a write, each sent once in that order.
    void headersAndAddress()
    {
        m_transport->respond("GET", QStringLiteral("sync/slots"), 200, R"({"type":"intro","mode":"m","slots":[]})");
        m_transport->respond("POST", QStringLiteral("sync/noshow"), 200);
        // 14 days and a time zone name with a plus sign, which the address must percent-encode.
        QVERIFY(QCoro::waitFor(capture(api().slots(QStringLiteral("intro"), 14, QStringLiteral("Etc/GMT+5")))).ok());
        // The id contains a space, to show it travels in the JSON body and not in the address.
        QVERIFY(QCoro::waitFor(capture(api().setNoShow(QStringLiteral("b 1"), false))).ok());

        const auto &get = m_transport->log().at(0);
        QCOMPARE(get.method, QByteArray("GET"));
        // The query keys come out in alphabetical order and the plus sign is encoded, so the
        // server does not read it as a space.
        QCOMPARE(get.url.toString(QUrl::FullyEncoded),
                 QStringLiteral("https://svc.example.com/sync/slots?days=14&type=intro&tz=Etc/GMT%2B5"));
        QCOMPARE(get.header("Authorization"), QByteArray("Bearer secret-token-123"));
        QCOMPARE(get.header("User-Agent"), QByteArray("Brindaro-Mac/2.0"));
        QVERIFY(get.header("Content-Type").isEmpty());
        // A read carries exactly the authorization and user-agent headers and no body.
        QCOMPARE(get.headers.size(), 2);
        QVERIFY(!get.body);

        const auto &post = m_transport->log().at(1);
        QCOMPARE(post.url.toString(), QStringLiteral("https://svc.example.com/sync/noshow"));
        QVERIFY(!post.url.hasQuery());
        QCOMPARE(post.header("Content-Type"), QByteArray("application/json"));
        // A write adds a JSON content type, making three headers.
        QCOMPARE(post.headers.size(), 3);
        QVERIFY(post.body);
        // false goes out as the JSON literal, not as a text.
        QCOMPARE(QJsonDocument::fromJson(*post.body).object(),
                 (QJsonObject{{"id", "b 1"}, {"value", false}}));
        // Guards against the value being sent as a string instead of a JSON boolean.
        QVERIFY(post.body->contains("false"));
    }

    // A base address with a path and a trailing slash keeps that path in front of each endpoint.
    void baseWithPathAndDates()
    {
        BrindaroAPI client(QUrl(QStringLiteral("http://127.0.0.1:8080/api/")), [] { return QStringLiteral("t"); }, m_transport);
        m_transport->respond("GET", QStringLiteral("sync/history"), 200, R"({"bookings":[]})");
        m_transport->respond("GET", QStringLiteral("sync/changes"), 200, R"({"changes":[]})");
        // A UTC time without milliseconds still goes out with three fractional digits and a Z
        // suffix.
        const QDateTime at(QDate(2025, 3, 4), QTime(9, 30), QTimeZone::utc());
        QVERIFY(QCoro::waitFor(capture(client.history(at))).ok());
        QVERIFY(QCoro::waitFor(capture(client.changes(at))).ok());
        QCOMPARE(m_transport->log().at(0).url.toString(),
                 QStringLiteral("http://127.0.0.1:8080/api/sync/history?from=2025-03-04T09:30:00.000Z"));
        QCOMPARE(m_transport->log().at(1).url.toString(),
                 QStringLiteral("http://127.0.0.1:8080/api/sync/changes?since=2025-03-04T09:30:00.000Z"));
    }

    // The agent string is a static value that every request sends, as headersAndAddress also
    // checks.
    void userAgent() { QCOMPARE(BrindaroAPI::userAgent(), QByteArray("Brindaro-Mac/2.0")); }

    // Rows for the two ways to be signed out: no token at all, and an empty one.
    void notSignedIn_data()
    {
        QTest::addColumn<bool>("none");
        QTest::newRow("no token") << true;
        QTest::newRow("empty token") << false;
    }

    void notSignedIn()
    {
        QFETCH(bool, none);
        // Both cases must fail with notSignedIn before anything reaches the transport.
        m_token = none ? std::nullopt : std::optional<QString>(QString());
        auto result = QCoro::waitFor(capture(api().me()));
        QVERIFY(result.error);
        QCOMPARE(result.error->kind(), APIError::Kind::notSignedIn);
        QVERIFY(m_transport->log().isEmpty());
    }

    // Neither a server failure nor a decoding failure may echo the bearer token in its text.
    void tokenNeverInErrors()
    {
        m_transport->respond("GET", QStringLiteral("sync/me"), 500, R"({"error":"boom"})");
        // Queued after the 500; together with the answer queued at 249, each carries a string id
        // that endpointRequests shows as a number, so both calls end in errors.
        m_transport->respond("GET", QStringLiteral("sync/me"), 200, R"({"id":"7"})");
        auto failed = QCoro::waitFor(capture(api().me()));
        QVERIFY(failed.error);
        m_transport->respond("GET", QStringLiteral("sync/me"), 200, R"({"id":"7"})");
        auto undecodable = QCoro::waitFor(capture(api().me()));
        QVERIFY(undecodable.error);
        for (const auto &e : {*failed.error, *undecodable.error})
            QVERIFY(!e.errorDescription().contains(*m_token));
    }

    // Calls every endpoint once in this order with one queued answer each, then compares the log
    // entry by entry with the expected method, path and JSON body.
    void endpointRequests()
    {
        struct Call {
            QByteArray method;
            QString path;
            QJsonObject body;
            QByteArray answer;
        };
        // An empty body object on a POST still means a body is sent, one that parses to an empty
        // JSON object.
        const QList<Call> calls{
            {"GET", "sync/me", {}, R"({"id":1,"email":"h@example.com"})"},
            {"GET", "sync/settings", {}, "{}"},
            {"GET", "sync/bookings", {}, "{\"bookings\":[" + bookingJson + "]}"},
            {"GET", "sync/google", {}, R"({"connected":false})"},
            {"GET", "sync/polls", {}, R"({"polls":[{"id":"p","title":"T","minutes":30,"booked":false,"voters":[],"options":[]}]})"},
            {"POST", "sync/cancel", {{"id", "b1"}}, ""},
            {"POST", "sync/noshow", {{"id", "b1"}, {"value", true}}, ""},
            {"POST", "sync/polls", {{"title", "Sync"}, {"type", "intro"}}, "{\"url\":\"https://x.example/poll/p\"}"},
            {"POST", "sync/polls/delete", {{"id", "p"}}, ""},
            {"POST", "sync/connect-link", {}, "{\"url\":\"https://x.example/connect\"}"},
            {"POST", "sync/disconnect", {}, ""},
        };
        for (const Call &call : calls)
            m_transport->respond(call.method, call.path, 200, call.answer);

        // One client serves all the calls, so they run in sequence against the shared log.
        const BrindaroAPI client = api();
        QCOMPARE(QCoro::waitFor(capture(client.me())).value->email, QStringLiteral("h@example.com"));
        QVERIFY(QCoro::waitFor(capture(client.settings())).ok());
        auto upcoming = QCoro::waitFor(capture(client.upcoming()));
        QCOMPARE(upcoming.value->size(), 1);
        // Fractional seconds in a booking's end time survive decoding.
        QCOMPARE(upcoming.value->first().end.time().msec(), 250);
        QVERIFY(QCoro::waitFor(capture(client.google())).ok());
        QCOMPARE(QCoro::waitFor(capture(client.polls())).value->size(), 1);
        QVERIFY(QCoro::waitFor(capture(client.cancel(QStringLiteral("b1")))).ok());
        QVERIFY(QCoro::waitFor(capture(client.setNoShow(QStringLiteral("b1"), true))).ok());
        // createPoll and connectLink return an optional inside the result, hence the double
        // dereference.
        QCOMPARE(**QCoro::waitFor(capture(client.createPoll(QStringLiteral("Sync"), QStringLiteral("intro")))).value,
                 QStringLiteral("https://x.example/poll/p"));
        QVERIFY(QCoro::waitFor(capture(client.deletePoll(QStringLiteral("p")))).ok());
        QCOMPARE(**QCoro::waitFor(capture(client.connectLink())).value, QUrl(QStringLiteral("https://x.example/connect")));
        QVERIFY(QCoro::waitFor(capture(client.disconnectGoogle())).ok());

        QCOMPARE(m_transport->log().size(), calls.size());
        for (int i = 0; i < calls.size(); ++i) {
            const auto &entry = m_transport->log().at(i);
            QCOMPARE(entry.method, calls[i].method);
            QCOMPARE(entry.path, calls[i].path);
            // Reads must send no body at all; writes must send one that parses to the expected
            // object.
            if (calls[i].method == "GET") {
                QVERIFY(!entry.body);
            } else {
                QVERIFY(entry.body);
                QCOMPARE(QJsonDocument::fromJson(*entry.body).object(), calls[i].body);
            }
        }
        // unmatched() must still be empty once all the calls have run.
        QVERIFY(m_transport->unmatched().isEmpty());
    }

    // Saving returns the settings as the server stored them, not the ones that were sent.
    void saveSettings()
    {
        m_transport->respond("PUT", QStringLiteral("sync/settings"), 200, R"({"handle":"stored","maxMeetingsPerDay":3})");
        HostSettings settings;
        settings.handle = QStringLiteral("mine");
        auto result = QCoro::waitFor(capture(api().saveSettings(settings)));
        QVERIFY(result.ok());
        QCOMPARE(result.value->handle, QStringLiteral("stored"));
        QCOMPARE(result.value->maxMeetingsPerDay, 3);
        const auto &entry = m_transport->log().at(0);
        QCOMPARE(entry.method, QByteArray("PUT"));
        QCOMPARE(entry.header("Content-Type"), QByteArray("application/json"));
        // The body must match the client's own encoding of the settings byte for byte.
        QCOMPARE(*entry.body, JSON::encode(settings.toJson()));

        // A write is tried once, and an answer that cannot be read is a decoding failure.
        m_transport->respond("PUT", QStringLiteral("sync/settings"), 503);
        // A PUT gets one try, so the 503 comes straight back as the error.
        auto failed = QCoro::waitFor(capture(api().saveSettings(settings)));
        QCOMPARE(failed.error->status(), 503);
        m_transport->respond("PUT", QStringLiteral("sync/settings"), 200, "not json");
        auto undecodable = QCoro::waitFor(capture(api().saveSettings(settings)));
        QVERIFY(undecodable.error);
        QCOMPARE(undecodable.error->kind(), APIError::Kind::decoding);
        // One try for each of the three saves, with no retries.
        QCOMPARE(m_transport->log().size(), 3);
    }

    // The decoding detail is trimmed to at most 160 user-perceived characters without splitting
    // one.
    void decodingDetailIsCutBetweenCharacters_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::newRow("short") << QStringLiteral("bad date");
        // Each thumb is one character of four UTF-16 units.
        QTest::newRow("toned thumbs") << QString::fromUtf8("\U0001F44D\U0001F3FD").repeated(200);
        // Each pair is one character of two UTF-16 units, a letter and a combining accent; 200 of
        // them make 400 units.
        QTest::newRow("accents") << QString::fromUtf8("e\u0301").repeated(200);
    }

    void decodingDetailIsCutBetweenCharacters()
    {
        QFETCH(QString, reason);
        // An empty path with just the reason; full is the complete description that the detail
        // must be a prefix of.
        const JSON::DecodingError error(JSON::Path(), reason);
        const QString full = error.description();
        const APIError failure = BrindaroAPI::decodingFailure(error);
        QCOMPARE(failure.kind(), APIError::Kind::decoding);
        const QString detail = failure.message();
        QVERIFY(full.startsWith(detail));
        const QList<QStringView> all = Graphemes::split(full);
        const QList<QStringView> kept = Graphemes::split(detail);
        // The short reason is kept whole, while the long ones are cut to exactly 160 clusters of
        // the full text.
        QCOMPARE(kept.size(), std::min<qsizetype>(all.size(), 160));
        // If the cut split a cluster, the last kept piece would differ from the matching cluster
        // of the full text.
        QCOMPARE(kept.last(), all.at(kept.size() - 1)); // the last one is whole
    }

    // serverTime is optional and lenient: absent, null or unparseable values still decode, but a
    // missing changes list or a bad booking fails decoding.
    void changesServerTime_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<QDateTime>("serverTime");
        const QDateTime at(QDate(2025, 3, 4), QTime(9, 30, 0, 123), QTimeZone::utc());
        QTest::newRow("with time") << QByteArray(R"({"changes":[],"serverTime":"2025-03-04T09:30:00.123Z"})") << true << at;
        // The same instant written with a +02:00 offset compares equal, because QDateTime equality
        // compares instants.
        QTest::newRow("offset") << QByteArray(R"({"changes":[],"serverTime":"2025-03-04T11:30:00.123+02:00"})") << true << at;
        QTest::newRow("absent") << QByteArray(R"({"changes":[]})") << true << QDateTime();
        QTest::newRow("null") << QByteArray(R"({"changes":[],"serverTime":null})") << true << QDateTime();
        QTest::newRow("not a date") << QByteArray(R"({"changes":[],"serverTime":"soon"})") << true << QDateTime();
        QTest::newRow("no changes") << QByteArray(R"({"serverTime":"2025-03-04T09:30:00Z"})") << false << QDateTime();
        QTest::newRow("bad booking") << QByteArray(R"({"changes":[{"id":"x"}]})") << false << QDateTime();
    }

    void changesServerTime()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, decodes);
        QFETCH(QDateTime, serverTime);
        m_transport->respond("GET", QStringLiteral("sync/changes"), 200, body);
        // The since time does not matter here; only the queued body decides the result.
        auto result = QCoro::waitFor(capture(api().changes(QDateTime::currentDateTimeUtc())));
        if (!decodes) {
            QVERIFY(result.error);
            QCOMPARE(result.error->kind(), APIError::Kind::decoding);
            return;
        }
        QVERIFY(result.ok());
        QCOMPARE(result.value->serverTime.has_value(), serverTime.isValid());
        if (serverTime.isValid())
            QCOMPARE(*result.value->serverTime, serverTime);
    }

    // Three undecodable booking lists: a long one whose last entry lacks an email and has an
    // unknown status, one with an unparseable start, and plain non-JSON text.
    void decodingDetailIsCut()
    {
        QByteArray list = "{\"bookings\":[";
        for (int i = 0; i < 30; ++i)
            list += bookingJson + ',';
        list += R"({"id":"b2","type":"intro","start":"2025-03-04T09:30:00Z","end":"2025-03-04T10:00:00Z","name":"Ana","tz":"UTC","status":"x"}]})";
        m_transport->respond("GET", QStringLiteral("sync/bookings"), 200, list);
        m_transport->respond("GET", QStringLiteral("sync/bookings"), 200, R"({"bookings":[{"id":"b","type":"t","start":"yesterday","end":"2025-03-04T10:00:00Z","name":"A","email":"a@b","tz":"UTC","status":"confirmed"}]})");
        const QString junk(400, QLatin1Char('z'));
        m_transport->respond("GET", QStringLiteral("sync/bookings"), 200, junk.toUtf8());
        for (int i = 0; i < 3; ++i) {
            auto result = QCoro::waitFor(capture(api().upcoming()));
            QVERIFY(result.error);
            QCOMPARE(result.error->kind(), APIError::Kind::decoding);
            QVERIFY(!result.error->detail().isEmpty());
            // size() counts UTF-16 units; the ASCII-only texts here make that equal to the
            // character limit.
            QVERIFY(result.error->detail().size() <= 160);
            QVERIFY(result.error->errorDescription().startsWith(QLatin1String("Unexpected response: ")));
            // Decoding failures are not retried even for a GET, so each call adds exactly one log
            // entry.
            QCOMPARE(m_transport->log().size(), i + 1); // never retried
        }
    }

    // Both calls read an optional url field: createPoll keeps any string, while connectLink keeps
    // it only if it parses as a valid address.
    void urlAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("poll");  // empty: none
        QTest::addColumn<QString>("link");
        QTest::newRow("url") << QByteArray("{\"url\":\"https://x.example/p/1\"}") << "https://x.example/p/1" << "https://x.example/p/1";
        QTest::newRow("empty body") << QByteArray() << "" << "";
        QTest::newRow("array") << QByteArray("[\"https://x.example\"]") << "" << "";
        QTest::newRow("url number") << QByteArray(R"({"url":5})") << "" << "";
        // A space in the host and an out-of-range port make the address invalid, so only the poll
        // keeps the text.
        QTest::newRow("not an address") << QByteArray("{\"url\":\"http://exa mple.com:99999\"}") << "http://exa mple.com:99999" << "";
    }

    void urlAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, poll);
        QFETCH(QString, link);
        m_transport->respond("POST", QStringLiteral("sync/polls"), 200, body);
        m_transport->respond("POST", QStringLiteral("sync/connect-link"), 200, body);
        auto created = QCoro::waitFor(capture(api().createPoll(QStringLiteral("T"), QStringLiteral("intro"))));
        auto connect = QCoro::waitFor(capture(api().connectLink()));
        // A missing or wrong url field gives an empty optional, never a decoding error.
        QVERIFY(created.ok() && connect.ok());
        QCOMPARE(created.value->value_or(QString()), poll);
        QCOMPARE(connect.value->value_or(QUrl()).toString(), link);
    }

    // A 204 with no body is still a successful write.
    void writeWithoutBody()
    {
        m_transport->respond("POST", QStringLiteral("sync/cancel"), 204);
        QVERIFY(QCoro::waitFor(capture(api().cancel(QStringLiteral("b1")))).ok());
    }

    // hold() keeps the reply back, so the request stays in flight until the token is cancelled.
    void cancelDuringRequest()
    {
        const int held = m_transport->hold("GET", QStringLiteral("sync/me"), ScriptedTransport::Reply::json(200, "{}"));
        Q_UNUSED(held);
        CancelToken token;
        BrindaroAPI client = api();
        client.setCancelToken(token);
        auto task = capture(client.me());
        // Waits until the request has really reached the transport before cancelling.
        QTRY_COMPARE(m_transport->inFlight(), 1);
        token.cancel();
        auto result = QCoro::waitFor(std::move(task));
        // Cancellation is reported apart from errors: cancelled is set and error stays empty.
        QVERIFY(result.cancelled);
        QVERIFY(!result.error);
        QCOMPARE(m_transport->log().size(), 1);
        // The transport sees the request aborted, and nothing stays in flight.
        QVERIFY(m_transport->log().at(0).cancelled);
        QCOMPARE(m_transport->inFlight(), 0);
    }

    // With a 10 s pause, cancelling after the 503 must end the wait early, and the queued 200 must
    // never be sent.
    void cancelDuringPause()
    {
        m_transport->respond("GET", QStringLiteral("sync/me"), 503);
        m_transport->respond("GET", QStringLiteral("sync/me"), 200, R"({"id":1,"email":"e"})");
        CancelToken token;
        BrindaroAPI client = api(10s);
        client.setCancelToken(token);
        QElapsedTimer clock;
        clock.start();
        auto task = capture(client.me());
        QTRY_COMPARE(m_transport->log().size(), 1);
        // finishedAtMs turns non-negative once the first try has completed, so the cancel lands in
        // the pause and not during the request.
        QTRY_VERIFY(m_transport->log().at(0).finishedAtMs >= 0);
        token.cancel();
        auto result = QCoro::waitFor(std::move(task));
        QVERIFY(result.cancelled);
        // Far below the 10 s pause, which shows the pause did not run to its end.
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(m_transport->log().size(), 1);
    }

    // A token that is already cancelled stops the call before any request is sent.
    void cancelledBeforeStart()
    {
        CancelToken token;
        token.cancel();
        QVERIFY(token.isCancelled());
        BrindaroAPI client = api();
        client.setCancelToken(token);
        auto result = QCoro::waitFor(capture(client.me()));
        QVERIFY(result.cancelled);
        QVERIFY(m_transport->log().isEmpty());
    }

    // Copies share one cancel state; a second cancel must not emit again, and check() then throws.
    void cancelTokenSignalsOnce()
    {
        CancelToken token;
        const CancelToken copy = token;
        QSignalSpy spy(token.notifier(), &CancelNotifier::cancelled);
        copy.cancel();
        token.cancel();
        QCOMPARE(spy.count(), 1);
        QVERIFY(token.isCancelled());
        QVERIFY_THROWS_EXCEPTION(CancelledError, token.check());
        // A newly built token starts out not cancelled.
        QVERIFY(!CancelToken().isCancelled());
    }

    // The client is destroyed at the end of the statement while its request is still held, yet the
    // task must still finish and decode the answer.
    void temporaryClientMayGoAway()
    {
        const int held = m_transport->hold("GET", QStringLiteral("sync/me"),
                                           ScriptedTransport::Reply::json(200, R"({"id":3,"email":"e@x"})"));
        auto task = capture(api().me()); // the client is a temporary
        QTRY_COMPARE(m_transport->inFlight(), 1);
        // Lets the held reply through only after the temporary client is gone.
        m_transport->release(held);
        auto result = QCoro::waitFor(std::move(task));
        QVERIFY(result.ok());
        QCOMPARE(result.value->id, 3);
    }
};

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestBrindaroAPI)
#include "tst_brindaroapi.moc"
