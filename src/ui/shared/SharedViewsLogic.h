#pragma once

#include "core/models/Booking.h"

#include <QDateTime>
#include <QString>

// What the next-meeting card and the timeline decide, apart from any widget.
namespace SharedViewsLogic {

struct CountdownLine {
    QString text;
    bool happeningNow = false;
    bool operator==(const CountdownLine &) const = default;
};
// "HAPPENING NOW" from the start on, else "NEXT · " and the short countdown, upper-cased.
CountdownLine countdownLine(const Booking &booking, const QDateTime &now);
// "<type title> with <guest>".
QString titleLine(const QString &typeTitle, const QString &guest);

struct RowState {
    bool ended = false;
    bool inProgress = false;
    bool showJoin = false;
};
// Ended once `end` is before now; in progress from `start` up to, not including, `end`.
RowState rowState(const Booking &booking, const QDateTime &now);
// Whole minutes from start to end, truncated toward zero.
qint64 durationMinutes(const Booking &booking);
// "<type title> · N min".
QString summary(const QString &typeTitle, const Booking &booking);

} // namespace SharedViewsLogic
