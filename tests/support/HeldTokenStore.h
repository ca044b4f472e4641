#pragma once

#include "support/InMemoryTokenStore.h"

// A token store whose first read is under way until the test gives up on it
// (the wait ran out) or releases it (the keyring answered, however late).
class HeldTokenStore : public InMemoryTokenStore {
public:
    using InMemoryTokenStore::InMemoryTokenStore;

    bool ready() const override { return !m_held || m_gaveUp; }
    std::optional<QString> read(const QString &account) override
    {
        return m_held ? std::nullopt : InMemoryTokenStore::read(account);
    }

    void giveUp()
    {
        m_gaveUp = true;
        announceChange();
    }
    void release()
    {
        m_held = false;
        announceChange();
    }

private:
    bool m_held = true;
    bool m_gaveUp = false;
};
