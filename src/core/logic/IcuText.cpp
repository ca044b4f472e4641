/*
 * Converts UTF-16 text between Qt and ICU without re-encoding. It maps Qt locales to ICU locale
 * names and builds ICU time zones from Qt zone ids, with any invalid zone becoming UTC.
 */
#include "core/logic/IcuText.h"

namespace IcuText {

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    // getBuffer yields the UTF-16 units, and length() bounds the copy, so no terminator is needed.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::Locale locale(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    return icu::Locale(locale.name().toLatin1().constData());
}

QByteArray zoneID(const QTimeZone &zone)
{
    return zone.isValid() ? zone.id() : QByteArrayLiteral("UTC");
}

std::unique_ptr<icu::TimeZone> zone(const QTimeZone &zone)
{
    const QByteArray id = zoneID(zone);
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData())));
}

} // namespace IcuText
