#include "ShareFormatter.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <memory>

namespace {

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::Locale icuLocale(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    return icu::Locale(locale.name().toLatin1().constData());
}

UDate toUDate(const QDateTime &date)
{
    return UDate(date.toMSecsSinceEpoch());
}

// "EEEMMMdjmm" arranged as the locale's data says; the bare skeleton when ICU cannot help.
icu::UnicodeString bestPattern(const icu::Locale &locale)
{
    const icu::UnicodeString skeleton(u"EEEMMMdjmm");
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator)
        return u"EEE MMM d HH:mm";
    const icu::UnicodeString pattern = generator->getBestPattern(skeleton, status);
    if (U_FAILURE(status) || pattern.isEmpty())
        return u"EEE MMM d HH:mm";
    return pattern;
}

} // namespace

namespace ShareFormatter {

QString text(const QList<Slot> &slots, const QString &typeTitle, qint64 minutes, const QString &link,
             const QTimeZone &timeZone, const QLocale &locale, const QDateTime &now)
{
    const icu::Locale loc = icuLocale(locale);
    const QString zoneId = timeZone.isValid() ? QString::fromUtf8(timeZone.id()) : QStringLiteral("UTC");
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toIcu(zoneId)));

    UErrorCode status = U_ZERO_ERROR;
    const UDate moment = toUDate(now.isValid() ? now : QDateTime::currentDateTimeUtc());
    const bool daylight = zone->inDaylightTime(moment, status) && U_SUCCESS(status);
    icu::UnicodeString zoneName;
    zone->getDisplayName(daylight, icu::TimeZone::SHORT, loc, zoneName);
    QString zoneText = fromIcu(zoneName);
    if (zoneText.isEmpty())
        zoneText = zoneId;

    status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(bestPattern(loc), loc, status);
    const bool canFormat = U_SUCCESS(status);
    if (canFormat)
        formatter.setTimeZone(*zone);

    QList<Slot> ordered = slots;
    std::stable_sort(ordered.begin(), ordered.end(), [](const Slot &a, const Slot &b) { return a.start < b.start; });

    QStringList lines;
    lines << QStringLiteral("Here are a few times that work for a ") + QString::number(minutes) + QStringLiteral("-minute ")
                 + typeTitle.toLower() + QStringLiteral(" (") + zoneText + QStringLiteral("):");
    lines << QString();
    for (const Slot &slot : std::as_const(ordered)) {
        QString date;
        if (canFormat) {
            icu::UnicodeString formatted;
            formatter.format(toUDate(slot.start), formatted);
            date = fromIcu(formatted);
        } else {
            date = slot.start.toTimeZone(timeZone).toString(Qt::ISODate);
        }
        lines << QStringLiteral("• ") + date;
    }
    lines << QString();
    lines << QStringLiteral("Grab one (or see more options) here: ") + link;
    return lines.join(QLatin1Char('\n'));
}

} // namespace ShareFormatter
