// Host-settings documents are read tolerantly: only a non-object may fail,
// whatever is read encodes to a document that reads back the same, and an
// edit changes only what it edits.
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

    // An unrelated edit leaves every other key as it arrived; removing the
    // first event type leaves the rest readable as they were.
    HostSettings edited = settings;
    edited.minNoticeMinutes = settings.minNoticeMinutes == 7 ? 8 : 7;
    QJsonObject expected = *settings.source();
    expected.insert(QStringLiteral("minNoticeMinutes"), edited.minNoticeMinutes);
    if (edited.toJson() != expected)
        abort();
    if (!edited.eventTypes.isEmpty())
        edited.eventTypes.removeFirst();
    try {
        if (JSON::decode<HostSettings>(JSON::encode(edited.toJson())).fieldsToJson() != edited.fieldsToJson())
            abort();
    } catch (const JSON::DecodingError &) {
        abort();
    }
    return 0;
}
