// Reading answers of the exchange that sends only its own headers.
#include "core/api/ApiTestUtil.h"
#include "core/api/HTTPTransport.h"
#include "network/AnswerReader.h"
#include "network/BareExchange.h"
#include "support/FakeService.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// The POST used by the loopback tests: a JSON body and a 5000 ms timeout, which trickled()
// replaces per row.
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

// Feeds `received` cut at the offsets `cuts`: the answer, or none while it is incomplete.
std::optional<HTTPResponse> readCut(const QByteArray &received, const QList<qsizetype> &cuts, bool closed)
{
    // A fresh reader for each call, so each way of cutting the same bytes starts from nothing.
    AnswerReader reader;
    bool complete = false;
    qsizetype from = 0;
    // The total size is appended as a last offset so the bytes after the final cut are fed too.
    // For example, cuts {3} on 10 bytes feed [0,3) then [3,10); with no cuts, the whole reply goes
    // in one piece.
    for (const qsizetype to : cuts + QList<qsizetype>{received.size()}) {
        // Once feed reports a complete answer, later pieces are not fed, so bytes after the answer
        // never reach the reader.
        if (!complete)
            complete = reader.feed(QByteArrayView(received).sliced(from, to - from));
        from = to;
    }
    // close() is consulted only when the row says the peer closed. It completes a reply with
    // neither length nor chunking ("until closed"), but not one short of its declared length
    // ("length, closed short").
    if (complete || (closed && reader.close()))
        return reader.response();
    return std::nullopt;
}

} // namespace

class TestBareExchange : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every row is read at once, in two pieces split at each byte, and a byte at a time.
    void read_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("status"); // 0: not complete yet; -1: refused
        QTest::addColumn<QByteArray>("body"); // refused: a word of the reason

        // head lacks the blank line, so each row chooses how the head ends.
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        const QByteArray chunked = head + "Transfer-Encoding: chunked\r\n\r\n";
        QTest::newRow("length") << head + "Content-Length: 2\r\n\r\n{}" << false << 200 << QByteArray("{}");
        QTest::newRow("length, more after it") << head + "Content-Length: 2\r\n\r\n{}HTTP" << false << 200
                                               << QByteArray("{}");
        // A body shorter than its Content-Length stays incomplete.
        QTest::newRow("length, body still coming") << head + "Content-Length: 5\r\n\r\n{}" << false << 0 << QByteArray();
        QTest::newRow("length, closed short") << head + "Content-Length: 5\r\n\r\n{}" << true << 0 << QByteArray();
        QTest::newRow("head still coming") << QByteArray("HTTP/1.1 428 Precondition") << false << 0 << QByteArray();
        // Chunk sizes are hexadecimal and may carry extensions after a semicolon, which are
        // skipped. A 3-byte and a 4-byte chunk join to {"a":1}.
        QTest::newRow("chunked") << chunked + "3\r\n{\"a\r\n4;x=1\r\n\":1}\r\n0\r\n\r\n" << false << 200
                                 << QByteArray("{\"a\":1}");
        QTest::newRow("chunked, trailer") << chunked + "2\r\n{}\r\n0\r\nExpires: 0\r\n\r\n" << false << 200
                                          << QByteArray("{}");
        // After the last chunk, trailer lines run until an empty line, and the answer is not
        // complete before it.
        QTest::newRow("chunked, trailer still coming") << chunked + "2\r\n{}\r\n0\r\nExpires: 0\r\n" << false << 0
                                                       << QByteArray();
        QTest::newRow("chunked, last chunk missing") << chunked + "2\r\n{}\r\n" << false << 0 << QByteArray();
        QTest::newRow("until closed") << head + "\r\n{\"x\"" << true << 200 << QByteArray("{\"x\"");
        QTest::newRow("until closed, open") << head + "\r\n{\"x\"" << false << 0 << QByteArray();
        // The 1xx answer is passed over, and the final answer after it is the one returned.
        QTest::newRow("interim answer first")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 400 Bad Request\r\nContent-Length: 3\r\n\r\nbad") << false
            << 400 << QByteArray("bad");
        // A 204 is complete at the blank line, with no length given and an empty body.
        QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << 204 << QByteArray();
        // Refusals throw TransportError, whose reason must contain the word in the body column.
        QTest::newRow("not http") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << false << -1 << QByteArray("read");
        QTest::newRow("bad length") << head + "Content-Length: -4\r\n\r\n" << false << -1 << QByteArray("read");
        QTest::newRow("bad chunk") << chunked + "zz\r\n" << false << -1 << QByteArray("read");
        // A chunk that runs past its declared size is refused rather than read on.
        QTest::newRow("chunk longer than its size") << chunked + "1\r\n{}\r\n0\r\n\r\n" << false << -1
                                                    << QByteArray("read");

        // Sign-in answers are under 1 KiB: anything near the limit is refused before it is all read.
        const QByteArray filler(AnswerReader::limit, 'x');
        const QByteArray bare = "HTTP/1.1 200 OK\r\n\r\n";
        // fits is sized so head and body together are exactly AnswerReader::limit bytes. That
        // total is accepted and one byte more is refused, so the limit counts the head as well as
        // the body.
        const QByteArray fits = filler.first(AnswerReader::limit - bare.size());
        QTest::newRow("until closed, at the limit") << bare + fits << true << 200 << fits;
        QTest::newRow("until closed, a byte over") << bare + fits + "x" << true << -1 << QByteArray("too large");
        // A declared length above the limit is refused from the header alone; only two body bytes
        // are ever given.
        QTest::newRow("length over the limit") << head + "Content-Length: 65537\r\n\r\n{}" << false << -1
                                               << QByteArray("too large");
        // A chunk size above the limit is refused at its size line, before any chunk data.
        QTest::newRow("chunk over the limit") << chunked + "10001\r\n" << false << -1 << QByteArray("too large");
        // Nothing is added to a size the server chose: it is refused, never wrapped around.
        QTest::newRow("chunk near the integer limit") << chunked + "7fffffffffffffff\r\nab" << false << -1
                                                      << QByteArray("too large");
        // Each chunk is small, but their running total passes the limit, and the total is what is
        // refused.
        QTest::newRow("chunks over the limit") << chunked + QByteArray("400\r\n" + filler.first(1024) + "\r\n").repeated(64)
                                               << false << -1 << QByteArray("too large");
        // A head that never ends is refused as well, since filler alone fills the limit.
        QTest::newRow("head over the limit") << "HTTP/1.1 200 OK\r\nX: " + filler << false << -1 << QByteArray("too large");
    }
    void read()
    {
        QFETCH(QByteArray, received);
        QFETCH(bool, closed);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // The patterns are {} for the whole reply at once, one single-offset list for each split
        // point, and everyByte for single bytes.
        QList<QList<qsizetype>> cuts{{}};
        QList<qsizetype> everyByte;
        for (qsizetype at = 1; at < received.size(); ++at) {
            everyByte.append(at);
            // In two pieces only where that stays quick.
            if (received.size() < 1000)
                cuts.append(QList<qsizetype>{at});
        }
        cuts.append(everyByte);
        // Every pattern must give the same outcome, so the reader cannot depend on where a network
        // read happens to end.
        for (const QList<qsizetype> &cut : std::as_const(cuts)) {
            try {
                const std::optional<HTTPResponse> response = readCut(received, cut, closed);
                // No answer counts as status 0, matching the rows that are not complete yet.
                QCOMPARE(response ? response->status : 0, status);
                if (response)
                    QCOMPARE(response->body, body);
            } catch (const TransportError &error) {
                // A throw is acceptable only for refused rows, and the reason is printed when the
                // check fails.
                QCOMPARE(status, -1);
                QVERIFY2(error.reason().contains(QString::fromLatin1(body)), qPrintable(error.reason()));
            }
        }
    }

    // Over loopback, the server writing each piece on its own after a pause:
    // the answer reads however it is cut, and neither a large answer nor a
    // slow one holds the exchange beyond its limits.
    void trickled_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("status"); // 0: a transport failure
        QTest::addColumn<QString>("outcome"); // the body, or a word of the failure

        // An interim 100 answer, then chunks with an extension that cut the key mid-word. Sent a
        // byte at a time, the body comes out whole only if every step joins correctly.
        const QByteArray valid = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                 "a\r\n{\"user_cod\r\n5;x=y\r\ne\":1}\r\n0\r\n\r\n";
        QList<QByteArray> bytes;
        for (const char c : valid)
            bytes.append(QByteArray(1, c));
        QTest::newRow("valid, a byte at a time") << bytes << 1 << 10000 << 200 << "{\"user_code\":1}";

        const QByteArray chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        // 1024 chunks of 1 KiB each; the exchange must stop with "too large" long before all are
        // written.
        QList<QByteArray> large{chunkedHead};
        for (int i = 0; i < 1024; ++i)
            large.append("400\r\n" + QByteArray(1024, 'x') + "\r\n");
        large.append("0\r\n\r\n");
        QTest::newRow("1 MiB, 1 KiB at a time") << large << 1 << 60000 << 0 << "too large";

        // 1000 one-byte chunks at a 10 ms pace take about 10 s, against a 300 ms timeout. A piece
        // arrives every 10 ms, so "timed out" shows the timeout bounds the whole exchange, not the
        // quiet time between reads.
        QList<QByteArray> endless{chunkedHead};
        for (int i = 0; i < 1000; ++i)
            endless.append("1\r\nx\r\n");
        QTest::newRow("never ending") << endless << 10 << 300 << 0 << "timed out";
    }
    void trickled()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(int, pauseMs);
        QFETCH(int, timeoutMs);
        QFETCH(int, status);
        QFETCH(QString, outcome);

        QTcpServer server;
        // The server writes nothing until a client connects.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        qsizetype written = 0;
        QTimer pace;
        pace.setInterval(pauseMs);
        QPointer<QTcpSocket> peer;
        // The timer starts only on connection. Each tick writes the next piece and flushes it
        // before the next pause.
        connect(&server, &QTcpServer::newConnection, &pace, [&] {
            peer = server.nextPendingConnection();
            pace.start();
        });
        connect(&pace, &QTimer::timeout, &server, [&] {
            // Stops once the pieces run out or the socket object is gone; QPointer lets the tick
            // see that.
            if (!peer || written == pieces.size())
                return pace.stop();
            peer->write(pieces.at(written++));
            peer->flush();
        });

        HTTPRequest request = startRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/auth/device/start").arg(server.serverPort())));
        request.timeoutMs = timeoutMs;
        QElapsedTimer clock;
        clock.start();
        // waitFor runs the event loop, so the server's timer keeps writing while the exchange
        // waits.
        const auto result = QCoro::waitFor(capture(BareExchange::send(request, CancelToken())));
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(result.ok() ? result.value->status : 0, status);
        if (result.ok()) {
            QCOMPARE(result.value->body, outcome.toUtf8());
            return;
        }
        // The failure text must name its cause, such as "too large" or "timed out".
        QVERIFY2(result.other.contains(outcome), qPrintable(result.other));
        // Long before the whole answer could have come, even on a busy machine.
        QVERIFY2(written < pieces.size() / 2, qPrintable(QString::number(written)));
        // A generous bound: far below the time the full trickle would take.
        QVERIFY2(elapsed < 5000, qPrintable(QString::number(elapsed)));
    }

    // Over loopback: an answer, and the failures a sign-in reports as such.
    void exchanges_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<int>("status"); // 0: a transport failure
        QTest::newRow("answered") << "http" << true << 200;
        // https against the fake service's plain port, so the TLS handshake fails.
        QTest::newRow("tls to a plain server") << "https" << true << 0;
        // The port belongs to a server destroyed when the block ends, so nothing accepts the
        // connection.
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
        // On success, the fake service's body carries a non-empty device_code; on failure, other
        // describes what went wrong.
        if (outcome.ok())
            QVERIFY(!QJsonDocument::fromJson(outcome.value->body).object().value("device_code").toString().isEmpty());
        else
            QVERIFY(!outcome.other.isEmpty());
    }

    void cancelEndsAnExchangeUnderWay()
    {
        FakeService service;
        QVERIFY(service.start());
        // The fake service delays its reply by 3000 ms while the token is cancelled after 100 ms.
        // Finishing under 2000 ms shows cancelling ended the exchange rather than waiting for the
        // reply.
        QVERIFY(service.admin(QStringLiteral("faults?latency=3000")));
        CancelToken token;
        // The copy captured in the lambda must reach the exchange given token, which this test
        // relies on.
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
        // The IPv6 host keeps its brackets in Host, and the path and percent-encoded query pass
        // unchanged. The caller's keep-alive is replaced by Connection: close, and Content-Length
        // comes from the 2-byte body.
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
