/*
 * Carries out one HTTP exchange with a single QNetworkAccessManager: send builds a QNetworkRequest
 * with caching off and redirects returned as answers, awaits the reply, and turns it into an
 * HTTPResponse or a TransportError or CancelledError.
 */
#include "core/api/NetworkTransport.h"

#include "core/api/APIError.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoro/QCoroNetworkReply>

NetworkTransport::NetworkTransport() : m_manager(std::make_unique<QNetworkAccessManager>())
{
    // Redirects are not followed; a 3xx comes back as the response.
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

NetworkTransport::~NetworkTransport() = default;

std::shared_ptr<NetworkTransport> NetworkTransport::shared()
{
    // Created on first call and shared by every later caller.
    static std::shared_ptr<NetworkTransport> instance = std::make_shared<NetworkTransport>();
    return instance;
}

namespace {
struct ReplyDeleter {
    // deleteLater leaves the reply to the event loop rather than deleting it at once.
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};
} // namespace

QCoro::Task<HTTPResponse> NetworkTransport::send(HTTPRequest request, CancelToken cancel)
{
    cancel.check();

    QNetworkRequest netRequest(request.url);
    netRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    netRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // A positive m_timeout overrides each request's own timeoutMs.
    netRequest.setTransferTimeout(m_timeout.count() > 0 ? int(m_timeout.count()) : request.timeoutMs);
    for (const auto &[name, value] : request.headers)
        netRequest.setRawHeader(name, value);

    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        request.body ? m_manager->sendCustomRequest(netRequest, request.method, *request.body)
                     : m_manager->sendCustomRequest(netRequest, request.method));
    QNetworkReply *raw = reply.get();
    // Firing the token aborts the reply; the connection ends when the reply is destroyed.
    QObject::connect(cancel.notifier(), &CancelNotifier::cancelled, raw, &QNetworkReply::abort);

    // A reply already finished is read at once, without awaiting.
    if (!raw->isFinished()) {
        co_await qCoro(raw).waitForFinished();
    }

    // Checked before the error, so an aborted reply throws CancelledError rather than
    // TransportError.
    if (cancel.isCancelled())
        throw CancelledError();

    const QNetworkReply::NetworkError error = raw->error();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Errors below 200 belong to the connection itself (refused, reset, time-out,
    // proxy); the others only restate an HTTP status, which is an answer.
    if ((error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) || !status.isValid())
        throw TransportError(raw->errorString());

    HTTPResponse response;
    response.status = status.toInt();
    response.body = raw->readAll();
    response.headers = raw->rawHeaderPairs();
    co_return response;
}
