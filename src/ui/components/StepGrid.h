#pragma once

#include <QtGlobal>

// Values that move in steps keep to the multiples of their step within their
// range, whatever value they were handed (the web may store one in between).
namespace StepGrid {

// The multiple of `step` nearest to `value` within [min, max], halves going
// up; `value` kept within the range where no multiple lies in it.
qint64 nearest(qint64 value, qint64 step, qint64 min, qint64 max);

// `steps` steps on from `value` (negative: down), kept within [min, max]. From
// a value between two multiples the first step goes to the next multiple that
// way: 7 by 5 goes up to 10 and down to 5.
qint64 next(qint64 value, qint64 steps, qint64 step, qint64 min, qint64 max);

} // namespace StepGrid
