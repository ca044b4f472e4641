/*
 * Declares an open booking time with its JSON conversion and hashing.
 */
#pragma once

#include "core/api/JSON.h"

// One open time offered for booking; identified by its start.
struct Slot {
    QDateTime start;
    QDateTime end;
    qint64 score = 0;

    Slot() = default;
    Slot(QDateTime start, QDateTime end, qint64 score) : start(std::move(start)), end(std::move(end)), score(score) {}

    // Identity is the start only, while operator== also compares end and score, so two slots with
    // one id can still be unequal.
    QDateTime id() const { return start; }

    bool operator==(const Slot &) const = default;

    static Slot fromJson(const QJsonValue &value, const JSON::Path &path = {});
    QJsonObject toJson() const;
};

size_t qHash(const Slot &slot, size_t seed = 0) noexcept;
