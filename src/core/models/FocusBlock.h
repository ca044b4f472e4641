/*
 * Holds one focus block as plain fields with defaulted equality, its JSON reading and writing, and
 * a matching qHash declared for use in Qt hash containers.
 */
#pragma once

#include "core/models/TimeRange.h"

// A stretch of a weekday that is never offered to guests.
struct FocusBlock {
    QString id;
    // Weekday number; 1 when the block is built without arguments.
    qint64 weekday = 1;
    TimeRange range;
    QString label;

    FocusBlock() = default;
    FocusBlock(QString id, qint64 weekday, TimeRange range, QString label)
        : id(std::move(id)), weekday(weekday), range(range), label(std::move(label)) {}

    bool operator==(const FocusBlock &) const = default;

    static FocusBlock fromJson(const QJsonValue &value, const JSON::Path &path = {});
    QJsonObject toJson() const;
};

size_t qHash(const FocusBlock &block, size_t seed = 0) noexcept;
