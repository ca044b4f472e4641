/*
 * Sends one HTTP/1.1 request over a fresh TCP or TLS socket, outside Qt's network manager.
 * serialise writes the request bytes itself. A Connection writes them once the socket is connected
 * or encrypted and feeds every arrival to an AnswerReader. It emits ended exactly once, whether
 * the exchange succeeds, fails, times out or is cancelled. send builds the Connection, waits for
 * ended and turns its state into a response, a CancelledError or a TransportError.
 */
#include "network/BareExchange.h"

#include "core/api/APIError.h"
#include "network/AnswerReader.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <QCoro/QCoroSignal>

namespace BareExchange {

namespace {

QByteArray hostHeader(const QUrl &url)
{
    QByteArray host = QUrl::toAce(url.host());
    if (QHostAddress(url.host()).protocol() == QAbstractSocket::IPv6Protocol)
        host = '[' + url.host().toLatin1() + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    return host;
}

// Runs the exchange on its socket and says once when it ended, either way.
class Connection : public QObject {
    Q_OBJECT
public:
    Connection(const HTTPRequest &request, const CancelToken &cancel)
    {
        const bool tls = request.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        if (tls)
            m_socket = new QSslSocket(this);
        else
            m_socket = new QTcpSocket(this);
        m_request = serialise(request);

        // The whole exchange: an answer that trickles in does not extend it.
        m_timeLimit.setSingleShot(true);
        m_timeLimit.setInterval(std::max(request.timeoutMs, 1));
        connect(&m_timeLimit, &QTimer::timeout, this, [this] { fail(tr("Operation timed out")); });
        // Cancelling marks the connection, so send throws CancelledError instead of reporting a
        // failure.
        connect(cancel.notifier(), &CancelNotifier::cancelled, this, [this] {
            m_cancelled = true;
            end();
        });

        // Before the request is written, a remote close is a plain failure; after it, read(true)
        // decides whether the answer was complete.
        connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            // An answer without a length ends where the server closes.
            if (error == QAbstractSocket::RemoteHostClosedError && m_sent) {
                read(true);
                return;
            }
            fail(m_socket->errorString());
        });
        connect(m_socket, &QAbstractSocket::readyRead, this, [this] { read(false); });
        connect(m_socket, &QAbstractSocket::disconnected, this, [this] { read(true); });
        // Never more in memory than the reader would take.
        m_socket->setReadBufferSize(AnswerReader::limit + 1);

        // Uses the URL's port, or 443 for https and 80 for http when none is given.
        const quint16 port = quint16(request.url.port(tls ? 443 : 80));
        if (auto *ssl = qobject_cast<QSslSocket *>(m_socket)) {
            connect(ssl, &QSslSocket::encrypted, this, &Connection::write);
            ssl->connectToHostEncrypted(request.url.host(), port);
        } else {
            connect(m_socket, &QAbstractSocket::connected, this, &Connection::write);
            m_socket->connectToHost(request.url.host(), port);
        }
        m_timeLimit.start();
    }

    bool hasEnded() const { return m_ended; }
    bool cancelled() const { return m_cancelled; }
    const std::optional<HTTPResponse> &response() const { return m_response; }
    const QString &failure() const { return m_failure; }

Q_SIGNALS:
    void ended();

private:
    void write()
    {
        m_sent = true;
        m_socket->write(m_request);
    }

    void read(bool closed)
    {
        if (m_ended)
            return;
        bool complete = false;
        try {
            // close is consulted only when feed has not already completed, so an answer without a
            // length finishes when the peer closes.
            complete = m_reader.feed(m_socket->readAll()) || (closed && m_reader.close());
        } catch (const TransportError &error) {
            fail(error.reason());
            return;
        }
        if (complete) {
            m_response = m_reader.response();
            end();
        } else if (closed) {
            fail(tr("The connection closed before the answer arrived."));
        }
    }

    void fail(const QString &reason)
    {
        if (m_ended)
            return;
        m_failure = reason;
        end();
    }

    // m_ended is set before abort, so any handler reached while the socket is torn down returns at
    // once and ended is emitted only once.
    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        m_timeLimit.stop();
        m_socket->abort();
        Q_EMIT ended();
    }

    QAbstractSocket *m_socket = nullptr;
    QByteArray m_request;
    AnswerReader m_reader;
    QTimer m_timeLimit;
    bool m_sent = false;
    bool m_ended = false;
    bool m_cancelled = false;
    std::optional<HTTPResponse> m_response;
    QString m_failure;
};

} // namespace

QByteArray serialise(const HTTPRequest &request)
{
    QByteArray target = request.url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (request.url.hasQuery())
        target += '?' + request.url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray wire = request.method + ' ' + target + " HTTP/1.1\r\n";
    wire += "Host: " + hostHeader(request.url) + "\r\n";
    for (const auto &[name, value] : request.headers) {
        // What this exchange writes itself.
        if (name.compare("Host", Qt::CaseInsensitive) == 0 || name.compare("Content-Length", Qt::CaseInsensitive) == 0
            || name.compare("Connection", Qt::CaseInsensitive) == 0)
            continue;
        wire += name + ": " + value + "\r\n";
    }
    // Any body, even an empty one, gets a Content-Length; a request with no body gets none.
    if (request.body)
        wire += "Content-Length: " + QByteArray::number(request.body->size()) + "\r\n";
    // Asking the server to close lets an answer without a length end at the close.
    wire += "Connection: close\r\n\r\n";
    if (request.body)
        wire += *request.body;
    return wire;
}

QCoro::Task<HTTPResponse> send(HTTPRequest request, CancelToken cancel)
{
    cancel.check();
    const QString scheme = request.url.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || request.url.host().isEmpty())
        throw TransportError(QObject::tr("Protocol \"%1\" is unknown").arg(scheme));

    auto connection = std::make_unique<Connection>(request, cancel);
    // If the connection already ended while it was being built, ended has already been emitted and
    // awaiting it would never resume.
    if (!connection->hasEnded()) {
        Connection *waited = connection.get();
        co_await qCoro(waited, &Connection::ended);
    }
    // A cancellation takes precedence over a received answer or a failure.
    if (connection->cancelled() || cancel.isCancelled())
        throw CancelledError();
    if (!connection->response())
        throw TransportError(connection->failure());
    co_return *connection->response();
}

} // namespace BareExchange

#include "BareExchange.moc"
