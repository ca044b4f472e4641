/*
 * Builds the plain-text request asking a guest to rebook, from the booking, the event type's title
 * and a booking link.
 */
#include "core/logic/RescheduleMessage.h"

#include "core/logic/DateText.h"
#include "core/logic/Names.h"

namespace RescheduleMessage {

QString text(const Booking &booking, const QString &typeTitle, const QString &link)
{
    // As an ICU skeleton this asks for the full weekday, abbreviated month, day, and hour with
    // minutes, and the locale chooses their order and its 12- or 24-hour clock.
    const QString start = DateText::fromSkeleton(booking.start, QStringLiteral("EEEEMMMdjmm"));
    return QStringLiteral("Hi ") + Names::firstName(booking.name) + QStringLiteral(", I need to move our ")
        + typeTitle.toLower() + QStringLiteral(" on ") + start + QStringLiteral(". Could you pick a new time here? ")
        + link + QLatin1Char('\n') + QStringLiteral("I'll cancel the original once you've rebooked. Thanks!");
}

} // namespace RescheduleMessage
