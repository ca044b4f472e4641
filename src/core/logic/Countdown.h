#pragma once

#include "core/models/Booking.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Short countdown texts ("in 2h 15m") of the next meeting.
namespace Countdown {

// "now", "in 5m", "in 2h", "in 2h 15m" or "in 3d"; minutes are counted up.
QString shortText(const QDateTime &until, const QDateTime &now);

// The menu-bar title of the next booking: "Now: Ada" while it runs,
// "Ada in 25m" before; nothing when absent, ended or more than `horizon`
// seconds away.
std::optional<QString> menuTitle(const std::optional<Booking> &next, const QDateTime &now, double horizon);

} // namespace Countdown
