#pragma once

#include "app/services/TokenStore.h"

#include <QHash>

// Token items kept in memory; counts writes so tests can see sign-out.
class InMemoryTokenStore : public TokenStore {
public:
    explicit InMemoryTokenStore(std::optional<QString> apiToken = std::nullopt)
    {
        if (apiToken)
            m_items.insert(QStringLiteral("api-token"), *apiToken);
    }

    std::optional<QString> read(const QString &account) override
    {
        const auto found = m_items.constFind(account);
        if (found == m_items.constEnd() || found->isEmpty())
            return std::nullopt;
        return *found;
    }

    bool write(const QString &value, const QString &account) override
    {
        ++writes;
        if (value.isEmpty() ? refuseDeletes : refusedWrites.contains(account))
            return false;
        if (value.isEmpty())
            m_items.remove(account);
        else
            m_items.insert(account, value);
        return true;
    }

    int writes = 0;
    // A keyring that will not let go of its items, or will not take these.
    bool refuseDeletes = false;
    QStringList refusedWrites;

private:
    QHash<QString, QString> m_items;
};
