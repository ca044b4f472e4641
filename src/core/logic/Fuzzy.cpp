#include "core/logic/Fuzzy.h"

#include "core/logic/Graphemes.h"

#include <QVarLengthArray>

#include <unicode/uchar.h>

namespace {

bool isPlainAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80 || c == u'\r')
            return false;
    }
    return true;
}

char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

bool asciiSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// ASCII without CR: every code unit is one character and lower-casing is one
// to one, so the palette's usual titles skip the allocations of the general path.
std::optional<qint64> asciiScore(QStringView query, QStringView text)
{
    QVarLengthArray<char16_t, 64> q;
    for (QChar c : query) {
        if (!asciiSpace(c.unicode()))
            q.append(asciiLower(c.unicode()));
    }
    if (q.isEmpty())
        return 0;

    qint64 points = 0;
    qsizetype i = 0;
    qsizetype previous = -2;
    for (qsizetype p = 0; p < text.size() && i < q.size(); ++p) {
        if (asciiLower(text[p].unicode()) != q[i])
            continue;
        points += 1;
        if (previous == p - 1)
            points += 3;
        if (p == 0 || text[p - 1] == u' ' || text[p - 1] == u'-')
            points += 5;
        previous = p;
        ++i;
    }
    if (i < q.size())
        return std::nullopt;
    return points * 10 - text.size();
}

} // namespace

namespace Fuzzy {

std::optional<qint64> score(const QString &query, const QString &text)
{
    if (isPlainAscii(query) && isPlainAscii(text))
        return asciiScore(query, text);

    // Canonically equal texts must match whichever way they were composed.
    const QString loweredQuery = query.toLower().normalized(QString::NormalizationForm_C);
    QList<QStringView> q = Graphemes::split(loweredQuery);
    q.removeIf([](QStringView c) { return u_isUWhiteSpace(UChar32(Graphemes::firstCodePoint(c))); });
    if (q.isEmpty())
        return 0;

    const QString loweredText = text.toLower().normalized(QString::NormalizationForm_C);
    const QList<QStringView> t = Graphemes::split(loweredText);

    qint64 points = 0;
    qsizetype i = 0;
    qsizetype previous = -2;
    for (qsizetype p = 0; p < t.size() && i < q.size(); ++p) {
        if (t[p] != q[i])
            continue;
        points += 1;
        if (previous == p - 1)
            points += 3;
        if (p == 0 || t[p - 1] == u" " || t[p - 1] == u"-")
            points += 5;
        previous = p;
        ++i;
    }
    if (i < q.size())
        return std::nullopt;
    return points * 10 - t.size();
}

} // namespace Fuzzy
