#pragma once

#include <chrono>

// The model's intervals in one place, so tests can run them faster.
struct Timings {
    // Between two ticks of the minute timer.
    std::chrono::milliseconds tick{60'000};
    // A tick refreshes when the last refresh is older than this.
    std::chrono::seconds refreshMaxAge{300};
    // Quiet time after the last settings edit before it is sent.
    std::chrono::milliseconds saveDelay{900};
    // How long a confirmation banner stays.
    std::chrono::milliseconds toastDuration{2'200};
    // How far back the first change poll of a fresh tracker asks.
    std::chrono::seconds changesLookback{7 * 24 * 3600};
    // How many days of history a refresh asks for.
    int historyDays = 180;
    // Pause unit between two tries of a read.
    std::chrono::milliseconds retryPause{600};
};
