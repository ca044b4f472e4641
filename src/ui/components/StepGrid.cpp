/*
 * Snaps and steps integers onto multiples of a step within a range, using floor division so
 * negative values round down. Both functions swap a reversed range, and with a step of zero or
 * less they only clamp.
 */
#include "ui/components/StepGrid.h"

#include <algorithm>

namespace {

qint64 floorDiv(qint64 a, qint64 b)
{
    // -7 by 5: C++ gives -1, and the remainder -2 with opposite signs takes it down to -2.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

namespace StepGrid {

qint64 nearest(qint64 value, qint64 step, qint64 min, qint64 max)
{
    if (min > max)
        std::swap(min, max);
    const qint64 v = std::clamp(value, min, max);
    if (step <= 0)
        return v;
    const qint64 below = floorDiv(v, step) * step;
    // Step 5: 7 has 5 below and 2 × 2 < 5, so it goes to 5; 8 goes to 10.
    const qint64 nearest = 2 * (v - below) >= step ? below + step : below;
    // Rounds min up to a multiple: min -7 by 5 gives -5.
    const qint64 first = -floorDiv(-min, step) * step;
    const qint64 last = floorDiv(max, step) * step;
    // Range [6, 9] by 5: first is 10 and last is 5, so the clamped value stands.
    if (first > last)
        return v;
    return std::clamp(nearest, first, last);
}

qint64 next(qint64 value, qint64 steps, qint64 step, qint64 min, qint64 max)
{
    if (min > max)
        std::swap(min, max);
    if (step <= 0 || steps == 0)
        return std::clamp(value, min, max);
    const qint64 below = floorDiv(value, step) * step;
    // Up from the multiple at or below, down from the one at or above.
    const qint64 from = steps > 0 || below == value ? below : below + step;
    return std::clamp(from + steps * step, min, max);
}

} // namespace StepGrid
