#pragma once

#include "app/services/SecretBackend.h"
#include "app/services/TokenStore.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>

#include <chrono>
#include <memory>

// The token store of the running application: the items "api-token",
// "sync-token" and "api-server" in the Secret Service, read once and then
// served from memory, which every write and sign-out updates.
class KeyringTokenStore : public TokenStore {
public:
    // The application's identifier with ".sync": the name the token items
    // have always been kept under.
    static constexpr const char *serviceName = "brindaro.sync";

    // The system keyring under serviceName.
    KeyringTokenStore();
    explicit KeyringTokenStore(std::unique_ptr<SecretBackend> backend);

    // Reads both items from the keyring (each within the backend's time-out).
    // Call once before the first window; read() before it loads on demand.
    void load();
    bool isLoaded() const;
    // Reads the items without blocking. ready() turns true when all are read,
    // or after `timeout` with nothing; reads that end later (a keyring unlocked
    // after the wait) still fill the store and announce the change.
    void loadInBackground(std::chrono::milliseconds timeout);
    // As loadInBackground, but the keyring is not touched (nor its libraries
    // loaded) until beginReading(); meanwhile the store is not ready and
    // answers nothing.
    void loadLater(std::chrono::milliseconds timeout);
    void beginReading() override;
    bool ready() const override;

    // From memory; callable from any thread.
    std::optional<QString> read(const QString &account) override;
    // Replaces the item in place, so a failed write keeps the old token (in the
    // keyring and in memory). An empty value deletes; memory forgets the item
    // even when the keyring refuses (which returns false), so signing out
    // always signs out in this run.
    bool write(const QString &value, const QString &account) override;

private:
    std::optional<QString> fetch(const QString &account);
    static std::optional<QString> decode(const SecretBackend::ReadResult &result);
    void arrived(const QString &account, const SecretBackend::ReadResult &result);

    std::unique_ptr<SecretBackend> m_backend;
    mutable QMutex m_mutex;
    bool m_loaded = false;
    QHash<QString, QString> m_values; // only non-empty, valid texts
    // Background reading: under way, given up waiting, reads still out, and
    // the items written meanwhile (a late read must not undo a write).
    bool m_background = false;
    bool m_readBegun = false;
    std::chrono::milliseconds m_timeout{0};
    bool m_timedOut = false;
    int m_pendingReads = 0;
    QSet<QString> m_written;
    // Context of the time-out and the late reads; gone with the store.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};
