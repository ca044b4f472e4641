/*
 * Declares BookingStatus, a wrapper around an enum that converts to and from raw text and JSON and
 * compares with both statuses and enumerators.
 */
#pragma once

#include "core/api/JSON.h"

#include <optional>

// State of a booking. Decoded tolerantly: anything unknown reads as `unknown`.
class BookingStatus {
public:
    enum Value { pending, confirmed, cancelled, rejected, unknown };

    // Non-explicit, so an enumerator converts implicitly, as in the `return pending;` lines of
    // fromRawValue. A default-built status is unknown.
    constexpr BookingStatus(Value value = unknown) : m_value(value) {}

    static std::optional<BookingStatus> fromRawValue(QStringView raw);

    Value value() const { return m_value; }
    QString rawValue() const;

    bool operator==(const BookingStatus &) const = default;
    // Lets code test `status == BookingStatus::confirmed` without building a second status.
    bool operator==(Value v) const { return m_value == v; }

    static BookingStatus fromJson(const QJsonValue &value, const JSON::Path &path = {});
    QJsonValue toJson() const { return rawValue(); }

private:
    Value m_value;
};

size_t qHash(const BookingStatus &status, size_t seed = 0) noexcept;
