// Slugs, fuzzy scores and version comparison take any text.
#include "core/logic/Fuzzy.h"
#include "core/logic/Graphemes.h"
#include "core/logic/Slug.h"
#include "core/logic/Version.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString slug = Slug::make(text);
    if (slug.isEmpty() || slug.startsWith(u'-') || Graphemes::split(slug).size() > 40)
        abort();
    if (Slug::unique(text, {slug}) == slug)
        abort();

    // The first line is the query (or the older version), the rest the text.
    const qsizetype cut = text.indexOf(u'\n');
    const QString first = cut < 0 ? text : text.left(cut);
    const QString rest = cut < 0 ? QString() : text.mid(cut + 1);
    (void)Fuzzy::score(first, rest);
    if (Version::isNewer(first, rest) && Version::isNewer(rest, first))
        abort();
    return 0;
}
