// The release feed as the updater reads it. Whatever the feed says, a newer
// release is offered only with a version newer than ours and a web page to
// open; anything else is reported, never offered.
#include "app/services/DesktopServices.h"
#include "app/services/Updater.h"
#include "core/logic/Version.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &current : {QStringLiteral("2.0"), QStringLiteral("2.0.1-beta"), QString()}) {
        const Updater::Result result = Updater::evaluate(200, body, current);
        switch (result.kind) {
        case Updater::Result::Kind::available: {
            if (!Version::isNewer(result.version, current))
                abort();
            if (!DesktopServices::isWebAddress(result.downloadUrl))
                abort();
            // The page the browser is handed is the page that was checked.
            const QUrl handed(QString::fromUtf8(result.downloadUrl.toEncoded()), QUrl::StrictMode);
            if (!DesktopServices::isWebAddress(handed) || handed.host() != result.downloadUrl.host())
                abort();
            break;
        }
        case Updater::Result::Kind::upToDate:
            break;
        case Updater::Result::Kind::failed:
            if (result.message.isEmpty())
                abort();
            break;
        }
    }
    return 0;
}
