// The change-tracker file: any content reads as some tracker, and a tracker
// written back reads back equal.
#include "core/logic/ChangeTracker.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ChangeTracker tracker = ChangeTracker::fromFileJson(bytes);
    if (!(ChangeTracker::fromFileJson(tracker.toFileJson()) == tracker))
        abort();
    return 0;
}
