/*
 * Answers requests from per-key reply queues, logging each one. send() records the request, then
 * takes its reply from the first matching queue, else from a kept document, else the fallback.
 * Held replies share a Gate with release(): send() awaits the gate's timer, and release() starts
 * it with a zero timeout so the waiting request resumes on the event loop. A delayed reply gets a
 * private gate started for its delay. A successful PUT overwrites every matching kept document, so
 * later GETs return what was written.
 */
#include "support/ScriptedTransport.h"

#include "core/api/APIError.h"

#include <QTimer>

#include <QCoro/QCoroTimer>

#include <limits>

// Shared by hold() and the send() that draws the held reply; `open` makes a repeated release do
// nothing, and `wake` is the single-shot timer send() awaits.
struct ScriptedTransport::Gate {
    bool open = false;
    QTimer wake;
};

QByteArray ScriptedTransport::Entry::header(const QByteArray &name) const
{
    // Header names compare without case; the first match wins, and an empty array stands for no
    // such header.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

ScriptedTransport::ScriptedTransport() { m_clock.start(); }

QString ScriptedTransport::key(const QByteArray &method, const QString &path)
{
    // E.g. "GET" and "sync/me" give "GET sync/me"; take() splits a key at its first space to get
    // both parts back.
    return QString::fromLatin1(method) + QLatin1Char(' ') + path;
}

void ScriptedTransport::enqueue(const QByteArray &method, const QString &path, Reply reply)
{
    m_queues[key(method, path)].push_back(Queued{std::move(reply), 0});
}

void ScriptedTransport::respond(const QByteArray &method, const QString &path, int status, const QByteArray &body)
{
    enqueue(method, path, Reply::json(status, body));
}

void ScriptedTransport::respondAlways(const QByteArray &method, const QString &path, int status, const QByteArray &body)
{
    Reply reply = Reply::json(status, body);
    reply.repeat = true;
    enqueue(method, path, std::move(reply));
}

void ScriptedTransport::fail(const QByteArray &method, const QString &path) { enqueue(method, path, Reply::failure()); }

namespace {
ScriptedTransport::Reply echoing()
{
    // Status 200 with no body of its own; send() answers with the request's body because `echo` is
    // set.
    ScriptedTransport::Reply reply = ScriptedTransport::Reply::json(200);
    reply.echo = true;
    return reply;
}
} // namespace

void ScriptedTransport::echoAlways(const QByteArray &method, const QString &path)
{
    Reply reply = echoing();
    reply.repeat = true;
    enqueue(method, path, std::move(reply));
}

void ScriptedTransport::keepDocument(const QString &path, const QByteArray &document) { m_kept.insert(path, document); }

std::optional<QByteArray> ScriptedTransport::keptDocument(const QString &path) const
{
    const auto it = m_kept.constFind(path);
    return it == m_kept.cend() ? std::nullopt : std::optional<QByteArray>(*it);
}

int ScriptedTransport::hold(const QByteArray &method, const QString &path, Reply reply)
{
    // Ids start at 1 and only grow, since a holdId of 0 means not held.
    const int id = m_nextHold++;
    auto gate = std::make_shared<Gate>();
    gate->wake.setSingleShot(true);
    m_gates.insert(id, gate);
    m_queues[key(method, path)].push_back(Queued{std::move(reply), id});
    return id;
}

void ScriptedTransport::release(int id)
{
    // Unknown ids and gates already opened are ignored, so releaseAll() may run any number of
    // times.
    const auto gate = m_gates.value(id);
    if (!gate || gate->open)
        return;
    gate->open = true;
    // The zero timeout wakes a send() already waiting on this gate; a send() that reaches the gate
    // later finds it open and does not wait.
    gate->wake.start(0);
}

void ScriptedTransport::releaseAll()
{
    for (auto it = m_gates.cbegin(); it != m_gates.cend(); ++it)
        release(it.key());
}

QList<ScriptedTransport::Entry> ScriptedTransport::requests(const QByteArray &method, const QString &path) const
{
    QList<Entry> found;
    for (const Entry &entry : m_log) {
        // Matches as send() does: "sync/me" finds a logged "api/v1/sync/me".
        if (entry.method == method && (entry.path == path || entry.path.endsWith(QLatin1Char('/') + path)))
            found.append(entry);
    }
    return found;
}

int ScriptedTransport::inFlight(const QByteArray &method, const QString &path) const
{
    int n = 0;
    for (const Entry &entry : requests(method, path))
        n += entry.finishedAtMs < 0 ? 1 : 0;
    return n;
}

int ScriptedTransport::pendingReplies(const QByteArray &method, const QString &path) const
{
    const auto it = m_queues.constFind(key(method, path));
    // Looks up the exact key only; a repeat reply is never removed, so it keeps counting.
    return it == m_queues.cend() ? 0 : int(it->size());
}

std::optional<ScriptedTransport::Queued> ScriptedTransport::take(const QByteArray &method, const QString &urlPath)
{
    // Queues are tried in hash order, so when two keys both match a URL, such as "sync/me" and
    // "me", which one answers is not fixed; empty queues are skipped so a drained key hides no
    // other.
    for (auto it = m_queues.begin(); it != m_queues.end(); ++it) {
        const QString &k = it.key();
        const qsizetype space = k.indexOf(QLatin1Char(' '));
        if (k.left(space) != QLatin1String(method))
            continue;
        const QString path = k.mid(space + 1);
        if (urlPath != path && !urlPath.endsWith(QLatin1Char('/') + path))
            continue;
        if (it->empty())
            continue;
        Queued queued = it->front();
        // A repeat reply is copied but left at the head, so replies queued behind it are never
        // reached.
        if (!queued.reply.repeat)
            it->pop_front();
        return queued;
    }
    return std::nullopt;
}

QCoro::Task<HTTPResponse> ScriptedTransport::send(HTTPRequest request, CancelToken cancel)
{
    cancel.check();
    QString path = request.url.path();
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);

    Entry entry;
    entry.method = request.method;
    entry.url = request.url;
    entry.path = path;
    entry.query = QUrlQuery(request.url);
    entry.headers = request.headers;
    entry.body = request.body;
    entry.sentAtMs = m_clock.elapsed();
    const int index = int(m_log.size());
    m_log.append(entry);
    ++m_inFlight;
    m_maxInFlight = std::max(m_maxInFlight, m_inFlight);
    Q_EMIT requestStarted(index);

    std::optional<Queued> queued = take(request.method, path);
    if (!queued) {
        // With nothing queued, the first kept document matching the path answers: a GET with its
        // content, a PUT with its own body; any other method falls through to the fallback.
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
            if (path != it.key() && !path.endsWith(QLatin1Char('/') + it.key()))
                continue;
            if (request.method == "GET")
                queued = Queued{Reply::json(200, *it), 0};
            else if (request.method == "PUT")
                queued = Queued{echoing(), 0};
            break;
        }
    }
    if (!queued) {
        m_unmatched.append(key(request.method, path));
        queued = Queued{m_fallback, 0};
    }

    // The entry is found again by its index because later requests append to m_log while this one
    // waits.
    auto finish = [this, index](bool cancelled) {
        m_log[index].finishedAtMs = m_clock.elapsed();
        m_log[index].cancelled = cancelled;
        --m_inFlight;
        Q_EMIT requestFinished(index);
    };

    // A held reply uses its shared gate; otherwise a delay gets a private gate whose timer already
    // runs for delayMs.
    std::shared_ptr<Gate> gate = queued->holdId ? m_gates.value(queued->holdId) : nullptr;
    if (!gate && queued->reply.delayMs > 0) {
        gate = std::make_shared<Gate>();
        gate->wake.setSingleShot(true);
        gate->wake.start(queued->reply.delayMs);
    }
    if (gate && !gate->open) {
        QTimer *wake = &gate->wake;
        // Cancelling fires the timer at once, so a waiting request wakes and takes the cancelled
        // branch below.
        QObject::connect(cancel.notifier(), &CancelNotifier::cancelled, wake, [wake] { wake->start(0); });
        if (!cancel.isCancelled()) {
            // Awaiting a timer needs it running: a held reply waits "forever" until release().
            if (!wake->isActive())
                wake->start(std::numeric_limits<int>::max());
            co_await *wake;
        }
    }
    // Checked after the wait, so a cancel during a hold or delay ends in CancelledError with the
    // entry marked cancelled.
    if (cancel.isCancelled()) {
        finish(true);
        throw CancelledError();
    }
    finish(false);
    // finish() runs before a scripted failure throws, so the request no longer counts as in
    // flight.
    if (queued->reply.transportFailure)
        throw TransportError(QStringLiteral("scripted transport failure"));
    HTTPResponse response;
    response.status = queued->reply.status;
    response.body = queued->reply.echo ? request.body.value_or(QByteArray()) : queued->reply.body;
    response.headers = queued->reply.headers;
    // A write the service took is what it keeps from then on.
    if (request.method == "PUT" && response.status / 100 == 2) {
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
            if (path == it.key() || path.endsWith(QLatin1Char('/') + it.key()))
                *it = response.body;
        }
    }
    co_return response;
}
