#pragma once

#include "core/api/JSON.h"

// One calendar of the connected calendar account; identified by `id`.
struct CalendarItem {
    QString id;
    std::optional<QString> title;
    bool primary = false;
    bool writable = false;
    std::optional<QString> color;

    bool operator==(const CalendarItem &) const = default;

    static CalendarItem fromJson(const QJsonValue &value, const JSON::Path &path = {});
    QJsonObject toJson() const;
};

size_t qHash(const CalendarItem &item, size_t seed = 0) noexcept;
