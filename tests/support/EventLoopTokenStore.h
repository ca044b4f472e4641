#pragma once

#include "support/InMemoryTokenStore.h"

#include <QEventLoop>
#include <QTimer>

#include <functional>

// A token store that, like the keyring, runs the event loop while it writes:
// the item is stored, then the write waits `pauseMs` for its job to finish.
// `duringWrite` runs once, inside the first write's wait.
class EventLoopTokenStore : public InMemoryTokenStore {
public:
    using InMemoryTokenStore::InMemoryTokenStore;

    bool write(const QString &value, const QString &account) override
    {
        const bool stored = InMemoryTokenStore::write(value, account);
        QEventLoop loop;
        QTimer::singleShot(pauseMs, &loop, &QEventLoop::quit);
        if (std::function<void()> hook = std::exchange(duringWrite, {}))
            QTimer::singleShot(0, &loop, hook);
        loop.exec();
        return stored;
    }

    int pauseMs = 30;
    std::function<void()> duringWrite;
};
