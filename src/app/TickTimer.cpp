/*
 * Runs a single-shot, precise QTimer that re-arms itself on every timeout and then emits fired(),
 * so each firing lands on a whole multiple of the period counted from the clock's epoch
 * milliseconds.
 */
#include "app/TickTimer.h"

#include <QTimer>

#include <algorithm>

TickTimer::TickTimer(std::shared_ptr<Clock> clock, std::chrono::milliseconds period, QObject *parent)
    : QObject(parent), m_clock(std::move(clock)), m_period(period), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] {
        arm();
        Q_EMIT fired();
    });
}

void TickTimer::start()
{
    arm();
}

bool TickTimer::isActive() const
{
    return m_timer->isActive();
}

void TickTimer::arm()
{
    const qint64 period = std::max<qint64>(1, m_period.count());
    // With a 60000 ms period and now 50000 ms past a boundary, wait is 10000. That is under half a
    // period, so it becomes 70000 and skips the near boundary.
    qint64 wait = period - m_clock->now().toMSecsSinceEpoch() % period;
    if (wait < period / 2)
        wait += period;
    m_timer->start(std::chrono::milliseconds(wait));
}
