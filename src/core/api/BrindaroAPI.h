#pragma once

#include "core/api/APIError.h"
#include "core/api/HTTPTransport.h"
#include "core/api/JSON.h"

#include "core/models/Account.h"
#include "core/models/Booking.h"
#include "core/models/GoogleStatus.h"
#include "core/models/HostSettings.h"
#include "core/models/Poll.h"
#include "core/models/ServiceAnswers.h"
#include "core/models/SlotList.h"

#include <QMap>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

// The client of the scheduling service: one operation per endpoint. A plain
// value; build one for every use.
//
// Every operation throws APIError or CancelledError.
class BrindaroAPI {
public:
    using TokenProvider = std::function<std::optional<QString>()>;

    using Changes = ServiceAnswers::Changes;

    BrindaroAPI(QUrl base, TokenProvider token, std::shared_ptr<HTTPTransport> transport);

    QUrl base() const { return m_base; }

    // Cancelling ends the request (or the pause between tries) at once.
    void setCancelToken(CancelToken token) { m_cancel = std::move(token); }
    // Pause unit between tries (k × unit after try k); tests scale it down.
    void setRetryPause(std::chrono::milliseconds unit) { m_retryPause = unit; }

    // "Brindaro-Mac/" + the short version ("dev" when unset).
    static QByteArray userAgent();

    // The running task keeps its own copy of the client, so a temporary client
    // may go away while the task is still pending.
    QCoro::Task<QByteArray> request(QString path, QString method, QMap<QString, QString> query,
                                    std::optional<QByteArray> body, int attempts) const;
    template <class T> QCoro::Task<T> get(QString path, QMap<QString, QString> query = {}) const
    {
        return getTask<T>(*this, std::move(path), std::move(query));
    }
    QCoro::Task<QByteArray> post(QString path, QJsonObject body, QString method = QStringLiteral("POST")) const;

    QCoro::Task<Account> me() const;
    QCoro::Task<HostSettings> settings() const;
    QCoro::Task<HostSettings> saveSettings(HostSettings settings) const;
    QCoro::Task<QList<Booking>> upcoming() const;
    QCoro::Task<QList<Booking>> history(QDateTime from) const;
    QCoro::Task<Changes> changes(QDateTime since) const;
    QCoro::Task<GoogleStatus> google() const;
    QCoro::Task<QList<Poll>> polls() const;
    QCoro::Task<SlotList> slots(QString type, int days, QString tz) const;
    QCoro::Task<void> cancel(QString id) const;
    QCoro::Task<void> setNoShow(QString id, bool value) const;
    QCoro::Task<std::optional<QString>> createPoll(QString title, QString type) const;
    QCoro::Task<void> deletePoll(QString id) const;
    QCoro::Task<std::optional<QUrl>> connectLink() const;
    QCoro::Task<void> disconnectGoogle() const;

    // The one way a coder's failure becomes APIError::decoding: its description,
    // cut to 160 user-perceived characters (never inside one).
    static APIError decodingFailure(const JSON::DecodingError &error);
    // Runs `decode`, turning a coder's failure into APIError::decoding.
    template <class F> static auto decoded(F &&decode) -> decltype(decode())
    {
        try {
            return decode();
        } catch (const JSON::DecodingError &error) {
            throw decodingFailure(error);
        }
    }

    // The address a request for `path` and `query` goes to (query items sorted by name).
    QUrl address(const QString &path, const QMap<QString, QString> &query) const;
    // The headers of every request; `hasBody` adds the JSON content type.
    QList<QPair<QByteArray, QByteArray>> headers(const QString &token, bool hasBody) const;

private:
    template <class T> static QCoro::Task<T> getTask(BrindaroAPI api, QString path, QMap<QString, QString> query);
    static QCoro::Task<QByteArray> requestTask(BrindaroAPI api, QString path, QString method,
                                               QMap<QString, QString> query, std::optional<QByteArray> body,
                                               int attempts);

    QUrl m_base;
    TokenProvider m_token;
    std::shared_ptr<HTTPTransport> m_transport;
    CancelToken m_cancel;
    std::chrono::milliseconds m_retryPause{600};
};

template <class T>
QCoro::Task<T> BrindaroAPI::getTask(BrindaroAPI api, QString path, QMap<QString, QString> query)
{
    const QByteArray body = co_await api.request(std::move(path), QStringLiteral("GET"), std::move(query), std::nullopt, 2);
    co_return decoded([&] { return JSON::decode<T>(body); });
}
