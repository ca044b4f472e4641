#pragma once

#include "core/api/CancelToken.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

struct HTTPRequest {
    QUrl url;
    QByteArray method = "GET";
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
    int timeoutMs = 20000;
    // Sent with these headers alone, none the network library adds of its own (a user agent).
    bool onlyGivenHeaders = false;

    QByteArray header(const QByteArray &name) const; // case-insensitive; empty when absent
};

struct HTTPResponse {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
};

// Any failure of the exchange itself (no connection, time-out, reset).
class TransportError : public std::exception {
public:
    explicit TransportError(QString reason) : m_reason(std::move(reason)), m_utf8(m_reason.toUtf8()) {}
    QString reason() const { return m_reason; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_reason;
    QByteArray m_utf8;
};

// Performs one HTTP exchange. Throws TransportError on failure and
// CancelledError when `cancel` fires first.
class HTTPTransport {
public:
    virtual ~HTTPTransport() = default;
    virtual QCoro::Task<HTTPResponse> send(HTTPRequest request, CancelToken cancel) = 0;
};
