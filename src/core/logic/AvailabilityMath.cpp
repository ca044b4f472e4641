/*
 * Implements the minute arithmetic of the header. snap rounds to the grid and clamps into the day,
 * and move and resize pass each new edge through it before keeping the duration or the minimum
 * length. normalize drops empty or inverted ranges, sorts them and merges them. set uses normalize
 * when it replaces one weekday, so a stored day never holds an empty or unmerged list.
 * totalMinutes and label only read values.
 */
#include "core/logic/AvailabilityMath.h"

#include <algorithm>
#include <cmath>

namespace AvailabilityMath {

qint64 snap(qint64 minute, qint64 step)
{
    // A zero step would divide by zero; here it means no grid, only the clamp into 0...1440.
    if (step == 0)
        return std::clamp<qint64>(minute, 0, dayMinutes);
    // std::round takes halves away from zero: with step 15, minute 7 gives 0.47 and so 0, minute 8
    // gives 0.53 and so 15, and minute -8 gives -15, which the clamp then raises to 0.
    const double steps = std::round(double(minute) / double(step));
    // Far outside the day the product only needs to land on the right side of it.
    const double snapped = std::clamp(steps * double(step), -1.0, double(dayMinutes) + 1.0);
    // The earlier clamp keeps the double well inside qint64, since converting an out-of-range
    // double to an integer is undefined.
    return std::clamp<qint64>(qint64(snapped), 0, dayMinutes);
}

QList<TimeRange> normalize(const QList<TimeRange> &ranges)
{
    QList<TimeRange> sorted;
    sorted.reserve(ranges.size());
    for (const TimeRange &range : ranges) {
        // Ranges whose end is not after their start are dropped, so zero-length ranges never reach
        // the merge.
        if (range.start < range.end)
            sorted.append(range);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TimeRange &a, const TimeRange &b) { return a.start < b.start; });

    QList<TimeRange> result;
    for (const TimeRange &range : std::as_const(sorted)) {
        // Using >= merges touching ranges too: 540–600 and 600–660 become 540–660. The max keeps a
        // range that lies inside the previous one from shortening it.
        if (!result.isEmpty() && result.last().end >= range.start)
            result.last().end = std::max(result.last().end, range.end);
        else
            result.append(range);
    }
    return result;
}

TimeRange move(const TimeRange &range, qint64 delta)
{
    const qint64 duration = range.end - range.start;
    // The start is snapped, then pulled back so the end stays within the day. A 60-minute range
    // moved to 1400 snaps to 1395 and is capped at 1380, ending at 1440. The end itself is not
    // snapped, so an off-grid duration keeps an off-grid end.
    const qint64 start = std::min(snap(range.start + delta, gridStep), dayMinutes - duration);
    return TimeRange(start, start + duration);
}

TimeRange resize(const TimeRange &range, Edge edge, qint64 target, qint64 minLength)
{
    const qint64 m = snap(target, gridStep);
    if (edge == Edge::start)
        return TimeRange(std::min(m, range.end - minLength), range.end);
    // The end mirrors this: it never comes closer than minLength after the start.
    return TimeRange(range.start, std::max(m, range.start + minLength));
}

QList<DayAvailability> set(const QList<DayAvailability> &days, qint64 weekday, const QList<TimeRange> &ranges)
{
    QList<DayAvailability> result;
    // The extra slot leaves room for the replacement day appended after the kept ones.
    result.reserve(days.size() + 1);
    for (const DayAvailability &day : days) {
        // Every existing entry for this weekday is dropped, duplicates included.
        if (day.weekday != weekday)
            result.append(day);
    }
    QList<TimeRange> normalized = normalize(ranges);
    if (!normalized.isEmpty())
        result.append(DayAvailability(weekday, std::move(normalized)));
    // The stable sort puts the appended day where its weekday number falls and keeps the order of
    // the others.
    std::stable_sort(result.begin(), result.end(),
                     [](const DayAvailability &a, const DayAvailability &b) { return a.weekday < b.weekday; });
    return result;
}

qint64 totalMinutes(const QList<DayAvailability> &days)
{
    qint64 total = 0;
    for (const DayAvailability &day : days) {
        for (const TimeRange &range : day.ranges)
            total += range.end - range.start;
    }
    return total;
}

QString label(qint64 minute)
{
    if (minute == dayMinutes)
        return QStringLiteral("12 AM");
    // Minutes outside the day wrap rather than show a negative clock.
    const qint64 hour = minute / 60;
    const qint64 minutes = std::abs(minute % 60);
    const qint64 hourOfDay = ((hour % 24) + 24) % 24;
    const qint64 clockHour = hourOfDay % 12 == 0 ? 12 : hourOfDay % 12;
    const QLatin1StringView suffix = hourOfDay < 12 ? QLatin1StringView("AM") : QLatin1StringView("PM");
    if (minutes == 0)
        return QStringLiteral("%1 %2").arg(clockHour).arg(suffix);
    return QStringLiteral("%1:%2 %3").arg(clockHour).arg(minutes, 2, 10, QLatin1Char('0')).arg(suffix);
}

} // namespace AvailabilityMath
