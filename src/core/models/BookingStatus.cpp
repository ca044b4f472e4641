/*
 * Maps booking states to and from their lower-case raw texts. Decoding from JSON never fails: a
 * non-text or unrecognised value becomes unknown.
 */
#include "core/models/BookingStatus.h"

// Exact, case-sensitive matching: "Pending" gives none. "unknown" matches itself.
std::optional<BookingStatus> BookingStatus::fromRawValue(QStringView raw)
{
    if (raw == u"pending")
        return pending;
    if (raw == u"confirmed")
        return confirmed;
    if (raw == u"cancelled")
        return cancelled;
    if (raw == u"rejected")
        return rejected;
    if (raw == u"unknown")
        return unknown;
    return std::nullopt;
}

// The switch has no default, so a newly added enumerator can draw a compiler warning. unknown, and
// any value outside the enum, reaches the final return.
QString BookingStatus::rawValue() const
{
    switch (m_value) {
    case pending:
        return QStringLiteral("pending");
    case confirmed:
        return QStringLiteral("confirmed");
    case cancelled:
        return QStringLiteral("cancelled");
    case rejected:
        return QStringLiteral("rejected");
    case unknown:
        break;
    }
    return QStringLiteral("unknown");
}

BookingStatus BookingStatus::fromJson(const QJsonValue &value, const JSON::Path &)
{
    // A state this app does not know (or no text at all) must not cost the booking.
    if (!value.isString())
        return unknown;
    return fromRawValue(value.toString()).value_or(unknown);
}

// Hashes the enumerator's integer, so equal statuses hash equal.
size_t qHash(const BookingStatus &status, size_t seed) noexcept
{
    return qHash(int(status.value()), seed);
}
