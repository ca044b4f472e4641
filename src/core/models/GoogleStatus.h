#pragma once

#include "core/models/CalendarItem.h"

#include <QList>

// The calendar connection as its own document. `connectedAt` is kept verbatim.
struct GoogleStatus {
    bool connected = false;
    std::optional<QString> email;
    std::optional<QString> connectedAt;
    std::optional<QString> lastError;
    std::optional<QString> error;
    std::optional<QList<CalendarItem>> calendars;

    bool operator==(const GoogleStatus &) const = default;

    static GoogleStatus fromJson(const QJsonValue &value, const JSON::Path &path = {});
    // A whole document, read straight from its bytes; the same result as fromJson.
    static GoogleStatus decode(const QByteArray &bytes);
    QJsonObject toJson() const;
};

size_t qHash(const GoogleStatus &status, size_t seed = 0) noexcept;
