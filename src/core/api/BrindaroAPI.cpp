/*
 * Implements the service client: building addresses and headers, one request loop with retries,
 * and a thin task per endpoint. Each public operation passes *this by value into a coroutine, so
 * the task owns its copy of the client, cancel token and transport pointer. Reads go through
 * request with two attempts and writes with one. Every answer body is decoded inside decoded(),
 * which turns coder failures into APIError::decoding.
 */
#include "core/api/BrindaroAPI.h"


#include "core/BuildInfo.h"
#include "core/api/CancellablePause.h"
#include "core/api/ISODate.h"
#include "core/logic/Graphemes.h"
#include "core/models/ServiceAnswers.h"

#include <QJsonDocument>
#include <QUrlQuery>


BrindaroAPI::BrindaroAPI(QUrl base, TokenProvider token, std::shared_ptr<HTTPTransport> transport)
    : m_base(std::move(base)), m_token(std::move(token)), m_transport(std::move(transport))
{
}

QByteArray BrindaroAPI::userAgent()
{
    const QByteArray version(BuildInfo::version);
    // An empty build version puts "dev" after the prefix.
    return "Brindaro-Mac/" + (version.isEmpty() ? QByteArray("dev") : version);
}

QUrl BrindaroAPI::address(const QString &path, const QMap<QString, QString> &query) const
{
    QUrl url = m_base;
    QString basePath = url.path();
    // The base path always ends in "/" before the path is appended, e.g. base path "/api" and path
    // "sync/me" give "/api/sync/me"; a base that already ends in "/" gets no second one.
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath += QLatin1Char('/');
    url.setPath(basePath + path);
    if (!query.isEmpty()) {
        // Everything outside the unreserved set (and ":" "/" "@") is escaped, so a
        // "+" in a time-zone name is not read as a space by the service.
        QStringList items;
        // QMap iterates by key, so the items come out sorted and the same query always builds the
        // same address; e.g. tz "Etc/GMT+5" is sent as "Etc/GMT%2B5".
        for (auto it = query.cbegin(); it != query.cend(); ++it) {
            items << QString::fromLatin1(QUrl::toPercentEncoding(it.key(), ":/@") + '='
                                         + QUrl::toPercentEncoding(it.value(), ":/@"));
        }
        url.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    } else {
        // Clears any query the base address carried, so only the given items go out.
        url.setQuery(QString());
    }
    return url;
}

QList<QPair<QByteArray, QByteArray>> BrindaroAPI::headers(const QString &token, bool hasBody) const
{
    QList<QPair<QByteArray, QByteArray>> list{
        {"Authorization", "Bearer " + token.toUtf8()},
        {"User-Agent", userAgent()},
    };
    if (hasBody)
        list.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    return list;
}

namespace {

struct Outcome {
    std::optional<QByteArray> body;
    std::optional<APIError> failure;
};

} // namespace

QCoro::Task<QByteArray> BrindaroAPI::request(QString path, QString method, QMap<QString, QString> query,
                                             std::optional<QByteArray> body, int attempts) const
{
    return requestTask(*this, std::move(path), std::move(method), std::move(query), std::move(body), attempts);
}

QCoro::Task<QByteArray> BrindaroAPI::requestTask(BrindaroAPI api, QString path, QString method,
                                                 QMap<QString, QString> query, std::optional<QByteArray> body,
                                                 int attempts)
{
    api.m_cancel.check();
    // No provider, a provider that gives none, or an empty token all fail with notSignedIn before
    // anything is sent.
    const std::optional<QString> token = api.m_token ? api.m_token() : std::nullopt;
    if (!token || token->isEmpty())
        throw APIError::notSignedIn();

    HTTPRequest request;
    request.url = api.address(path, query);
    // An address that does not build is reported as offline, not as a server fault.
    if (!request.url.isValid())
        throw APIError::offline();
    request.method = method.toUtf8();
    request.headers = api.headers(*token, body.has_value());
    request.body = std::move(body);
    // Each try waits at most 20 seconds for the transport.
    request.timeoutMs = 20000;

    const bool isGet = method == QLatin1String("GET");
    // Zero or negative attempts still make one try.
    const int tries = attempts < 1 ? 1 : attempts;
    for (int k = 1; k <= tries; ++k) {
        std::optional<APIError> failure;
        bool retryable = false;
        try {
            const HTTPResponse response = co_await api.m_transport->send(request, api.m_cancel);
            if (response.status >= 200 && response.status <= 299)
                co_return response.body;
            // Thrown inside the try, this goes out through the APIError rethrow below, so a 401 is
            // never retried.
            if (response.status == 401)
                throw APIError::unauthorized();
            if (response.status == 429) {
                // A 429 is retryable for any method, though a write with one attempt still ends at
                // its only try.
                failure = APIError::rateLimited();
                retryable = true;
            } else {
                failure = APIError::server(response.status, ServiceAnswers::errorMessage(response.body));
                // Any other status carries the error message read from the body; a 5xx is retried
                // only for GET, other statuses never.
                retryable = response.status >= 500 && isGet;
            }
        } catch (const APIError &) {
            throw;
        } catch (const CancelledError &) {
            throw;
        } catch (...) {
            // A transport failure after cancellation is reported as CancelledError, never as
            // offline.
            if (api.m_cancel.isCancelled())
                throw CancelledError();
            // Any other transport failure counts as offline and is retried only for GET.
            failure = APIError::offline();
            retryable = isGet;
        }
        // The failure of the last try, or of a try that may not be repeated, is thrown as it is.
        if (!retryable || k == tries)
            throw *failure;
        // The pause grows with the try number: with the 600 ms default and two attempts, one 600
        // ms pause follows the first try; a third try would wait 1200 ms more.
        co_await cancellablePause(api.m_retryPause * k, api.m_cancel);
    }
    throw APIError::offline(); // not reached
}

APIError BrindaroAPI::decodingFailure(const JSON::DecodingError &error)
{
    constexpr qsizetype limit = 160;
    const QString description = error.description();
    const QList<QStringView> characters = Graphemes::split(description);
    // Length is counted in user-perceived characters (grapheme clusters), not UTF-16 units.
    if (characters.size() <= limit)
        return APIError::decoding(description);
    const QStringView last = characters.at(limit - 1);
    // The end of the 160th cluster minus the start of the text is its UTF-16 offset, so a cluster
    // of several code units is kept whole; e.g. 200 clusters of two units each keep the first 320
    // units.
    return APIError::decoding(description.left(last.data() + last.size() - description.constData()));
}

namespace {

QCoro::Task<QByteArray> postTask(BrindaroAPI api, QString path, QJsonObject body, QString method)
{
    // Writes go out as compact JSON with exactly one attempt.
    const QByteArray data = QJsonDocument(body).toJson(QJsonDocument::Compact);
    co_return co_await api.request(std::move(path), std::move(method), {}, data, 1);
}

QCoro::Task<QList<Booking>> bookingsTask(BrindaroAPI api, QString path, QMap<QString, QString> query)
{
    // Reads get two attempts; the list sits under the member "bookings" for both upcoming and
    // history.
    const QByteArray body = co_await api.request(std::move(path), QStringLiteral("GET"), std::move(query), std::nullopt, 2);
    co_return BrindaroAPI::decoded([&] { return ServiceAnswers::bookings(body, QStringLiteral("bookings")); });
}

QCoro::Task<BrindaroAPI::Changes> changesTask(BrindaroAPI api, QMap<QString, QString> query)
{
    // The changes answer is decoded by ServiceAnswers, also after two attempts.
    const QByteArray body = co_await api.request(QStringLiteral("sync/changes"), QStringLiteral("GET"), std::move(query), std::nullopt, 2);
    co_return BrindaroAPI::decoded([&] { return ServiceAnswers::changes(body); });
}

QCoro::Task<QList<Poll>> pollsTask(BrindaroAPI api)
{
    const QByteArray body = co_await api.request(QStringLiteral("sync/polls"), QStringLiteral("GET"), {}, std::nullopt, 2);
    co_return BrindaroAPI::decoded([&] { return ServiceAnswers::polls(body); });
}

QCoro::Task<HostSettings> saveSettingsTask(BrindaroAPI api, HostSettings settings)
{
    const QByteArray data = JSON::encode(settings.toJson());
    // Settings are stored with PUT and one attempt; the answer body is decoded as HostSettings and
    // returned to the caller.
    const QByteArray body = co_await api.request(QStringLiteral("sync/settings"), QStringLiteral("PUT"), {}, data, 1);
    co_return BrindaroAPI::decoded([&] { return JSON::decode<HostSettings>(body); });
}

QCoro::Task<void> writeTask(BrindaroAPI api, QString path, QJsonObject body)
{
    // The answer body is dropped; only success or the thrown error reaches the caller.
    co_await api.post(std::move(path), std::move(body));
}

QCoro::Task<std::optional<QString>> createPollTask(BrindaroAPI api, QJsonObject body)
{
    const QByteArray answer = co_await api.post(QStringLiteral("sync/polls"), std::move(body));
    co_return ServiceAnswers::url(answer);
}

QCoro::Task<std::optional<QUrl>> connectLinkTask(BrindaroAPI api)
{
    const QByteArray answer = co_await api.post(QStringLiteral("sync/connect-link"), QJsonObject());
    const std::optional<QString> text = ServiceAnswers::url(answer);
    // A missing or empty url, or one that is not valid in strict mode, yields none rather than an
    // error.
    if (!text || text->isEmpty())
        co_return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid())
        co_return std::nullopt;
    co_return url;
}

} // namespace

QCoro::Task<QByteArray> BrindaroAPI::post(QString path, QJsonObject body, QString method) const
{
    return postTask(*this, std::move(path), std::move(body), std::move(method));
}

QCoro::Task<Account> BrindaroAPI::me() const { return get<Account>(QStringLiteral("sync/me")); }

QCoro::Task<HostSettings> BrindaroAPI::settings() const { return get<HostSettings>(QStringLiteral("sync/settings")); }

QCoro::Task<HostSettings> BrindaroAPI::saveSettings(HostSettings settings) const
{
    return saveSettingsTask(*this, std::move(settings));
}

QCoro::Task<QList<Booking>> BrindaroAPI::upcoming() const
{
    return bookingsTask(*this, QStringLiteral("sync/bookings"), {});
}

QCoro::Task<QList<Booking>> BrindaroAPI::history(QDateTime from) const
{
    // The history's start time goes out as ISO text in the from parameter; since and tz below are
    // escaped the same way by address().
    return bookingsTask(*this, QStringLiteral("sync/history"), {{QStringLiteral("from"), ISO::string(from)}});
}

QCoro::Task<BrindaroAPI::Changes> BrindaroAPI::changes(QDateTime since) const
{
    return changesTask(*this, {{QStringLiteral("since"), ISO::string(since)}});
}

QCoro::Task<GoogleStatus> BrindaroAPI::google() const { return get<GoogleStatus>(QStringLiteral("sync/google")); }

QCoro::Task<QList<Poll>> BrindaroAPI::polls() const { return pollsTask(*this); }

QCoro::Task<SlotList> BrindaroAPI::slots(QString type, int days, QString tz) const
{
    return get<SlotList>(QStringLiteral("sync/slots"), {{QStringLiteral("type"), type},
                                                        {QStringLiteral("days"), QString::number(days)},
                                                        {QStringLiteral("tz"), tz}});
}

QCoro::Task<void> BrindaroAPI::cancel(QString id) const
{
    // Each write names its target by id in the JSON body.
    return writeTask(*this, QStringLiteral("sync/cancel"), QJsonObject{{QStringLiteral("id"), id}});
}

QCoro::Task<void> BrindaroAPI::setNoShow(QString id, bool value) const
{
    return writeTask(*this, QStringLiteral("sync/noshow"),
                     QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("value"), value}});
}

QCoro::Task<std::optional<QString>> BrindaroAPI::createPoll(QString title, QString type) const
{
    return createPollTask(*this, QJsonObject{{QStringLiteral("title"), title}, {QStringLiteral("type"), type}});
}

QCoro::Task<void> BrindaroAPI::deletePoll(QString id) const
{
    return writeTask(*this, QStringLiteral("sync/polls/delete"), QJsonObject{{QStringLiteral("id"), id}});
}

QCoro::Task<std::optional<QUrl>> BrindaroAPI::connectLink() const { return connectLinkTask(*this); }

QCoro::Task<void> BrindaroAPI::disconnectGoogle() const
{
    return writeTask(*this, QStringLiteral("sync/disconnect"), QJsonObject());
}
