// Host-settings documents are read tolerantly: only a non-object may fail,
// and whatever is read encodes to a document that reads back the same.
#include "core/models/HostSettings.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    HostSettings settings;
    try {
        settings = JSON::decode<HostSettings>(bytes);
    } catch (const JSON::DecodingError &) {
        return 0;
    }
    try {
        if (!(JSON::decode<HostSettings>(JSON::encode(settings.toJson())) == settings))
            abort();
    } catch (const JSON::DecodingError &) {
        abort();
    }
    return 0;
}
