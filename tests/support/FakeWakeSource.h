#pragma once

#include "app/services/WakeSource.h"

// A wake source the test fires by hand.
class FakeWakeSource : public WakeSource {
    Q_OBJECT
public:
    using WakeSource::WakeSource;
    void wake() { Q_EMIT woke(); }
    int listeners() const { return receivers(SIGNAL(woke())); }
};
