#include "network/NetworkTransport.h"

#include "core/api/APIError.h"
#include "network/BareExchange.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoro/QCoroNetworkReply>

#include <algorithm>
#include <cstring>

NetworkTransport::NetworkTransport() : m_manager(std::make_unique<QNetworkAccessManager>())
{
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

NetworkTransport::~NetworkTransport() = default;

std::shared_ptr<NetworkTransport> NetworkTransport::shared()
{
    static std::shared_ptr<NetworkTransport> instance = std::make_shared<NetworkTransport>();
    return instance;
}

namespace {
struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

// A request body that can be read once only. Qt's network layer resends a
// request by itself when a connection ends before the answer; with this body
// the rewind fails, so a write reaches the service at most once and the lost
// answer comes back to the client as a transport failure.
class OneShotBody : public QIODevice {
public:
    explicit OneShotBody(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly); }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_data.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, m_data.size() - m_read);
        std::memcpy(data, m_data.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};

// Reads and bodiless requests may be resent; anything else is a write.
bool mayBeResent(const HTTPRequest &request)
{
    return !request.body && (request.method == "GET" || request.method == "HEAD");
}
} // namespace

QCoro::Task<HTTPResponse> NetworkTransport::send(HTTPRequest request, CancelToken cancel)
{
    cancel.check();
    if (request.onlyGivenHeaders) {
        if (m_timeout.count() > 0)
            request.timeoutMs = int(m_timeout.count());
        const HTTPResponse bare = co_await BareExchange::send(std::move(request), cancel);
        co_return bare;
    }

    QNetworkRequest netRequest(request.url);
    netRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    netRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    netRequest.setTransferTimeout(m_timeout.count() > 0 ? int(m_timeout.count()) : request.timeoutMs);
    for (const auto &[name, value] : request.headers)
        netRequest.setRawHeader(name, value);

    QNetworkReply *sent = nullptr;
    if (request.body && !mayBeResent(request)) {
        netRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        netRequest.setHeader(QNetworkRequest::ContentLengthHeader, request.body->size());
        auto *body = new OneShotBody(*request.body);
        sent = m_manager->sendCustomRequest(netRequest, request.method, body);
        body->setParent(sent);
    } else if (request.body) {
        sent = m_manager->sendCustomRequest(netRequest, request.method, *request.body);
    } else {
        sent = m_manager->sendCustomRequest(netRequest, request.method);
    }
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(sent);
    QNetworkReply *raw = reply.get();
    QObject::connect(cancel.notifier(), &CancelNotifier::cancelled, raw, &QNetworkReply::abort);

    if (!raw->isFinished()) {
        co_await qCoro(raw).waitForFinished();
    }

    if (cancel.isCancelled())
        throw CancelledError();

    const QNetworkReply::NetworkError error = raw->error();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Errors below 200 belong to the connection itself (refused, reset, time-out,
    // proxy); the others only restate an HTTP status, which is an answer.
    if ((error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        || error == QNetworkReply::ContentReSendError || !status.isValid())
        throw TransportError(raw->errorString());

    HTTPResponse response;
    response.status = status.toInt();
    response.body = raw->readAll();
    response.headers = raw->rawHeaderPairs();
    co_return response;
}
