/*
 * Converts between instants and ISO 8601 UTC text by hand. Formatting splits milliseconds since
 * the epoch into a Julian day and a time of day and prints them with snprintf. Parsing reads fixed
 * digit positions, an optional fraction and a zone, then rebuilds milliseconds and keeps them only
 * inside the firstMs..lastMs range, so every parsed date can be formatted back with four-digit
 * years.
 */
#include "core/api/ISODate.h"

#include <QDate>

#include <cstdio>
#include <type_traits>

namespace ISO {

namespace {

constexpr qint64 msPerDay = 86400000;
constexpr qint64 unixEpochJulianDay = 2440588;
// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59.999Z in the proleptic Gregorian calendar.
constexpr qint64 firstMs = (1721426 - unixEpochJulianDay) * msPerDay;
// Julian day 5373485 is the day after the last allowed one, so its first millisecond minus one is
// the last instant.
constexpr qint64 lastMs = (5373485 - unixEpochJulianDay) * msPerDay - 1;

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    // Rounds toward negative infinity: floorDiv(-1, 86400000) gives q = 0 and remainder -1 with
    // differing signs, so -1, placing one millisecond before 1970 on the previous day.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Formats a UTC instant by hand: this runs for every date of a cache write.
QString format(const QDateTime &date, bool milliseconds)
{
    // An invalid date is written as distantPast.
    const qint64 ms = date.isValid() ? date.toMSecsSinceEpoch() : firstMs;
    const qint64 days = floorDiv(ms, msPerDay);
    // Always within 0..86399999 thanks to the floored division.
    const qint64 msOfDay = ms - days * msPerDay;
    const QDate day = QDate::fromJulianDay(days + unixEpochJulianDay);
    const int secondOfDay = int(msOfDay / 1000);
    char buffer[64];
    int length;
    if (milliseconds) {
        length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", day.year(), day.month(),
                               day.day(), secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60,
                               int(msOfDay % 1000));
    } else {
        length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", day.year(), day.month(),
                               day.day(), secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    }
    // snprintf returns the length it wanted or a negative value; clamping keeps the copy inside
    // the buffer.
    return QString::fromLatin1(buffer, qBound(0, length, int(sizeof buffer) - 1));
}


// Hand-written: dates are the hottest part of decoding a snapshot, and the
// accepted form is narrow enough that a general parser buys nothing.
template <class Text> std::optional<QDateTime> parseUnits(Text text)
{
    const qsizetype size = qsizetype(text.size());
    // Twenty characters is the shortest accepted form, yyyy-MM-ddTHH:mm:ssZ, so positions 0 to 19
    // can be read below without bounds checks.
    if (size < 20)
        return std::nullopt;
    // Bytes are widened unsigned, so a byte of 0x80 or above never equals an ASCII character.
    const auto at = [&](qsizetype i) -> char16_t {
        if constexpr (std::is_same_v<Text, std::string_view>)
            return char16_t(static_cast<unsigned char>(text[size_t(i)]));
        else
            return text[i].unicode();
    };
    const auto number = [&](qsizetype from, int digits, int &out) {
        int value = 0;
        for (int i = 0; i < digits; ++i) {
            const char16_t c = at(from + i);
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c - u'0');
        }
        out = value;
        return true;
    };
    int year, month, day, hour, minute, second;
    if (!number(0, 4, year) || at(4) != u'-' || !number(5, 2, month) || at(7) != u'-' || !number(8, 2, day)
        || at(10) != u'T' || !number(11, 2, hour) || at(13) != u':' || !number(14, 2, minute)
        || at(16) != u':' || !number(17, 2, second))
        return std::nullopt;
    // QDate::isValid rejects impossible days such as February 30; a leap second of 60 is refused.
    if (hour > 23 || minute > 59 || second > 59 || !QDate::isValid(year, month, day))
        return std::nullopt;

    qsizetype pos = 19;
    int fraction = 0;
    if (at(pos) == u'.') {
        ++pos;
        const qsizetype first = pos;
        int scale = 100;
        while (pos < size && at(pos) >= u'0' && at(pos) <= u'9') {
            // Weights 100, 10, 1 then 0: '.1239' gives 123 ms, so extra digits are read but
            // truncated, not rounded.
            fraction += (at(pos) - u'0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == first)
            return std::nullopt;
    }
    // A text ending after the fraction has no zone and is refused.
    if (pos >= size)
        return std::nullopt;

    int offsetSeconds = 0;
    const char16_t zone = at(pos);
    if (zone == u'Z') {
        if (pos + 1 != size)
            return std::nullopt;
    } else if (zone == u'+' || zone == u'-') {
        int offsetHours, offsetMinutes;
        // The offset must be exactly six characters ending the text, as in '+02:00'.
        if (pos + 6 != size || !number(pos + 1, 2, offsetHours) || at(pos + 3) != u':'
            || !number(pos + 4, 2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        // Subtracted below: 12:00+02:00 gives offsetSeconds 7200 and so 10:00Z.
        offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60) * (zone == u'-' ? -1 : 1);
    } else {
        return std::nullopt;
    }

    const qint64 days = QDate(year, month, day).toJulianDay() - unixEpochJulianDay;
    const qint64 ms = (days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds) * 1000 + fraction;
    // Checked after the offset is applied: 0001-01-01T00:30:00+01:00 falls before firstMs and is
    // refused.
    if (ms < firstMs || ms > lastMs)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

} // namespace

std::optional<QDateTime> parse(QStringView text)
{
    return parseUnits(text);
}

std::optional<QDateTime> parse(std::string_view utf8)
{
    return parseUnits(utf8);
}

QString string(const QDateTime &date)
{
    return format(date, true);
}

QString wholeSeconds(const QDateTime &date)
{
    return format(date, false);
}

QDateTime distantPast()
{
    return QDateTime::fromMSecsSinceEpoch(firstMs, Qt::UTC);
}

} // namespace ISO
