// The availability sentence parser takes any text and gives ascending
// weekdays with normalized ranges inside the day.
#include "core/logic/NLAvailability.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<DayAvailability> days = NLAvailability::parse(text);
    qint64 previousDay = 0;
    for (const DayAvailability &day : days) {
        if (day.weekday <= previousDay || day.weekday > 7 || day.ranges.isEmpty())
            abort();
        previousDay = day.weekday;
        qint64 previousEnd = -1;
        for (const TimeRange &range : day.ranges) {
            if (range.start < 0 || range.start >= range.end || range.end > 1440 || range.start <= previousEnd)
                abort();
            previousEnd = range.end;
        }
    }
    return 0;
}
