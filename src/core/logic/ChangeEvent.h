#pragma once

#include "core/models/Booking.h"

// A booked or cancelled booking found by a change poll.
struct ChangeEvent {
    enum class Kind { booked, cancelled };

    Kind kind = Kind::booked;
    Booking booking;

    bool operator==(const ChangeEvent &) const = default;
};
