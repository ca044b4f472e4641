// The fast readers against the tree readers on the same bytes: the first byte
// picks the reader, the rest is the document. Both must fail, or both must
// give equal values.
#include "support/DecodeBothWays.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const auto reader = DecodeBothWays::Reader(data[0] % DecodeBothWays::readerCount);
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const DecodeBothWays::Outcome outcome = DecodeBothWays::run(reader, bytes);
    if (!outcome.agree()) {
        std::fprintf(stderr, "fast: %s\ntree: %s\nequal: %d\n", qPrintable(outcome.fastError.value_or("accepted")),
                     qPrintable(outcome.treeError.value_or("accepted")), int(outcome.equal));
        abort();
    }
    return 0;
}
