/*
 * Holds a pair of minute values with value equality, a JSON round trip and a matching hash, so
 * ranges can key Qt hash containers.
 */
#pragma once

#include "core/api/JSON.h"

#include <QHashFunctions>

// A stretch of one day, in minutes after midnight (0...1440).
struct TimeRange {
    qint64 start = 0;
    qint64 end = 0;

    TimeRange() = default;
    TimeRange(qint64 start, qint64 end) : start(start), end(end) {}

    qint64 duration() const { return end - start; }

    bool operator==(const TimeRange &) const = default;

    static TimeRange fromJson(const QJsonValue &value, const JSON::Path &path = {});
    QJsonObject toJson() const;
};

size_t qHash(const TimeRange &range, size_t seed = 0) noexcept;
