#pragma once

#include "core/api/HTTPTransport.h"

#include <QByteArray>
#include <QByteArrayView>

// Reads one HTTP/1.1 answer as its bytes arrive, looking at each byte once.
// An answer that needs more than `limit` bytes is refused as soon as that is
// known, so a server cannot make the reader hold or parse more than that.
class AnswerReader {
public:
    // Sign-in answers are well under 1 KiB.
    static constexpr qsizetype limit = 64 * 1024;

    // Takes the next bytes; true once the answer is complete (bytes after it
    // are ignored). Throws TransportError for an answer that cannot be read
    // or is larger than `limit`.
    bool feed(QByteArrayView bytes);
    // The peer ended the connection, which ends an answer without a length.
    // True once the answer is complete.
    bool close();

    bool complete() const { return m_step == Step::done; }
    // Meaningful once complete.
    const HTTPResponse &response() const { return m_response; }

private:
    enum class Step { head, length, chunkSize, chunkData, chunkEnd, trailer, untilClosed, done };

    // Each takes what it needs from the front of `bytes`.
    void readHead(QByteArrayView &bytes);
    void headRead();
    void readBody(QByteArrayView &bytes);
    // Collects `m_line` up to and with its CRLF; true once it is whole.
    bool readLine(QByteArrayView &bytes);
    void chunkSizeRead();

    Step m_step = Step::head;
    // Bytes taken so far, interim answers included.
    qsizetype m_taken = 0;
    QByteArray m_head;
    QByteArray m_line;
    // What is left of the body or of the current chunk.
    qint64 m_remaining = 0;
    HTTPResponse m_response;
};
