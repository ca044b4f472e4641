/*
 * Backs every copy of a token with one shared flag and notifier; cancel sets the flag and emits
 * the notifier's cancelled() once, on the notifier's own thread.
 */
#include "core/api/CancelToken.h"

#include "core/api/APIError.h"

#include <QThread>

#include <atomic>

struct CancelToken::State {
    std::atomic<bool> cancelled{false};
    CancelNotifier notifier;
};

CancelToken::CancelToken() : m_state(std::make_shared<State>()) {}

void CancelToken::cancel() const
{
    // exchange makes only the first cancel emit; any later call returns at once.
    if (m_state->cancelled.exchange(true))
        return;
    CancelNotifier *notifier = &m_state->notifier;
    if (QThread::currentThread() == notifier->thread()) {
        Q_EMIT notifier->cancelled();
    } else {
        // Receivers live on the notifier's thread; keep the state alive until delivery.
        auto keep = m_state;
        QMetaObject::invokeMethod(notifier, [keep] { Q_EMIT keep->notifier.cancelled(); }, Qt::QueuedConnection);
    }
}

bool CancelToken::isCancelled() const { return m_state->cancelled.load(); }

void CancelToken::check() const
{
    if (isCancelled())
        throw CancelledError();
}

CancelNotifier *CancelToken::notifier() const { return &m_state->notifier; }
