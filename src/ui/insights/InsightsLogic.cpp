/*
 * Small formatters and series builders for the insights page, each a function of its inputs alone.
 * Only percentText keeps state: a cache of ICU percent formatters keyed by locale name.
 */
#include "ui/insights/InsightsLogic.h"

#include "core/logic/AvailabilityMath.h"
#include "core/logic/DateText.h"
#include "core/logic/IcuText.h"

#include <QHash>

#include <unicode/numfmt.h>

#include <memory>

namespace InsightsLogic {

QString countText(qint64 count)
{
    return QString::number(count);
}

QString percentText(double rate, const QLocale &locale)
{
    // Building a formatter loads locale data; the page asks for the same locale every minute.
    static QHash<QString, std::shared_ptr<icu::NumberFormat>> cache;
    const QString key = locale.name();
    auto found = cache.find(key);
    if (found == cache.end()) {
        UErrorCode status = U_ZERO_ERROR;
        // A formatter that fails to build is cached as null, so every later call for that locale
        // takes the plain fallback; for example, 0.254 gives "25%".
        std::shared_ptr<icu::NumberFormat> made(icu::NumberFormat::createPercentInstance(IcuText::locale(locale), status));
        if (U_FAILURE(status))
            made.reset();
        else
            made->setMaximumFractionDigits(0);
        found = cache.insert(key, made);
    }
    if (!*found)
        return QString::number(qRound(rate * 100)) + QLatin1Char('%');
    icu::UnicodeString out;
    (*found)->format(rate, out);
    return IcuText::fromIcu(out);
}

QString hourLabel(int hour)
{
    // The hour is converted to minutes since midnight for the shared time label, e.g. 15 becomes
    // 900.
    return AvailabilityMath::label(qint64(hour) * 60);
}

QList<int> rowWeekdays()
{
    // Codes use 1 = Sunday, so Monday (2) comes first and Sunday (1) last.
    return {2, 3, 4, 5, 6, 7, 1};
}

QString busiestCaption(std::optional<int> day, std::optional<int> hour, const QLocale &locale)
{
    if (!day || !hour || *day < 1 || *day > 7)
        return QString();
    // Converts the 1 = Sunday code to QLocale's 1 = Monday numbering: 1 becomes 7 and the others
    // drop by one, e.g. 3 becomes 2, Tuesday.
    const QString name = locale.dayName(*day == 1 ? 7 : *day - 1, QLocale::LongFormat);
    return QStringLiteral("Busiest: %1s around %2").arg(name, hourLabel(*hour));
}

QStringList weekLabels(const QList<Insights::Week> &weeks, const QLocale &locale, const QTimeZone &zone)
{
    QStringList labels;
    for (qsizetype i = 0; i < weeks.size(); ++i)
        labels.append(i % 2 == 0 ? DateText::fromSkeleton(weeks[i].start, QStringLiteral("MMMd"), locale, zone) : QString());
    return labels;
}

QList<LegendEntry> legend(const QList<std::pair<QString, qint64>> &byType,
                          const std::function<std::optional<EventType>(const QString &)> &typeOf)
{
    QList<LegendEntry> entries;
    entries.reserve(byType.size());
    for (const auto &[slug, count] : byType) {
        const std::optional<EventType> type = typeOf(slug);
        // A slug that typeOf no longer resolves gets the title "Meeting" and a grey colour.
        entries.append({slug, type ? type->title : QStringLiteral("Meeting"),
                        type ? type->colorHex : QStringLiteral("#8E8E93"), count});
    }
    return entries;
}

} // namespace InsightsLogic
