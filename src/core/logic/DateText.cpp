#include "core/logic/DateText.h"

#include <QHash>

#include <memory>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "core/logic/IcuText.h"

namespace DateText {

namespace {

// Building a generator loads locale data; views ask for the same few locales over and over.
icu::DateTimePatternGenerator *generator(const QLocale &locale)
{
    static QHash<QString, std::shared_ptr<icu::DateTimePatternGenerator>> cache;
    const QString key = locale.name();
    auto it = cache.find(key);
    if (it != cache.end())
        return it->get();
    UErrorCode status = U_ZERO_ERROR;
    std::shared_ptr<icu::DateTimePatternGenerator> created(
        icu::DateTimePatternGenerator::createInstance(IcuText::locale(locale), status));
    if (U_FAILURE(status))
        created.reset();
    cache.insert(key, created);
    return created.get();
}

QString format(icu::DateFormat *formatter, const QDateTime &moment, const QTimeZone &zone)
{
    if (!formatter || !moment.isValid())
        return QString();
    formatter->adoptTimeZone(IcuText::zone(zone).release());
    icu::UnicodeString out;
    formatter->format(UDate(moment.toMSecsSinceEpoch()), out);
    return IcuText::fromIcu(out);
}

} // namespace

QString fromSkeleton(const QDateTime &moment, const QString &skeleton, const QLocale &locale, const QTimeZone &zone)
{
    icu::DateTimePatternGenerator *gen = generator(locale);
    if (!gen)
        return QString();
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString pattern = gen->getBestPattern(IcuText::toIcu(skeleton), status);
    if (U_FAILURE(status))
        return QString();
    icu::SimpleDateFormat formatter(pattern, IcuText::locale(locale), status);
    if (U_FAILURE(status))
        return QString();
    return format(&formatter, moment, zone);
}

QString shortTime(const QDateTime &moment, const QLocale &locale, const QTimeZone &zone)
{
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, IcuText::locale(locale)));
    return format(formatter.get(), moment, zone);
}

QString weekdayTime(const QDateTime &moment, const QLocale &locale, const QTimeZone &zone)
{
    return fromSkeleton(moment, QStringLiteral("EEEEjmm"), locale, zone);
}

QString range(const QString &from, const QString &to)
{
    return from + QStringLiteral(" \u2013 ") + to;
}

QString timeRange(const QDateTime &start, const QDateTime &end, const QLocale &locale, const QTimeZone &zone)
{
    return range(shortTime(start, locale, zone), shortTime(end, locale, zone));
}

QString dayName(int weekday, const QLocale &locale)
{
    if (weekday < 1 || weekday > 7)
        return QString();
    return locale.dayName(weekday == 1 ? 7 : weekday - 1, QLocale::ShortFormat);
}

} // namespace DateText
