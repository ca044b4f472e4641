#pragma once

#include "core/api/HTTPTransport.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QUrlQuery>

#include <deque>
#include <memory>

// An in-process HTTPTransport for tests: answers come from queues keyed by
// method and path, every request is logged, and an answer can be held back
// until the test releases it (to test ordering and overlap).
//
//   auto transport = std::make_shared<ScriptedTransport>();
//   transport->respond("GET", "sync/me", 200, R"({"id":1,"email":"a@b.c"})");
//   transport->respond("GET", "sync/me", 503);           // queued after the first
//   transport->fail("POST", "sync/cancel");              // a transport failure
//   int held = transport->hold("GET", "sync/bookings", ScriptedTransport::Reply::json(200, body));
//   ... QTRY_COMPARE(transport->inFlight("GET", "sync/bookings"), 1);
//   transport->release(held);
//
// Matching: a request matches the key (method, path) when its method is equal
// and its URL path ends with "/" + path (so the base address may carry a path).
// Each queue is first in, first out; a reply marked `repeat` stays at the head
// and answers every later request too. A request with no queued reply gets the
// fallback reply (by default a transport failure) and is noted in unmatched().
//
// Cancellation: a cancelled token ends a held or delayed request at once with
// CancelledError, as the real transport does when it aborts its reply.
class ScriptedTransport : public QObject, public HTTPTransport {
    Q_OBJECT
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool transportFailure = false; // throw TransportError instead of answering
        int delayMs = 0;               // answer after this long (cancellable)
        bool repeat = false;           // stay queued and answer every later match
        bool echo = false;             // the body is the request's own

        static Reply json(int status, QByteArray body = {}) { return Reply{status, std::move(body), {}, false, 0, false}; }
        static Reply failure() { Reply r; r.transportFailure = true; return r; }
    };

    struct Entry {
        QByteArray method;
        QUrl url;
        QString path;     // URL path without its leading "/"
        QUrlQuery query;
        QList<QPair<QByteArray, QByteArray>> headers;
        std::optional<QByteArray> body;
        qint64 sentAtMs = 0;     // since the transport was made
        qint64 finishedAtMs = -1; // -1 while in flight
        bool cancelled = false;

        QByteArray header(const QByteArray &name) const;
    };

    ScriptedTransport();

    // Queue answers for (method, path), first in, first out.
    void enqueue(const QByteArray &method, const QString &path, Reply reply);
    void respond(const QByteArray &method, const QString &path, int status, const QByteArray &body = {});
    void respondAlways(const QByteArray &method, const QString &path, int status, const QByteArray &body = {});
    void fail(const QByteArray &method, const QString &path);
    // Every later match is answered 200 with its own body, as a service that
    // keeps what it is sent and answers with what it kept.
    void echoAlways(const QByteArray &method, const QString &path);
    // A document the service keeps at `path`: a GET with nothing queued for
    // it answers 200 with the document, a PUT with nothing queued is taken
    // and echoed. Queued replies still come first; a PUT answered with
    // success, queued or not, leaves its answer as the document.
    void keepDocument(const QString &path, const QByteArray &document);
    std::optional<QByteArray> keptDocument(const QString &path) const;
    // Queue a reply that waits until release(id); returns that id.
    int hold(const QByteArray &method, const QString &path, Reply reply);
    void release(int id);
    void releaseAll();
    // The answer of requests nothing is queued for.
    void setFallback(Reply reply) { m_fallback = std::move(reply); }

    const QList<Entry> &log() const { return m_log; }
    QList<Entry> requests(const QByteArray &method, const QString &path) const;
    int count(const QByteArray &method, const QString &path) const { return int(requests(method, path).size()); }
    QStringList unmatched() const { return m_unmatched; }
    int inFlight() const { return m_inFlight; }
    int inFlight(const QByteArray &method, const QString &path) const;
    int maxInFlight() const { return m_maxInFlight; }
    int pendingReplies(const QByteArray &method, const QString &path) const;
    void clearLog() { m_log.clear(); m_unmatched.clear(); }

    QCoro::Task<HTTPResponse> send(HTTPRequest request, CancelToken cancel) override;

Q_SIGNALS:
    void requestStarted(int index);   // index into log()
    void requestFinished(int index);

private:
    struct Queued {
        Reply reply;
        int holdId = 0; // 0: not held
    };
    struct Gate;

    static QString key(const QByteArray &method, const QString &path);
    std::optional<Queued> take(const QByteArray &method, const QString &urlPath);

    QHash<QString, std::deque<Queued>> m_queues;
    QHash<QString, QByteArray> m_kept;
    QHash<int, std::shared_ptr<Gate>> m_gates;
    QList<Entry> m_log;
    QStringList m_unmatched;
    Reply m_fallback = Reply::failure();
    QElapsedTimer m_clock;
    int m_nextHold = 1;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
};
