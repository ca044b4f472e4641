/*
 * Declares a weekday's availability, a weekday number with its time ranges, whose id is the
 * weekday itself.
 */
#pragma once

#include "core/models/TimeRange.h"

#include <QList>

// The bookable hours of one weekday (1 = Sunday ... 7 = Saturday).
struct DayAvailability {
    // Defaults to Sunday under the 1-to-7 numbering. Decoding reads any integer and doesn't check
    // the range.
    qint64 weekday = 1;
    QList<TimeRange> ranges;

    DayAvailability() = default;
    DayAvailability(qint64 weekday, QList<TimeRange> ranges) : weekday(weekday), ranges(std::move(ranges)) {}

    // Two entries for the same weekday have the same id, whatever their ranges.
    qint64 id() const { return weekday; }

    bool operator==(const DayAvailability &) const = default;

    static DayAvailability fromJson(const QJsonValue &value, const JSON::Path &path = {});
    QJsonObject toJson() const;
};

size_t qHash(const DayAvailability &day, size_t seed = 0) noexcept;
