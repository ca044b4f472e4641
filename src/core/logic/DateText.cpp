/*
 * Formats moments for display by two routes. Plain and weekday times use QLocale, with the C
 * locale read as US English, and an invalid zone becomes UTC. Skeletons and relative texts go
 * through ICU. For skeletons each thread caches one pattern generator per locale name and one
 * formatter per locale and skeleton. A formatter is given a zone only when it differs from the
 * zone it last used.
 */
#include "core/logic/DateText.h"

#include <QHash>

#include <cstdlib>
#include <memory>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "core/logic/IcuText.h"

namespace DateText {

namespace {

// Building a generator or a formatter loads locale data, and views format
// the same few patterns over and over. One set per thread: ICU formatters are
// not safe to share.
icu::DateTimePatternGenerator *generator(const QLocale &locale)
{
    // Failures are cached as null too, so a locale whose data will not load is not retried on each
    // call.
    thread_local QHash<QString, std::shared_ptr<icu::DateTimePatternGenerator>> cache;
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

struct Formatter
{
    std::shared_ptr<icu::DateFormat> format;
    QByteArray zone; // the zone it was last given; loading a zone is not free either
};

Formatter *formatter(const QLocale &locale, const QString &skeleton)
{
    thread_local QHash<QString, Formatter> cache;
    // The newline separates the locale name from the skeleton, so distinct pairs give distinct
    // keys.
    const QString key = locale.name() + QLatin1Char('\n') + skeleton;
    auto it = cache.find(key);
    // A cached failure returns null, just like a build that fails now.
    if (it != cache.end())
        return it->format ? &*it : nullptr;
    Formatter made;
    UErrorCode status = U_ZERO_ERROR;
    if (icu::DateTimePatternGenerator *gen = generator(locale)) {
        const icu::UnicodeString pattern = gen->getBestPattern(IcuText::toIcu(skeleton), status);
        if (U_SUCCESS(status)) {
            // The generator's best pattern for the skeleton becomes an ordinary SimpleDateFormat
            // in that locale.
            made.format = std::make_shared<icu::SimpleDateFormat>(pattern, IcuText::locale(locale), status);
            if (U_FAILURE(status))
                made.format.reset();
        }
    }
    // The entry is inserted even when the build failed, holding a null format, so later calls go
    // straight to null.
    it = cache.insert(key, made);
    return it->format ? &*it : nullptr;
}

// "C" reads as POSIX English here too, as it does for ICU.
QLocale plain(const QLocale &locale)
{
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

// An invalid zone reads as UTC.
QDateTime local(const QDateTime &moment, const QTimeZone &zone)
{
    return moment.toTimeZone(zone.isValid() ? zone : QTimeZone::utc());
}

QString format(Formatter *formatter, const QDateTime &moment, const QTimeZone &zone)
{
    if (!formatter || !moment.isValid())
        return QString();
    const QByteArray id = IcuText::zoneID(zone);
    // The zone is reset only when its ID changes. adoptTimeZone takes ownership of the released
    // zone.
    if (formatter->zone != id) {
        formatter->format->adoptTimeZone(IcuText::zone(zone).release());
        formatter->zone = id;
    }
    icu::UnicodeString out;
    // UDate is milliseconds since the epoch held in a double.
    formatter->format->format(UDate(moment.toMSecsSinceEpoch()), out);
    return IcuText::fromIcu(out);
}

} // namespace

QString fromSkeleton(const QDateTime &moment, const QString &skeleton, const QLocale &locale, const QTimeZone &zone)
{
    if (skeleton.isEmpty())
        return QString();
    // ICU puts a narrow no-break space before the day period, QLocale (which
    // formats the plain times) an ordinary one: one text must not show both.
    return format(formatter(locale, skeleton), moment, zone).replace(QChar(0x202F), QLatin1Char(' '));
}

QString shortTime(const QDateTime &moment, const QLocale &locale, const QTimeZone &zone)
{
    if (!moment.isValid())
        return QString();
    return plain(locale).toString(local(moment, zone).time(), QLocale::ShortFormat);
}

QString weekdayTime(const QDateTime &moment, const QLocale &locale, const QTimeZone &zone)
{
    if (!moment.isValid())
        return QString();
    const QLocale l = plain(locale);
    const QDateTime there = local(moment, zone);
    return l.dayName(there.date().dayOfWeek(), QLocale::LongFormat) + QLatin1Char(' ')
        + l.toString(there.time(), QLocale::ShortFormat);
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
    // Converts 1 = Sunday numbering to Qt's 1 = Monday through 7 = Sunday: 1 becomes 7, and 2
    // (Monday) becomes 1.
    return locale.dayName(weekday == 1 ? 7 : weekday - 1, QLocale::ShortFormat);
}

QString relative(const QDateTime &moment, const QDateTime &now, const QLocale &locale, const QTimeZone &zone)
{
    const qint64 seconds = now.secsTo(moment);
    const qint64 magnitude = seconds < 0 ? -seconds : seconds;
    double value = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    // Days are counted between calendar dates in zone. From 23:00 to 01:00 the next day is one day
    // although only two hours apart, so it falls through to the day branch with value 1.
    const QDate from = now.toTimeZone(zone).date();
    const QDate to = moment.toTimeZone(zone).date();
    const qint64 days = from.daysTo(to);
    // Under a minute counts seconds. Under an hour counts whole minutes, truncated toward zero, so
    // -150 seconds is -2 minutes.
    if (magnitude < 60) {
        value = double(seconds);
    } else if (magnitude < 3600) {
        value = double(seconds / 60);
        unit = UDAT_REL_UNIT_MINUTE;
    } else if (magnitude < 86400 && days == 0) {
        value = double(seconds / 3600);
        unit = UDAT_REL_UNIT_HOUR;
    } else if (std::abs(days) < 7) {
        // A zero day count that reaches this branch still reads as one day, in the moment's
        // direction.
        value = double(days == 0 ? (seconds < 0 ? -1 : 1) : days);
        unit = UDAT_REL_UNIT_DAY;
    } else if (std::abs(days) < 30) {
        // Weeks, months and years divide the calendar-day count and truncate toward zero: 20 days
        // is 2 weeks, and 45 days is 1 month.
        value = double(days / 7);
        unit = UDAT_REL_UNIT_WEEK;
    } else if (std::abs(days) < 365) {
        value = double(days / 30);
        unit = UDAT_REL_UNIT_MONTH;
    } else {
        value = double(days / 365);
        unit = UDAT_REL_UNIT_YEAR;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Unlike the cached skeleton formatters, this formatter is built on every call. The nullptr
    // leaves ICU to choose its default number format.
    icu::RelativeDateTimeFormatter formatter(IcuText::locale(locale), nullptr,
                                             UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
    // Any ICU failure, at construction or at formatting, gives an empty string.
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString out;
    formatter.format(value, unit, out, status);
    if (U_FAILURE(status))
        return {};
    return IcuText::fromIcu(out);
}

} // namespace DateText
