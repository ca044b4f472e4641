#pragma once

#include <QString>

#include <optional>

// Where the host's access token lives. Items "api-token" and "sync-token".
class TokenStore {
public:
    virtual ~TokenStore() = default;

    // The text stored under `account`; none when absent, empty or unreadable.
    virtual std::optional<QString> read(const QString &account) = 0;
    // Replaces the item; an empty value only deletes. True on success.
    virtual bool write(const QString &value, const QString &account) = 0;

    // "api-token", else "sync-token".
    std::optional<QString> token()
    {
        if (auto t = read(QStringLiteral("api-token")))
            return t;
        return read(QStringLiteral("sync-token"));
    }
    // Deletes both items.
    void signOut()
    {
        write(QString(), QStringLiteral("api-token"));
        write(QString(), QStringLiteral("sync-token"));
    }
};

// The name the rest of the app knows the store by.
using Keychain = TokenStore;
