// The address kept in the keyring beside the token, as the app reads it and
// checks it against the address in use. Input: the stored server setting, a
// line feed, then the item's raw bytes. A sign-in or an adopted token on any
// address in use must match that address again, now and after a restart.
#include "app/ServiceAddresses.h"
#include "app/services/KeyringTokenStore.h"

#include <QHash>

#include <cstdint>
#include <cstdlib>

namespace {

class Items : public SecretBackend {
public:
    QHash<QString, QByteArray> items;

    ReadResult read(const QString &account) override
    {
        const auto found = items.constFind(account);
        if (found == items.constEnd())
            return {ReadStatus::notFound, {}};
        return {ReadStatus::found, *found};
    }
    bool write(const QString &account, const QByteArray &data) override
    {
        items.insert(account, data);
        return true;
    }
    bool remove(const QString &account) override
    {
        items.remove(account);
        return true;
    }
};

// The store as a new start finds it.
std::optional<QString> serverAfterRestart(const Items &kept)
{
    auto items = std::make_unique<Items>();
    items->items = kept.items;
    KeyringTokenStore store(std::move(items));
    store.load();
    return store.tokenServer();
}

bool usable(const QUrl &base, const std::optional<QString> &server)
{
    return server && ServiceAddresses::sameService(base, *server);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = input.indexOf('\n');
    const QString serverURL = QString::fromUtf8(cut < 0 ? input : input.left(cut));
    const QByteArray stored = cut < 0 ? QByteArray() : input.mid(cut + 1);
    const QUrl base = ServiceAddresses::baseURL(serverURL);

    // Whatever the keyring holds reads and compares without harm.
    {
        auto items = std::make_unique<Items>();
        items->items.insert(QStringLiteral("api-token"), "t0k3n");
        items->items.insert(QStringLiteral("api-server"), stored);
        KeyringTokenStore store(std::move(items));
        store.load();
        (void)usable(base, store.tokenServer());
    }

    // Signed in on the address in use.
    {
        auto owned = std::make_unique<Items>();
        Items *items = owned.get();
        KeyringTokenStore store(std::move(owned));
        store.load();
        if (!store.store(QStringLiteral("t0k3n"), base) || !usable(base, store.tokenServer()))
            abort();
        if (!usable(base, serverAfterRestart(*items)))
            abort();
    }

    // A token from before addresses were kept joins the address in use.
    {
        auto owned = std::make_unique<Items>();
        Items *items = owned.get();
        items->items.insert(QStringLiteral("sync-token"), "t0k3n");
        KeyringTokenStore store(std::move(owned));
        store.load();
        store.adoptServer(base);
        if (!usable(base, store.tokenServer()) || !usable(base, serverAfterRestart(*items)))
            abort();
    }
    return 0;
}
