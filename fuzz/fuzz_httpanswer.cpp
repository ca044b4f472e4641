// The sign-in exchange's own reader of a server's answer: any bytes give an
// answer, none yet, or TransportError; an answer's body lies within what came
// and within the limit; bytes taken one at a time read as they do at once.
#include "network/AnswerReader.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// The answer, none (incomplete), or the refusal's text.
struct Outcome {
    std::optional<HTTPResponse> answer;
    QString refused;
};

Outcome read(QByteArrayView received, qsizetype piece, bool closed)
{
    Outcome outcome;
    AnswerReader reader;
    try {
        bool complete = false;
        for (qsizetype at = 0; at < received.size() && !complete; at += piece)
            complete = reader.feed(received.sliced(at, std::min(piece, received.size() - at)));
        if (complete || (closed && reader.close()))
            outcome.answer = reader.response();
    } catch (const TransportError &error) {
        outcome.refused = error.reason();
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView received(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const bool closed : {false, true}) {
        const Outcome whole = read(received, std::max<qsizetype>(received.size(), 1), closed);
        if (whole.answer
            && (whole.answer->status < 100 || whole.answer->status > 999 || whole.answer->body.size() > received.size()
                || whole.answer->body.size() > AnswerReader::limit))
            abort();
        const Outcome split = read(received, 1, closed);
        if (split.refused != whole.refused || split.answer.has_value() != whole.answer.has_value())
            abort();
        if (split.answer
            && (split.answer->status != whole.answer->status || split.answer->headers != whole.answer->headers
                || split.answer->body != whole.answer->body))
            abort();
    }
    return 0;
}
