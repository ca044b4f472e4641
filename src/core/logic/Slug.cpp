/*
 * Lowercases text and splits it into grapheme clusters, keeping letters and numbers and turning
 * each run of anything else into one hyphen, then cuts the result to maxLength clusters; unique
 * adds a number until the slug is not taken.
 */
#include "core/logic/Slug.h"

#include "core/logic/Graphemes.h"

#include <unicode/uchar.h>

namespace {

bool isLetterOrNumber(QStringView cluster)
{
    // Only the cluster's first code point is tested, so a letter with combining marks counts as a
    // letter.
    const UChar32 c = UChar32(Graphemes::firstCodePoint(cluster));
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC)
        || u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

} // namespace

namespace Slug {

QString make(const QString &text)
{
    const QString lowered = text.toLower();
    const QList<QStringView> clusters = Graphemes::split(lowered);

    // Kept clusters, with one hyphen for each run of anything else, none at the ends.
    QList<QStringView> kept;
    kept.reserve(clusters.size());
    bool pendingHyphen = false;
    for (QStringView cluster : clusters) {
        if (isLetterOrNumber(cluster)) {
            // A hyphen goes in only before a kept cluster and never first, so "  Hello, World!"
            // gives "hello-world".
            if (pendingHyphen && !kept.isEmpty())
                kept.append(u"-");
            pendingHyphen = false;
            kept.append(cluster);
        } else {
            pendingHyphen = true;
        }
    }
    if (kept.isEmpty())
        return QStringLiteral("meeting");

    // A cut right after a hyphen would leave it at the end.
    qsizetype n = std::min(kept.size(), maxLength);
    // Kept never holds two hyphens in a row, so one step back removes the only trailing one.
    if (kept[n - 1] == u"-")
        --n;
    QString slug;
    for (qsizetype i = 0; i < n; ++i)
        slug += kept[i];
    return slug;
}

QString unique(const QString &text, const QSet<QString> &existing)
{
    const QString base = make(text);
    if (!existing.contains(base))
        return base;
    // With "meeting" and "meeting-2" taken, this returns "meeting-3".
    for (qint64 n = 2;; ++n) {
        const QString candidate = base + QLatin1Char('-') + QString::number(n);
        if (!existing.contains(candidate))
            return candidate;
    }
}

} // namespace Slug
