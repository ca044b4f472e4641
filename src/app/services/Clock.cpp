/*
 * Gives the real clock: one shared instance reading current UTC time.
 */
#include "app/services/Clock.h"

namespace {
class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};
} // namespace

std::shared_ptr<Clock> Clock::system()
{
    // Created once, on first call.
    static const std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}
