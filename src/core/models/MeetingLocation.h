#pragma once

#include "core/api/JSON.h"

#include <QList>

#include <optional>

// Where a meeting takes place. The raw value is the wire form and the identity.
class MeetingLocation {
public:
    enum Value { meet, phone, in_person, custom };

    constexpr MeetingLocation(Value value = meet) : m_value(value) {}

    // Exact, case-sensitive; any other text gives none.
    static std::optional<MeetingLocation> fromRawValue(QStringView raw);
    static QList<MeetingLocation> allCases();

    Value value() const { return m_value; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString label() const;
    QString symbol() const;

    bool operator==(const MeetingLocation &) const = default;

    // Strict: only one of the four raw texts decodes.
    static MeetingLocation fromJson(const QJsonValue &value, const JSON::Path &path = {});
    QJsonValue toJson() const { return rawValue(); }

private:
    Value m_value;
};

size_t qHash(const MeetingLocation &location, size_t seed = 0) noexcept;
