#pragma once

#include "ui/components/Motion.h"

#include <QAnimationDriver>
#include <QCoreApplication>

// Time for every animation of the process, and for the motion clock, moves
// only when the test steps it: a move is sampled where the test says, however
// busy the machine. Lives in one test function; animations go on by the wall
// clock again once it is gone.
class AnimationClock : public QAnimationDriver {
public:
    AnimationClock()
    {
        install();
        Motion::setClock([this] { return m_now; });
    }
    ~AnimationClock() override
    {
        Motion::setClock({});
        uninstall();
    }

    // Lets the animations started since the last step begin (their start
    // passes through two posted calls), then moves every running one `millis` on.
    void step(int millis)
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        m_now += millis;
        advance();
        QCoreApplication::sendPostedEvents();
    }

    qint64 elapsed() const override { return m_now - m_startedAt; }

protected:
    // The animation timer adds this driver's time to the time it started at.
    void start() override
    {
        m_startedAt = m_now;
        QAnimationDriver::start();
    }

private:
    qint64 m_now = 0;
    qint64 m_startedAt = 0;
};
