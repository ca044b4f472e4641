/*
 * Turns a booking and the current time into the texts and flags that the card and the timeline
 * show, with no widget involved.
 */
#include "ui/shared/SharedViewsLogic.h"

#include "core/logic/Countdown.h"

namespace SharedViewsLogic {

CountdownLine countdownLine(const Booking &booking, const QDateTime &now)
{
    // A start equal to now already counts as happening.
    if (booking.start <= now)
        return {QStringLiteral("HAPPENING NOW"), true};
    return {(QStringLiteral("NEXT \u00B7 ") + Countdown::shortText(booking.start, now)).toUpper(), false};
}

QString titleLine(const QString &typeTitle, const QString &guest)
{
    return typeTitle + QStringLiteral(" with ") + guest;
}

RowState rowState(const Booking &booking, const QDateTime &now)
{
    RowState state;
    state.ended = booking.end < now;
    // A booking whose end equals now is neither ended nor in progress.
    state.inProgress = booking.start <= now && booking.end > now;
    state.showJoin = booking.meetURL().has_value() && !state.ended;
    return state;
}

qint64 durationMinutes(const Booking &booking)
{
    // The seconds are divided as integers: 89 s gives 1 minute, and an end 89 s before the start
    // gives -1.
    return booking.start.secsTo(booking.end) / 60;
}

QString summary(const QString &typeTitle, const Booking &booking)
{
    // One arg call: a title holding "%1" must not swallow the number.
    return QStringLiteral("%1 \u00B7 %2 min").arg(typeTitle, QString::number(durationMinutes(booking)));
}

} // namespace SharedViewsLogic
