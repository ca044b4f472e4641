// SlotList documents from the service: decoding must fail cleanly or give a
// value that encodes and decodes to the same document.
#include "core/models/SlotList.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray encoded;
    try {
        encoded = JSON::encode(JSON::decode<SlotList>(bytes).toJson());
    } catch (const JSON::DecodingError &) {
        return 0;
    }
    try {
        if (JSON::encode(JSON::decode<SlotList>(encoded).toJson()) != encoded)
            abort();
    } catch (const JSON::DecodingError &) {
        abort(); // what we wrote ourselves must read back
    }
    return 0;
}
