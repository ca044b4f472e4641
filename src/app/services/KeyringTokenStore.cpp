/*
 * Keeps the three token items in a mutex-guarded hash. load() fills it synchronously;
 * beginReading() fills it asynchronously, with each item's callback landing in arrived(). In
 * background mode loadLater() records the time-out and beginReading() starts one timer and one
 * read per item. The store counts as loaded when the last read arrives, or as ready once the timer
 * gives up. Writes mark their item in m_written, so a read that arrives afterwards cannot
 * overwrite it.
 */
#include "app/services/KeyringTokenStore.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QPointer>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

namespace {

const QString kAccounts[] = {QStringLiteral("api-token"), QStringLiteral("sync-token"), QStringLiteral("api-server")};

} // namespace

KeyringTokenStore::KeyringTokenStore()
    : KeyringTokenStore(std::make_unique<QtKeychainBackend>(QString::fromLatin1(serviceName)))
{
}

KeyringTokenStore::KeyringTokenStore(std::unique_ptr<SecretBackend> backend) : m_backend(std::move(backend)) {}

std::optional<QString> KeyringTokenStore::fetch(const QString &account)
{
    return decode(m_backend->read(account));
}

std::optional<QString> KeyringTokenStore::decode(const SecretBackend::ReadResult &result)
{
    // A missing item, a failed read and an empty secret all count as absent, as do bytes that are
    // not valid UTF-8.
    if (result.status != SecretBackend::ReadStatus::found || result.data.isEmpty())
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(result.data);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

void KeyringTokenStore::load()
{
    QHash<QString, QString> values;
    for (const QString &account : kAccounts) {
        if (auto value = fetch(account))
            values.insert(account, *value);
    }
    QMutexLocker lock(&m_mutex);
    m_values = std::move(values);
    m_loaded = true;
}

bool KeyringTokenStore::isLoaded() const
{
    QMutexLocker lock(&m_mutex);
    return m_loaded;
}

bool KeyringTokenStore::ready() const
{
    QMutexLocker lock(&m_mutex);
    // A synchronous store is always ready, because read() loads it on demand.
    return !m_background || m_loaded || m_timedOut;
}

void KeyringTokenStore::loadInBackground(std::chrono::milliseconds timeout)
{
    loadLater(timeout);
    beginReading();
}

void KeyringTokenStore::loadLater(std::chrono::milliseconds timeout)
{
    // Repeated calls, and calls after a synchronous load, change nothing, so the first time-out
    // stays.
    if (m_background || isLoaded())
        return;
    m_background = true;
    m_timeout = timeout;
}

void KeyringTokenStore::beginReading()
{
    if (!m_background || m_readBegun)
        return;
    m_readBegun = true;
    m_pendingReads = int(std::size(kAccounts));
    // The QPointer turns null when m_context is deleted with the store, so a read that finishes
    // later touches nothing.
    QPointer<QObject> context = m_context.get();
    QTimer::singleShot(m_timeout, m_context.get(), [this] {
        {
            QMutexLocker lock(&m_mutex);
            // All reads finished in time, and the last arrival has already announced the change.
            if (m_loaded)
                return;
            m_timedOut = true;
        }
        announceChange();
    });
    for (const QString &account : kAccounts) {
        m_backend->readLater(account, [this, context, account](const SecretBackend::ReadResult &result) {
            if (context)
                arrived(account, result);
        });
    }
}

void KeyringTokenStore::arrived(const QString &account, const SecretBackend::ReadResult &result)
{
    const std::optional<QString> value = decode(result);
    bool complete = false;
    {
        QMutexLocker lock(&m_mutex);
        // A value written meanwhile wins over whatever the keyring returned.
        if (!m_written.contains(account)) {
            if (value)
                m_values.insert(account, *value);
            else
                m_values.remove(account);
        }
        // m_pendingReads starts at the item count, so the third arrival completes the load.
        complete = --m_pendingReads == 0;
        if (complete)
            m_loaded = true;
    }
    // Announced once everything is in, so the token is never seen without its address.
    if (complete)
        announceChange();
}

std::optional<QString> KeyringTokenStore::read(const QString &account)
{
    // The keyring's jobs need the main thread's event loop; other threads only
    // ever see what is already in memory.
    if (!ready())
        return std::nullopt;
    // Only the application's main thread may load on demand; on any other thread an unloaded store
    // answers nothing.
    if (!isLoaded() && !m_background && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread())
        load();
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(account);
    if (it == m_values.cend())
        return std::nullopt;
    return *it;
}

bool KeyringTokenStore::write(const QString &value, const QString &account)
{
    // This loads first because load() replaces the whole hash; run after this write, it would
    // rebuild the hash from the keyring alone.
    if (!isLoaded() && !m_background)
        load();
    {
        QMutexLocker lock(&m_mutex);
        m_written.insert(account);
    }
    if (value.isEmpty()) {
        {
            QMutexLocker lock(&m_mutex);
            // Memory forgets before the keyring is asked, so a refused delete still leaves no
            // token here.
            m_values.remove(account);
        }
        return m_backend->remove(account);
    }
    if (!m_backend->write(account, value.toUtf8()))
        return false;
    QMutexLocker lock(&m_mutex);
    m_values.insert(account, value);
    return true;
}
