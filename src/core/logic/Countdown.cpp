/*
 * Formats the time until a booking starts and builds the menu-bar title from it.
 */
#include "core/logic/Countdown.h"

#include "core/logic/Names.h"

namespace Countdown {

QString shortText(const QDateTime &until, const QDateTime &now)
{
    // Integer division truncates toward zero, as the seconds must.
    const qint64 s = now.msecsTo(until) / 1000;
    if (s < 1)
        return QStringLiteral("now");
    // Minutes round up: 61 seconds gives 2 minutes, and 3600 seconds gives 60, which reads "in
    // 1h".
    const qint64 m = (s + 59) / 60;
    if (m < 60)
        return QStringLiteral("in %1m").arg(m);
    // From 1440 minutes on, whole days are shown, rounded down: 2000 minutes is "in 1d".
    if (m >= 1440)
        return QStringLiteral("in %1d").arg(m / 1440);
    const qint64 h = m / 60;
    const qint64 r = m % 60;
    if (r == 0)
        return QStringLiteral("in %1h").arg(h);
    return QStringLiteral("in %1h %2m").arg(h).arg(r);
}

std::optional<QString> menuTitle(const std::optional<Booking> &next, const QDateTime &now, double horizon)
{
    if (!next)
        return std::nullopt;
    // A start already in the past gives a negative difference, which always passes this check.
    if (double(now.msecsTo(next->start)) / 1000.0 > horizon)
        return std::nullopt;
    if (!(next->end > now))
        return std::nullopt;

    const QString namePart = Names::firstName(next->name, next->name);
    // A start at or before now, with the end still after now, means the meeting is running.
    if (!(next->start > now))
        return QStringLiteral("Now: ") + namePart;
    return namePart + QLatin1Char(' ') + shortText(next->start, now);
}

} // namespace Countdown
