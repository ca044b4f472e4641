#pragma once

#include "app/services/Clock.h"

// A clock that stands still until the test moves it.
class TestClock : public Clock {
public:
    explicit TestClock(QDateTime now) : m_now(now.toUTC()) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &now) { m_now = now.toUTC(); }
    void advance(qint64 seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};
