/*
 * Builds the client's error values and the texts shown for them. Each factory fixes the kind and,
 * for server and decoding, the status or text; the constructor then caches the UTF-8 description,
 * so what() hands out a pointer that stays valid as long as the error lives.
 */
#include "core/api/APIError.h"

APIError::APIError(Kind kind, int status, QString text)
    : m_kind(kind), m_status(status), m_text(std::move(text))
{
    m_what = errorDescription().toUtf8();
}

APIError APIError::server(int status, const QString &message) { return APIError(Kind::server, status, message); }
APIError APIError::decoding(const QString &detail) { return APIError(Kind::decoding, 0, detail); }
APIError APIError::notSignedIn() { return APIError(Kind::notSignedIn, 0, {}); }
APIError APIError::unauthorized() { return APIError(Kind::unauthorized, 0, {}); }
APIError APIError::offline() { return APIError(Kind::offline, 0, {}); }
APIError APIError::rateLimited() { return APIError(Kind::rateLimited, 0, {}); }

QString APIError::errorDescription() const
{
    switch (m_kind) {
    case Kind::server:
        // A message the service sent is shown as it is; without one the status is shown, e.g. 503
        // gives "Server error (503)."
        if (!m_text.isEmpty())
            return m_text;
        return QStringLiteral("Server error (%1).").arg(m_status);
    case Kind::decoding:
        return QStringLiteral("Unexpected response: ") + m_text;
    case Kind::notSignedIn:
        return QStringLiteral("You're not signed in.");
    case Kind::unauthorized:
        return QStringLiteral("Your session has expired. Sign in again.");
    case Kind::offline:
        return QStringLiteral("You're offline. Showing saved data.");
    case Kind::rateLimited:
        return QStringLiteral("Too many requests. Brindaro will retry shortly.");
    }
    return {};
}

QString APIError::writeDescription() const
{
    if (m_kind == Kind::rateLimited)
        return QStringLiteral("Too many requests. Try again in a moment.");
    return errorDescription();
}

bool APIError::isRetryable() const
{
    switch (m_kind) {
    case Kind::server:
        // Only 5xx server answers count as retryable; a 4xx such as 404 does not.
        return m_status >= 500;
    case Kind::offline:
    case Kind::rateLimited:
        return true;
    case Kind::decoding:
    case Kind::notSignedIn:
    case Kind::unauthorized:
        return false;
    }
    return false;
}

const char *APIError::what() const noexcept { return m_what.constData(); }
