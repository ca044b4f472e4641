// Reading answers of the exchange that sends only its own headers.
#include "core/api/ApiTestUtil.h"
#include "core/api/HTTPTransport.h"
#include "network/BareExchange.h"
#include "support/FakeService.h"

#include <QTcpServer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

HTTPRequest startRequest(const QUrl &url)
{
    HTTPRequest request;
    request.url = url;
    request.method = "POST";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = R"({"label":"desk"})";
    request.timeoutMs = 5000;
    return request;
}

} // namespace

class TestBareExchange : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("status"); // 0: not complete yet; -1: unreadable
        QTest::addColumn<QByteArray>("body");

        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        QTest::newRow("length") << head + "Content-Length: 2\r\n\r\n{}" << false << 200 << QByteArray("{}");
        QTest::newRow("length, body still coming") << head + "Content-Length: 5\r\n\r\n{}" << false << 0 << QByteArray();
        QTest::newRow("length, closed short") << head + "Content-Length: 5\r\n\r\n{}" << true << 0 << QByteArray();
        QTest::newRow("head still coming") << QByteArray("HTTP/1.1 428 Precondition") << false << 0 << QByteArray();
        QTest::newRow("chunked") << head + "Transfer-Encoding: chunked\r\n\r\n3\r\n{\"a\r\n4;x=1\r\n\":1}\r\n0\r\n\r\n"
                                 << false << 200 << QByteArray("{\"a\":1}");
        QTest::newRow("chunked, last chunk missing") << head + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n" << false
                                                     << 0 << QByteArray();
        QTest::newRow("until closed") << head + "\r\n{\"x\"" << true << 200 << QByteArray("{\"x\"");
        QTest::newRow("until closed, open") << head + "\r\n{\"x\"" << false << 0 << QByteArray();
        QTest::newRow("interim answer first")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 400 Bad Request\r\nContent-Length: 3\r\n\r\nbad") << false
            << 400 << QByteArray("bad");
        QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << 204 << QByteArray();
        QTest::newRow("not http") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << false << -1 << QByteArray();
        QTest::newRow("bad length") << head + "Content-Length: -4\r\n\r\n" << false << -1 << QByteArray();
        QTest::newRow("bad chunk") << head + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" << false << -1 << QByteArray();
    }
    void parse()
    {
        QFETCH(QByteArray, received);
        QFETCH(bool, closed);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        try {
            const std::optional<HTTPResponse> response = BareExchange::parse(received, closed);
            QCOMPARE(response ? response->status : 0, status);
            if (response)
                QCOMPARE(response->body, body);
        } catch (const TransportError &) {
            QCOMPARE(status, -1);
        }
    }

    // Over loopback: an answer, and the failures a sign-in reports as such.
    void exchanges_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<int>("status"); // 0: a transport failure
        QTest::newRow("answered") << "http" << true << 200;
        QTest::newRow("tls to a plain server") << "https" << true << 0;
        QTest::newRow("nothing listening") << "http" << false << 0;
    }
    void exchanges()
    {
        QFETCH(QString, scheme);
        QFETCH(bool, listening);
        QFETCH(int, status);
        FakeService service;
        QVERIFY(service.start());
        QUrl url = service.baseUrl().resolved(QUrl(QStringLiteral("/auth/device/start")));
        url.setScheme(scheme);
        if (!listening) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            url.setPort(closed.serverPort());
        }
        const auto outcome = QCoro::waitFor(capture(BareExchange::send(startRequest(url), CancelToken())));
        QCOMPARE(outcome.ok() ? outcome.value->status : 0, status);
        if (outcome.ok())
            QVERIFY(!QJsonDocument::fromJson(outcome.value->body).object().value("device_code").toString().isEmpty());
        else
            QVERIFY(!outcome.other.isEmpty());
    }

    void cancelEndsAnExchangeUnderWay()
    {
        FakeService service;
        QVERIFY(service.start());
        QVERIFY(service.admin(QStringLiteral("faults?latency=3000")));
        CancelToken token;
        QTimer::singleShot(100, [token] { token.cancel(); });
        QElapsedTimer clock;
        clock.start();
        const auto outcome = QCoro::waitFor(capture(
            BareExchange::send(startRequest(service.baseUrl().resolved(QUrl(QStringLiteral("/auth/device/start")))), token)));
        QVERIFY(outcome.cancelled);
        QVERIFY(clock.elapsed() < 2000);
    }

    void sendsOnlyItsOwnHeaders()
    {
        HTTPRequest request;
        request.url = QUrl(QStringLiteral("http://[::1]:8080/base/auth/device/start?x=a%20b"));
        request.method = "POST";
        request.headers = {{"Content-Type", "application/json"}, {"Connection", "keep-alive"}};
        request.body = "{}";
        QCOMPARE(BareExchange::serialise(request), QByteArray("POST /base/auth/device/start?x=a%20b HTTP/1.1\r\n"
                                                              "Host: [::1]:8080\r\n"
                                                              "Content-Type: application/json\r\n"
                                                              "Content-Length: 2\r\n"
                                                              "Connection: close\r\n\r\n{}"));
    }
};

QTEST_GUILESS_MAIN(TestBareExchange)
#include "tst_bareexchange.moc"
