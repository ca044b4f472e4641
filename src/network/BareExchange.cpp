#include "network/BareExchange.h"

#include "core/api/APIError.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <QCoro/QCoroSignal>

namespace BareExchange {

namespace {

QString unreadable()
{
    return QObject::tr("The server sent an answer that could not be read.");
}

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

        // Inactivity, as the manager's transfer time-out counts it.
        m_idle.setSingleShot(true);
        m_idle.setInterval(std::max(request.timeoutMs, 1));
        connect(&m_idle, &QTimer::timeout, this, [this] { fail(tr("Operation timed out")); });
        connect(cancel.notifier(), &CancelNotifier::cancelled, this, [this] {
            m_cancelled = true;
            end();
        });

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
        connect(m_socket, &QIODevice::bytesWritten, &m_idle, qOverload<>(&QTimer::start));

        const quint16 port = quint16(request.url.port(tls ? 443 : 80));
        if (auto *ssl = qobject_cast<QSslSocket *>(m_socket)) {
            connect(ssl, &QSslSocket::encrypted, this, &Connection::write);
            ssl->connectToHostEncrypted(request.url.host(), port);
        } else {
            connect(m_socket, &QAbstractSocket::connected, this, &Connection::write);
            m_socket->connectToHost(request.url.host(), port);
        }
        m_idle.start();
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
        m_received += m_socket->readAll();
        m_idle.start();
        try {
            m_response = parse(m_received, closed);
        } catch (const TransportError &error) {
            fail(error.reason());
            return;
        }
        if (m_response)
            end();
        else if (closed)
            fail(tr("The connection closed before the answer arrived."));
    }

    void fail(const QString &reason)
    {
        if (m_ended)
            return;
        m_failure = reason;
        end();
    }

    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        m_idle.stop();
        m_socket->abort();
        Q_EMIT ended();
    }

    QAbstractSocket *m_socket = nullptr;
    QByteArray m_request;
    QByteArray m_received;
    QTimer m_idle;
    bool m_sent = false;
    bool m_ended = false;
    bool m_cancelled = false;
    std::optional<HTTPResponse> m_response;
    QString m_failure;
};

struct Head {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    qsizetype bodyStart = 0;

    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

std::optional<Head> readHead(const QByteArray &data, qsizetype from)
{
    const qsizetype end = data.indexOf("\r\n\r\n", from);
    if (end < 0)
        return std::nullopt;
    const QList<QByteArray> lines = data.mid(from, end - from).split('\n');
    const QByteArray statusLine = lines.first().trimmed();
    // "HTTP/1.1 200 OK"
    if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine.at(8) != ' ')
        throw TransportError(unreadable());
    bool ok = false;
    Head head;
    head.status = statusLine.mid(9, 3).toInt(&ok);
    if (!ok || head.status < 100)
        throw TransportError(unreadable());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            throw TransportError(unreadable());
        head.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    head.bodyStart = end + 4;
    return head;
}

// The body of a chunked answer, once its last chunk arrived.
std::optional<QByteArray> unchunk(const QByteArray &data, qsizetype at)
{
    QByteArray body;
    for (;;) {
        const qsizetype lineEnd = data.indexOf("\r\n", at);
        if (lineEnd < 0)
            return std::nullopt;
        QByteArray sizeText = data.mid(at, lineEnd - at);
        if (const qsizetype extension = sizeText.indexOf(';'); extension >= 0)
            sizeText.truncate(extension);
        bool ok = false;
        const qlonglong size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            throw TransportError(unreadable());
        at = lineEnd + 2;
        if (size == 0) {
            // Trailer fields, if any, end with an empty line.
            if (data.mid(at, 2) == "\r\n")
                return body;
            return data.indexOf("\r\n\r\n", at) < 0 ? std::nullopt : std::optional<QByteArray>(body);
        }
        // Compared without adding to `size`, which the server chose.
        if (size > data.size() - at || data.size() - at - size < 2)
            return std::nullopt;
        body += data.mid(at, size);
        at += size + 2;
    }
}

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
    if (request.body)
        wire += "Content-Length: " + QByteArray::number(request.body->size()) + "\r\n";
    wire += "Connection: close\r\n\r\n";
    if (request.body)
        wire += *request.body;
    return wire;
}

std::optional<HTTPResponse> parse(const QByteArray &received, bool closed)
{
    qsizetype at = 0;
    std::optional<Head> head;
    for (;;) {
        head = readHead(received, at);
        if (!head)
            return std::nullopt;
        // An interim answer (100 Continue) precedes the real one.
        if (head->status >= 200 || head->status == 101)
            break;
        at = head->bodyStart;
    }
    HTTPResponse response;
    response.status = head->status;
    response.headers = head->headers;
    if (head->status == 204 || head->status == 304)
        return response;

    if (head->header("Transfer-Encoding").toLower().contains("chunked")) {
        const std::optional<QByteArray> body = unchunk(received, head->bodyStart);
        if (!body)
            return std::nullopt;
        response.body = *body;
        return response;
    }
    const QByteArray length = head->header("Content-Length");
    if (!length.isEmpty()) {
        bool ok = false;
        const qlonglong size = length.toLongLong(&ok);
        if (!ok || size < 0)
            throw TransportError(unreadable());
        if (received.size() - head->bodyStart < size)
            return std::nullopt;
        response.body = received.mid(head->bodyStart, size);
        return response;
    }
    if (!closed)
        return std::nullopt;
    response.body = received.mid(head->bodyStart);
    return response;
}

QCoro::Task<HTTPResponse> send(HTTPRequest request, CancelToken cancel)
{
    cancel.check();
    const QString scheme = request.url.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || request.url.host().isEmpty())
        throw TransportError(QObject::tr("Protocol \"%1\" is unknown").arg(scheme));

    auto connection = std::make_unique<Connection>(request, cancel);
    if (!connection->hasEnded()) {
        Connection *waited = connection.get();
        co_await qCoro(waited, &Connection::ended);
    }
    if (connection->cancelled() || cancel.isCancelled())
        throw CancelledError();
    if (!connection->response())
        throw TransportError(connection->failure());
    co_return *connection->response();
}

} // namespace BareExchange

#include "BareExchange.moc"
