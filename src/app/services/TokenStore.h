#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Where the host's access token lives. Items "api-token" and "sync-token",
// and "api-server": the address of the service that issued the token.
class TokenStore {
public:
    virtual ~TokenStore() = default;

    // The text stored under `account`; none when absent, empty or unreadable.
    virtual std::optional<QString> read(const QString &account) = 0;
    // Replaces the item; an empty value only deletes. True on success.
    virtual bool write(const QString &value, const QString &account) = 0;

    // False while the store's first read is still under way (or has yet to
    // begin); until then it answers from what it has (nothing).
    virtual bool ready() const { return true; }
    // Begins a first read that was put off; does nothing otherwise.
    virtual void beginReading() {}
    // Called on the main thread when a read that ended late (after ready()
    // turned true, or making it true) changed what the store holds.
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }
    // Called on the main thread with false just before the token or its
    // address is replaced or deleted, and with true once that is over: the
    // keyring may run the event loop while it writes, and nothing asked with
    // the token held until now may be taken as the next one's.
    void setOnReplace(std::function<void(bool over)> onReplace) { m_onReplace = std::move(onReplace); }

    // "api-token", else "sync-token".
    std::optional<QString> token()
    {
        if (auto t = read(QStringLiteral("api-token")))
            return t;
        return read(QStringLiteral("sync-token"));
    }
    // The address the token was issued by; none for a token stored before
    // addresses were recorded.
    std::optional<QString> tokenServer()
    {
        if (auto server = read(QStringLiteral("api-server")))
            return server;
        return m_unwrittenServer;
    }
    // Pairs a token kept from before addresses were recorded with `server`. A
    // keyring that does not take the address now still has it paired for this
    // run; writeUnwrittenServer() tries again.
    void adoptServer(const QUrl &server)
    {
        m_unwrittenServer = recordOf(server);
        writeUnwrittenServer();
    }
    void writeUnwrittenServer()
    {
        if (m_unwrittenServer && write(*m_unwrittenServer, QStringLiteral("api-server")))
            m_unwrittenServer.reset();
    }
    // A new token and the address of the service that issued it. The token goes
    // first: a failure then leaves an address that matches no token of its own,
    // never an older token paired with a new address.
    bool store(const QString &token, const QUrl &server)
    {
        replacing(false);
        m_unwrittenServer.reset();
        const bool stored =
            write(token, QStringLiteral("api-token")) && write(recordOf(server), QStringLiteral("api-server"));
        replacing(true);
        return stored;
    }
    // Deletes every item; false when the keyring refused a deletion.
    bool signOut()
    {
        replacing(false);
        m_unwrittenServer.reset();
        bool removed = write(QString(), QStringLiteral("api-token"));
        removed = write(QString(), QStringLiteral("sync-token")) && removed;
        removed = write(QString(), QStringLiteral("api-server")) && removed;
        replacing(true);
        return removed;
    }

protected:
    void announceChange()
    {
        if (m_onChange)
            m_onChange();
    }

private:
    void replacing(bool over)
    {
        if (m_onReplace)
            m_onReplace(over);
    }
    // As sent: a decoded form (a space in the path) would not read back as an address.
    static QString recordOf(const QUrl &server) { return server.toString(QUrl::FullyEncoded); }

    std::function<void()> m_onChange;
    std::function<void(bool over)> m_onReplace;
    std::optional<QString> m_unwrittenServer;
};

// The name the rest of the app knows the store by.
using Keychain = TokenStore;
