/*
 * Splits text into grapheme clusters, each a view into the caller's text. Text wholly below U+0300
 * is split by hand, one unit per cluster except CR LF. Other text goes to a per-thread ICU
 * character break iterator. When that iterator or its UText cannot be had, the text is split by
 * code points instead.
 */
#include "core/logic/Graphemes.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace {

// Below U+0300 nothing extends a cluster; only CR LF joins two code units.
bool isSimple(QStringView text)
{
    for (QChar c : text) {
        // A single unit at or above U+0300 sends the whole text to ICU.
        if (c.unicode() >= 0x300)
            return false;
    }
    return true;
}

icu::BreakIterator *characterIterator()
{
    // A break iterator is not thread-safe; each thread keeps its own.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            it.reset();
        return it;
    }();
    return iterator.get();
}

} // namespace

namespace Graphemes {

QList<QStringView> split(QStringView text)
{
    QList<QStringView> clusters;
    clusters.reserve(text.size());
    if (isSimple(text)) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            // CR followed by LF forms one cluster; a lone CR or LF stands alone.
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                clusters.append(text.mid(i, 2));
                ++i;
            } else {
                clusters.append(text.mid(i, 1));
            }
        }
        return clusters;
    }

    icu::BreakIterator *it = characterIterator();
    UErrorCode status = U_ZERO_ERROR;
    // The UText reads the view's UTF-16 in place rather than a copy, and it is closed on both
    // paths below.
    UText *ut = utext_openUChars(nullptr, reinterpret_cast<const UChar *>(text.utf16()), text.size(), &status);
    if (!it || U_FAILURE(status)) {
        utext_close(ut);
        // Without ICU's rules fall back to code points; never lose text.
        for (qsizetype i = 0; i < text.size();) {
            // A high surrogate followed by a low one is taken as one code point; an unpaired
            // surrogate stands alone.
            const qsizetype n = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
            clusters.append(text.mid(i, n));
            i += n;
        }
        return clusters;
    }
    it->setText(ut, status);
    // Each pair of consecutive boundaries, from first() through next() until DONE, gives one
    // cluster; the offsets are UTF-16 indices into text.
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next())
        clusters.append(text.mid(start, end - start));
    utext_close(ut);
    return clusters;
}

char32_t firstCodePoint(QStringView cluster)
{
    // An empty cluster gives 0.
    if (cluster.isEmpty())
        return 0;
    if (cluster.size() >= 2 && cluster[0].isHighSurrogate() && cluster[1].isLowSurrogate())
        return QChar::surrogateToUcs4(cluster[0], cluster[1]);
    return cluster[0].unicode();
}

} // namespace Graphemes
