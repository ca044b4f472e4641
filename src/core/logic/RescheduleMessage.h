#pragma once

#include "core/models/Booking.h"

#include <QString>

namespace RescheduleMessage {

// The message asking a guest to book a new time: their first name, the
// meeting's kind in lower case, its start in the current locale and time
// zone, and the link to book again.
QString text(const Booking &booking, const QString &typeTitle, const QString &link);

} // namespace RescheduleMessage
