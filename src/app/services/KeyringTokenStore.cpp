#include "app/services/KeyringTokenStore.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>
#include <QStringDecoder>

namespace {

const QString kAccounts[] = {QStringLiteral("api-token"), QStringLiteral("sync-token")};

} // namespace

KeyringTokenStore::KeyringTokenStore()
    : KeyringTokenStore(std::make_unique<QtKeychainBackend>(QString::fromLatin1(serviceName)))
{
}

KeyringTokenStore::KeyringTokenStore(std::unique_ptr<SecretBackend> backend) : m_backend(std::move(backend)) {}

std::optional<QString> KeyringTokenStore::fetch(const QString &account)
{
    const auto result = m_backend->read(account);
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

std::optional<QString> KeyringTokenStore::read(const QString &account)
{
    // The keyring's jobs need the main thread's event loop; other threads only
    // ever see what is already in memory.
    if (!isLoaded() && QCoreApplication::instance()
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
    if (!isLoaded())
        load();
    if (value.isEmpty()) {
        {
            QMutexLocker lock(&m_mutex);
            m_values.remove(account);
        }
        m_backend->remove(account);
        return true;
    }
    if (!m_backend->write(account, value.toUtf8()))
        return false;
    QMutexLocker lock(&m_mutex);
    m_values.insert(account, value);
    return true;
}
