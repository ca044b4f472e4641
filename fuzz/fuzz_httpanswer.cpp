// The sign-in exchange's own reader of a server's answer: any bytes give an
// answer, none yet, or TransportError; an answer's body lies within what came.
#include "network/BareExchange.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray received(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const bool closed : {false, true}) {
        try {
            const std::optional<HTTPResponse> answer = BareExchange::parse(received, closed);
            if (answer && (answer->status < 100 || answer->status > 999 || answer->body.size() > received.size()))
                abort();
        } catch (const TransportError &) {
        }
    }
    return 0;
}
