/*
 * Builds pasteable text: a heading with the length, the lowercased type title and the zone's short
 * name, then a blank line, then one bullet per slot in start order with dates formatted in the
 * given locale and zone, then a blank line and the link.
 */
#include "core/logic/ShareFormatter.h"

#include "core/logic/DateText.h"
#include "core/logic/IcuText.h"

#include <algorithm>
#include <memory>

namespace ShareFormatter {

QString text(const QList<Slot> &slots, const QString &typeTitle, qint64 minutes, const QString &link,
             const QTimeZone &timeZone, const QLocale &locale, const QDateTime &now)
{
    const icu::Locale loc = IcuText::locale(locale);
    // An invalid zone gives "UTC" here, used only when ICU returns no display name.
    const QString zoneId = timeZone.isValid() ? QString::fromUtf8(timeZone.id()) : QStringLiteral("UTC");
    const std::unique_ptr<icu::TimeZone> zone = IcuText::zone(timeZone);

    UErrorCode status = U_ZERO_ERROR;
    const UDate moment = UDate((now.isValid() ? now : QDateTime::currentDateTimeUtc()).toMSecsSinceEpoch());
    // A failed daylight check counts as standard time, so the standard short name is used.
    const bool daylight = zone->inDaylightTime(moment, status) && U_SUCCESS(status);
    icu::UnicodeString zoneName;
    zone->getDisplayName(daylight, icu::TimeZone::SHORT, loc, zoneName);
    QString zoneText = IcuText::fromIcu(zoneName);
    if (zoneText.isEmpty())
        zoneText = zoneId;

    QList<Slot> ordered = slots;
    // The stable sort keeps slots with the same start in their given order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Slot &a, const Slot &b) { return a.start < b.start; });

    QStringList lines;
    lines << QStringLiteral("Here are a few times that work for a ") + QString::number(minutes) + QStringLiteral("-minute ")
                 + typeTitle.toLower() + QStringLiteral(" (") + zoneText + QStringLiteral("):");
    lines << QString();
    for (const Slot &slot : std::as_const(ordered)) {
        QString date = DateText::fromSkeleton(slot.start, QStringLiteral("EEEMMMdjmm"), locale, timeZone);
        // Falls back to an ISO 8601 string in the zone when skeleton formatting returns nothing.
        if (date.isEmpty())
            date = slot.start.toTimeZone(timeZone).toString(Qt::ISODate);
        lines << QStringLiteral("• ") + date;
    }
    lines << QString();
    lines << QStringLiteral("Grab one (or see more options) here: ") + link;
    // For 30 minutes and "Intro Call", the first line reads "Here are a few times that work for a
    // 30-minute intro call (zone):".
    return lines.join(QLatin1Char('\n'));
}

} // namespace ShareFormatter
