#pragma once

#include "core/models/DayAvailability.h"

#include <QString>

// Weekly hours from a short sentence: "weekdays 9-5, fri 9am-1pm".
namespace NLAvailability {

// One entry per weekday that got a range, ascending, ranges normalized.
// On a day, a clause naming fewer days replaces the times it overlaps that a
// broader clause gave ("weekdays 9-5, fri 9am-1pm": Friday 9 to 1); clauses
// as broad as each other, and times that do not overlap, add up.
// Text it cannot read gives fewer days or none; it never fails.
QList<DayAvailability> parse(const QString &text);

} // namespace NLAvailability
