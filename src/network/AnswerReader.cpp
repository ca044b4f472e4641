/*
 * Parses an HTTP/1.1 answer as its bytes arrive, as a state machine. feed trims the input to the
 * size limit and dispatches on the current step to readHead, readLine or readBody, each of which
 * consumes bytes from the front of the view. When the head is whole, headRead picks how the body
 * ends: a stated length, chunks, the peer closing, or no body at all. Interim 1xx heads are
 * dropped and head reading starts again. Partial heads and lines carry across calls, and every
 * failure throws TransportError.
 */
#include "network/AnswerReader.h"

#include <QObject>

#include <algorithm>

namespace {

[[noreturn]] void unreadable()
{
    throw TransportError(QObject::tr("The server sent an answer that could not be read."));
}

[[noreturn]] void tooLarge()
{
    throw TransportError(QObject::tr("The server sent an answer that was too large."));
}

// Returns the value of the first header whose name matches case-insensitively, or an empty array
// when none does.
QByteArray header(const HTTPResponse &response, const QByteArray &name)
{
    for (const auto &[key, value] : response.headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

} // namespace

bool AnswerReader::feed(QByteArrayView bytes)
{
    if (m_step == Step::done)
        return true;
    if (m_taken > limit)
        tooLarge();
    // One byte past the limit is enough to refuse the answer.
    bytes = bytes.first(std::min(bytes.size(), limit + 1 - m_taken));
    // A step may change partway through a buffer, so the loop keeps dispatching until the view is
    // empty or the answer is done; bytes left after done are ignored.
    while (!bytes.isEmpty() && m_step != Step::done) {
        const qsizetype before = bytes.size();
        switch (m_step) {
        case Step::head:
            readHead(bytes);
            break;
        case Step::chunkSize:
            if (readLine(bytes))
                chunkSizeRead();
            break;
        case Step::chunkEnd:
        case Step::trailer:
            if (readLine(bytes)) {
                // Only a bare CRLF counts as empty. After chunk data it is required. In the
                // trailer it ends the answer, and any other trailer lines are dropped.
                const bool empty = m_line == "\r\n";
                m_line.clear();
                if (m_step == Step::chunkEnd) {
                    if (!empty)
                        unreadable();
                    m_step = Step::chunkSize;
                } else if (empty) {
                    m_step = Step::done;
                }
            }
            break;
        default:
            readBody(bytes);
        }
        // With 65,530 bytes already taken, a 100-byte read was cut to 7 bytes; consuming all of
        // them makes m_taken 65,537, and the check below throws.
        m_taken += before - bytes.size();
    }
    if (m_taken > limit)
        tooLarge();
    return m_step == Step::done;
}

bool AnswerReader::close()
{
    // Only an answer without a stated length is completed by the peer closing; a close in the
    // middle of a chunk or a counted body leaves it incomplete.
    if (m_step == Step::untilClosed)
        m_step = Step::done;
    return m_step == Step::done;
}

void AnswerReader::readHead(QByteArrayView &bytes)
{
    const qsizetype before = m_head.size();
    m_head += bytes;
    // Only where the new bytes can complete the blank line.
    const qsizetype end = m_head.indexOf("\r\n\r\n", std::max<qsizetype>(0, before - 3));
    if (end < 0) {
        bytes = {};
        return;
    }
    m_head.truncate(end);
    // Converts the terminator's end in m_head back to an offset in the new bytes: with 10 bytes
    // held before and the terminator at 8, the body starts at new byte 2.
    bytes = bytes.sliced(end + 4 - before);
    headRead();
}

void AnswerReader::headRead()
{
    const QList<QByteArray> lines = std::exchange(m_head, {}).split('\n');
    const QByteArray statusLine = lines.first().trimmed();
    // "HTTP/1.1 200 OK"
    if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine.at(8) != ' ')
        unreadable();
    bool ok = false;
    const int status = statusLine.mid(9, 3).toInt(&ok);
    if (!ok || status < 100)
        unreadable();
    QList<QPair<QByteArray, QByteArray>> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // A header line without a colon, or with an empty name, makes the whole answer unreadable.
        if (colon <= 0)
            unreadable();
        headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // An interim answer (100 Continue) precedes the real one.
    if (status < 200 && status != 101)
        return;

    m_response.status = status;
    m_response.headers = std::move(headers);
    if (status == 204 || status == 304) {
        m_step = Step::done;
        return;
    }
    if (header(m_response, "Transfer-Encoding").toLower().contains("chunked")) {
        m_step = Step::chunkSize;
        return;
    }
    const QByteArray length = header(m_response, "Content-Length");
    if (length.isEmpty()) {
        m_step = Step::untilClosed;
        return;
    }
    const qlonglong size = length.toLongLong(&ok);
    if (!ok || size < 0)
        unreadable();
    if (size > limit)
        tooLarge();
    m_remaining = size;
    m_step = size == 0 ? Step::done : Step::length;
}

void AnswerReader::readBody(QByteArrayView &bytes)
{
    if (m_step == Step::untilClosed) {
        m_response.body += bytes;
        bytes = {};
        return;
    }
    const qsizetype taken = qsizetype(std::min<qint64>(m_remaining, bytes.size()));
    m_response.body += bytes.first(taken);
    bytes = bytes.sliced(taken);
    m_remaining -= taken;
    if (m_remaining == 0)
        m_step = m_step == Step::length ? Step::done : Step::chunkEnd;
}

bool AnswerReader::readLine(QByteArrayView &bytes)
{
    for (;;) {
        const qsizetype newline = bytes.indexOf('\n');
        if (newline < 0) {
            m_line += bytes;
            bytes = {};
            return false;
        }
        m_line += bytes.first(newline + 1);
        bytes = bytes.sliced(newline + 1);
        // A lone LF does not end the line: it stays in m_line, and reading continues to the next
        // LF.
        if (m_line.endsWith("\r\n"))
            return true;
    }
}

void AnswerReader::chunkSizeRead()
{
    QByteArray sizeText = std::exchange(m_line, {});
    sizeText.chop(2);
    if (const qsizetype extension = sizeText.indexOf(';'); extension >= 0)
        sizeText.truncate(extension);
    bool ok = false;
    const qlonglong size = sizeText.trimmed().toLongLong(&ok, 16);
    if (!ok || size < 0)
        unreadable();
    // Refused before anything is added to a size the server chose.
    if (size > limit)
        tooLarge();
    m_remaining = size;
    m_step = size == 0 ? Step::trailer : Step::chunkData;
}
