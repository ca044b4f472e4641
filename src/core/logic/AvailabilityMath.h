#pragma once

#include "core/models/DayAvailability.h"

#include <QString>

// Minute arithmetic of weekly availability on the 15-minute grid.
namespace AvailabilityMath {

enum class Edge { start, end };

constexpr qint64 gridStep = 15;
constexpr qint64 dayMinutes = 1440;

// Nearest multiple of `step` (halves away from zero), within 0...1440.
qint64 snap(qint64 minute, qint64 step = gridStep);
// Non-empty ranges sorted by start, overlapping or touching ones merged.
QList<TimeRange> normalize(const QList<TimeRange> &ranges);
// Shifted by `delta`, start on the grid, duration kept, never past the day's end.
TimeRange move(const TimeRange &range, qint64 delta);
// One edge moved to the snapped target, keeping at least `minLength`.
TimeRange resize(const TimeRange &range, Edge edge, qint64 target, qint64 minLength);
// The list with `weekday`'s ranges replaced (an empty result removes the day), sorted by weekday.
QList<DayAvailability> set(const QList<DayAvailability> &days, qint64 weekday, const QList<TimeRange> &ranges);
// Sum of every range's duration, overlaps counted twice.
qint64 totalMinutes(const QList<DayAvailability> &days);
// "9 AM", "12:45 PM"; 1440 is "12 AM". The same in every locale.
QString label(qint64 minute);

} // namespace AvailabilityMath
