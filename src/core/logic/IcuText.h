#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

// The bridge between Qt's and ICU's texts, locales and zones.
namespace IcuText {

icu::UnicodeString toIcu(const QString &text);
QString fromIcu(const icu::UnicodeString &text);
// Qt's "C" locale reads as ICU's POSIX English, not ICU's root locale.
icu::Locale locale(const QLocale &locale);
// The zone's IANA name; an invalid zone is UTC.
QByteArray zoneID(const QTimeZone &zone);
// An invalid zone reads as UTC.
std::unique_ptr<icu::TimeZone> zone(const QTimeZone &zone);

} // namespace IcuText
