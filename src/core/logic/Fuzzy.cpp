#include "Fuzzy.h"

#include "Graphemes.h"

#include <unicode/uchar.h>

namespace Fuzzy {

std::optional<qint64> score(const QString &query, const QString &text)
{
    const QString loweredQuery = query.toLower();
    QList<QStringView> q = Graphemes::split(loweredQuery);
    q.removeIf([](QStringView c) { return u_isUWhiteSpace(UChar32(Graphemes::firstCodePoint(c))); });
    if (q.isEmpty())
        return 0;

    const QString loweredText = text.toLower();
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
