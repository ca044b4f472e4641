// ISO 8601 date texts: any text parses or not; a parsed date written back
// reads back as the same instant.
#include "core/api/ISODate.h"
#include "core/api/JSON.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QDateTime> date = ISO::parse(text);
    if (!date)
        return 0;
    const std::optional<QDateTime> again = ISO::parse(ISO::string(*date));
    if (!again || *again != *date)
        abort();
    (void)ISO::wholeSeconds(*date);
    return 0;
}
