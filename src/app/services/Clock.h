#pragma once

#include <QDateTime>

#include <memory>

// Where the model reads the current time; tests fix it.
class Clock {
public:
    virtual ~Clock() = default;
    // Always UTC.
    virtual QDateTime now() const = 0;

    static std::shared_ptr<Clock> system();
};
