#pragma once

#include "app/services/SecretBackend.h"
#include "app/services/TokenStore.h"

#include <QHash>
#include <QMutex>

#include <memory>

// The token store of the running application: the items "api-token" and
// "sync-token" in the Secret Service, read once by load() and then served
// from memory, which every write and sign-out updates.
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

    // From memory; callable from any thread.
    std::optional<QString> read(const QString &account) override;
    // Replaces the item in place, so a failed write keeps the old token (in the
    // keyring and in memory). An empty value deletes; memory forgets the item
    // even when the keyring refuses, so signing out always signs out here.
    bool write(const QString &value, const QString &account) override;

private:
    std::optional<QString> fetch(const QString &account);

    std::unique_ptr<SecretBackend> m_backend;
    mutable QMutex m_mutex;
    bool m_loaded = false;
    QHash<QString, QString> m_values; // only non-empty, valid texts
};
