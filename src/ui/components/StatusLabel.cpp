/*
 * Picks a booking's label by precedence. A no-show comes first, then the pending, declined and
 * cancelled statuses. A confirmed or unknown booking is marked done once it has ended; otherwise
 * there is no label.
 */
#include "ui/components/StatusLabel.h"

#include "ui/components/Style.h"

std::optional<StatusLabel> statusLabel(const Booking &booking, const QDateTime &now)
{
    // A no-show outranks every status.
    if (booking.noShow.value_or(false))
        return StatusLabel{QStringLiteral("No-show"), Style::red()};
    switch (booking.status.value()) {
    case BookingStatus::pending:
        return StatusLabel{QStringLiteral("Pending"), Style::orange()};
    case BookingStatus::rejected:
        return StatusLabel{QStringLiteral("Declined"), Style::red()};
    case BookingStatus::cancelled:
        return StatusLabel{QStringLiteral("Cancelled"), Style::gray()};
    case BookingStatus::confirmed:
    case BookingStatus::unknown:
        break;
    }
    // Strictly before: a booking ending exactly now still gets no label.
    if (booking.end < now)
        return StatusLabel{QStringLiteral("Done"), Style::gray()};
    return std::nullopt;
}
