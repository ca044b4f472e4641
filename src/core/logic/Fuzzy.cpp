#include "core/logic/Fuzzy.h"

#include "core/logic/Graphemes.h"

#include <QVarLengthArray>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <array>

namespace {

// Code units that are a whole character on their own, whatever surrounds
// them, and whose lower case is one such unit too: a text made only of them
// splits into one grapheme per unit and is its own NFC after lower-casing, so
// scoring it unit by unit gives what the general path gives. Checked against
// the Unicode data once, over the ranges titles are written in: below U+0300
// (Latin, IPA, spacing modifiers) and general punctuation (dashes, quotes,
// ellipsis).
class SimpleUnits {
public:
    SimpleUnits()
    {
        m_lower.fill(0);
        for (char16_t c = 0; c < 0x300; ++c)
            consider(c);
        for (char16_t c = 0x2010; c <= 0x205E; ++c)
            consider(c);
    }

    // The unit's lower case, or 0 when it needs the general path.
    char16_t lower(char16_t c) const
    {
        const size_t slot = slotOf(c);
        return slot < m_lower.size() ? m_lower[slot] : 0;
    }

private:
    static constexpr size_t punctuation = 0x300;

    static size_t slotOf(char16_t c)
    {
        if (c < 0x300)
            return c;
        if (c >= 0x2010 && c <= 0x205E)
            return punctuation + (c - 0x2010);
        return size_t(-1);
    }

    static bool standsAlone(char16_t c)
    {
        // CR joins a following LF into one grapheme.
        if (c == u'\r')
            return false;
        const auto gcb = u_getIntPropertyValue(UChar32(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
        if (gcb != U_GCB_OTHER && gcb != U_GCB_CONTROL && gcb != U_GCB_LF)
            return false;
        // Nothing composes with it from before, and it is already in NFC.
        if (u_getCombiningClass(UChar32(c)) != 0)
            return false;
        const QString one(QChar{c});
        if (one.normalized(QString::NormalizationForm_C) != one)
            return false;
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2 *nfc = unorm2_getNFCInstance(&status);
        return U_SUCCESS(status) && unorm2_hasBoundaryBefore(nfc, UChar32(c));
    }

    void consider(char16_t c)
    {
        if (!standsAlone(c))
            return;
        const QString lowered = QString(QChar{c}).toLower();
        if (lowered.size() != 1 || !standsAlone(lowered[0].unicode()))
            return;
        m_lower[slotOf(c)] = lowered[0].unicode();
    }

    std::array<char16_t, punctuation + (0x205E - 0x2010 + 1)> m_lower;
};

const SimpleUnits &simpleUnits()
{
    static const SimpleUnits units;
    return units;
}

// Lower-cases a text made only of simple units into `out`; false when any unit is not one.
template <qsizetype N> bool lowerSimple(QStringView text, QVarLengthArray<char16_t, N> &out)
{
    const SimpleUnits &units = simpleUnits();
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // U+0000 is its own lower case, but 0 marks the units that are not simple.
        const char16_t lowered = c == 0 ? char16_t(0) : units.lower(c);
        if (lowered == 0 && c != 0)
            return false;
        out[i] = lowered;
    }
    return true;
}

// One unit per character: no grapheme splitting, normalizing or allocation.
template <qsizetype Q, qsizetype T>
std::optional<qint64> simpleScore(QVarLengthArray<char16_t, Q> &q, const QVarLengthArray<char16_t, T> &t)
{
    q.removeIf([](char16_t c) { return u_isUWhiteSpace(UChar32(c)); });
    if (q.isEmpty())
        return 0;

    qint64 points = 0;
    qsizetype i = 0;
    qsizetype previous = -2;
    for (qsizetype p = 0; p < t.size() && i < q.size(); ++p) {
        if (t[p] != q[i])
            continue;
        points += 1;
        if (previous == p - 1)
            points += 3;
        if (p == 0 || t[p - 1] == u' ' || t[p - 1] == u'-')
            points += 5;
        previous = p;
        ++i;
    }
    if (i < q.size())
        return std::nullopt;
    return points * 10 - t.size();
}

} // namespace

namespace Fuzzy {

std::optional<qint64> score(const QString &query, const QString &text)
{
    QVarLengthArray<char16_t, 64> simpleQuery;
    QVarLengthArray<char16_t, 256> simpleText;
    if (lowerSimple(query, simpleQuery) && lowerSimple(text, simpleText))
        return simpleScore(simpleQuery, simpleText);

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
