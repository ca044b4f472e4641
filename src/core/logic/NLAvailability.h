#pragma once

#include "core/models/DayAvailability.h"

#include <QString>

// Weekly hours from a short sentence: "weekdays 9-5, fri 9am-1pm".
namespace NLAvailability {

// One entry per weekday that got a range, ascending, ranges normalized.
// Text it cannot read gives fewer days or none; it never fails.
QList<DayAvailability> parse(const QString &text);

} // namespace NLAvailability
