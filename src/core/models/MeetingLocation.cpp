/*
 * Maps the four meeting locations to and from their wire text, with a display label and a symbol
 * name for each. JSON decoding accepts only the four exact texts and reports any other text as a
 * decoding failure.
 */
#include "core/models/MeetingLocation.h"

std::optional<MeetingLocation> MeetingLocation::fromRawValue(QStringView raw)
{
    // Matching is case-sensitive, so "Meet" gives none.
    if (raw == u"meet")
        return meet;
    if (raw == u"phone")
        return phone;
    if (raw == u"in_person")
        return in_person;
    if (raw == u"custom")
        return custom;
    return std::nullopt;
}

QList<MeetingLocation> MeetingLocation::allCases()
{
    return {meet, phone, in_person, custom};
}

QString MeetingLocation::rawValue() const
{
    switch (m_value) {
    case meet:
        return QStringLiteral("meet");
    case phone:
        return QStringLiteral("phone");
    case in_person:
        return QStringLiteral("in_person");
    case custom:
        return QStringLiteral("custom");
    }
    // Reached only if m_value holds a number outside the enum; it falls back to the meet text,
    // like the default constructor.
    return QStringLiteral("meet");
}

QString MeetingLocation::label() const
{
    switch (m_value) {
    case meet:
        return QStringLiteral("Google Meet");
    case phone:
        return QStringLiteral("Phone call");
    case in_person:
        return QStringLiteral("In person");
    case custom:
        return QStringLiteral("Custom");
    }
    return QStringLiteral("Google Meet");
}

QString MeetingLocation::symbol() const
{
    switch (m_value) {
    case meet:
        return QStringLiteral("video.fill");
    case phone:
        return QStringLiteral("phone.fill");
    case in_person:
        return QStringLiteral("mappin.and.ellipse");
    case custom:
        return QStringLiteral("text.bubble.fill");
    }
    return QStringLiteral("video.fill");
}

MeetingLocation MeetingLocation::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    // A non-text value is left to JSON::asString; a text outside the four cases reaches JSON::fail
    // with that text quoted in the message.
    const QString raw = JSON::asString(value, path);
    if (const auto location = fromRawValue(raw))
        return *location;
    JSON::fail(path, QStringLiteral("unknown meeting location \"%1\"").arg(raw));
}

size_t qHash(const MeetingLocation &location, size_t seed) noexcept
{
    // Hashes the enum number, so equal locations hash equal.
    return qHash(int(location.value()), seed);
}
