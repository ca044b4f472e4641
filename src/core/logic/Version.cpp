/*
 * Compares dotted version texts numerically. Each dot-separated part is parsed by partValue into a
 * 64-bit integer, and isNewer compares the two lists part by part, treating missing parts as 0.
 */
#include "core/logic/Version.h"

#include <QStringList>

#include <limits>

namespace {

// An optional sign and then only ASCII digits. A bare sign, any other character or a value outside
// 64 bits gives 0.
qint64 partValue(QStringView part)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < part.size() && (part[i] == u'+' || part[i] == u'-')) {
        negative = part[i] == u'-';
        ++i;
    }
    if (i == part.size())
        return 0;
    // Accumulate as a negative number so that the 64-bit minimum fits.
    qint64 value = 0;
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    for (; i < part.size(); ++i) {
        const char16_t c = part[i].unicode();
        if (c < u'0' || c > u'9')
            return 0;
        const int digit = c - u'0';
        // Rejects the step when value * 10 - digit would fall below the minimum, checked before
        // multiplying so nothing overflows.
        if (value < (min + digit) / 10)
            return 0;
        value = value * 10 - digit;
    }
    if (!negative) {
        // "9223372036854775808" fits only as a negative number, so without a minus sign it counts
        // as 0.
        if (value == min)
            return 0;
        return -value;
    }
    return value;
}

QList<qint64> parts(const QString &text)
{
    QList<qint64> values;
    // Empty parts are dropped, so "1..2" reads as [1, 2] and "" as an empty list.
    for (QStringView part : QStringView(text).split(u'.', Qt::SkipEmptyParts))
        values.append(partValue(part));
    return values;
}

} // namespace

namespace Version {

bool isNewer(const QString &version, const QString &other)
{
    const QList<qint64> a = parts(version);
    const QList<qint64> b = parts(other);
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x > y;
    }
    // Equal after padding, as with "2.0" against "2", is not newer.
    return false;
}

} // namespace Version
