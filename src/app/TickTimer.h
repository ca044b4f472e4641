#pragma once

#include "app/services/Clock.h"

#include <QObject>

#include <chrono>
#include <memory>

class QTimer;

// A repeating timer that fires on the clock's whole periods (whole minutes,
// for a minute): bookings start and end on whole minutes, so what the clock
// moves on screen moves in the tick's own wake-up and no view needs a timer
// of its own. Never closer than half a period, so the firings stay a period
// apart on average.
class TickTimer : public QObject {
    Q_OBJECT
public:
    TickTimer(std::shared_ptr<Clock> clock, std::chrono::milliseconds period, QObject *parent = nullptr);

    // Starts, or starts again from now.
    void start();
    bool isActive() const;
    std::chrono::milliseconds period() const { return m_period; }

Q_SIGNALS:
    void fired();

private:
    void arm();

    std::shared_ptr<Clock> m_clock;
    std::chrono::milliseconds m_period;
    QTimer *m_timer;
};
