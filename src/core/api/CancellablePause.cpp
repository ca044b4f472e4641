/*
 * Waits on one single-shot timer that a cancellation restarts at zero, so the wait ends early and
 * the final check throws.
 */
#include "core/api/CancellablePause.h"

#include <QTimer>

#include <QCoro/QCoroTimer>

QCoro::Task<void> cancellablePause(std::chrono::milliseconds duration, CancelToken cancel)
{
    cancel.check();
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(cancel.notifier(), &CancelNotifier::cancelled, &timer, [&timer] { timer.start(0); });
    timer.start(duration);
    co_await timer;
    cancel.check();
}
