#pragma once

#include <QString>

#include <exception>

// The one error type of the service client.
class APIError : public std::exception {
public:
    enum class Kind { server, decoding, notSignedIn, unauthorized, offline, rateLimited };

    static APIError server(int status, const QString &message);
    static APIError decoding(const QString &detail);
    static APIError notSignedIn();
    static APIError unauthorized();
    static APIError offline();
    static APIError rateLimited();

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }       // server only
    QString message() const { return m_text; }    // server: the message; decoding: the detail
    QString detail() const { return m_text; }

    // The user-facing text; never contains the token.
    QString errorDescription() const;
    // The text when a write failed. A write has one try, so nothing will retry
    // it: a refused rate says so instead of promising a retry.
    QString writeDescription() const;
    bool isRetryable() const;

    bool operator==(const APIError &other) const
    {
        return m_kind == other.m_kind && m_status == other.m_status && m_text == other.m_text;
    }

    const char *what() const noexcept override;

private:
    APIError(Kind kind, int status, QString text);

    Kind m_kind;
    int m_status = 0;
    QString m_text;
    QByteArray m_what;
};

// Work that was cancelled on purpose. Never an APIError, so it can never be
// mistaken for being offline.
class CancelledError : public std::exception {
public:
    const char *what() const noexcept override { return "cancelled"; }
};
