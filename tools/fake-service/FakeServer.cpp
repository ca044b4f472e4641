/*
 * A local HTTP server that plays the booking service for the app: it serves DemoData's state, runs
 * a device sign-in with a browser approval page, and can inject faults on demand. handleRequest
 * handles every request. It applies the fault counters, records service requests, then lets route
 * dispatch by path to admin, device, approvalPage or sync, and write sends the resulting Answer as
 * raw HTTP. start must run first: it binds the listener and builds m_data with the real port in
 * its links. Tokens, pending device codes, fault counters, POST counts and the request log live in
 * the instance; the loopback-only /admin endpoints set and inspect them.
 */
#include "FakeServer.h"

#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QTimer>
#include <QUrlQuery>

namespace {

// An Answer holds a status, a body and a content type; the JSON is written compact.
FakeServer::Answer json(int status, const QJsonObject &object)
{
    return {status, QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json"};
}

// Every error body has the shape {"error": message}. The device flow puts codes such as
// "authorization_pending" in the message.
FakeServer::Answer error(int status, const QString &message) { return json(status, {{"error", message}}); }

FakeServer::Answer ok() { return json(200, {{"ok", true}}); }

// Each character comes from the system generator through bounded(size), so the alphabet must not
// be empty.
QString randomText(int length, const char *alphabet)
{
    const int size = int(qstrlen(alphabet));
    QString text;
    for (int i = 0; i < length; ++i)
        text += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(size)]);
    return text;
}

// Returns nullopt for unparsable bodies, including an empty one, and for JSON arrays or scalars.
std::optional<QJsonObject> bodyObject(const QHttpServerRequest &request)
{
    const QJsonDocument doc = QJsonDocument::fromJson(request.body());
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

// Any other status gets the generic phrase "Status", which keeps the status line well formed;
// clients act on the number.
QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Serves both the request log and the fault method filter, which admin stores in upper case; all
// other methods become "OTHER".
QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    default: return QStringLiteral("OTHER");
    }
}

QString htmlEscaped(const QString &text) { return text.toHtmlEscaped(); }

// Every zone the system's database names, links and "Etc/" names included
// (the zone list Qt offers holds only the tables' canonical names). A name
// reaches the zone files as a path, so only the names' own shape is let there.
bool knownZone(const QString &name)
{
    // Names such as "America/Sao_Paulo" or "Etc/GMT+5" fit this shape; anything with dots, spaces
    // or a leading slash does not.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z][A-Za-z0-9_+-]*(/[A-Za-z][A-Za-z0-9_+-]*)*$"));
    return QTimeZone::isTimeZoneIdAvailable(name.toUtf8())
           || (shape.match(name).hasMatch() && QTimeZone(name.toUtf8()).isValid());
}

// Tries the millisecond form first, then whole seconds; callers test isValid on the result to
// reject bad text.
QDateTime parseDate(const QString &text)
{
    QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::fromString(text, Qt::ISODate);
    return date.toUTC();
}

} // namespace

// The given token is accepted from the start; the device flow adds more tokens later.
FakeServer::FakeServer(QString token, bool autoApprove, Faults faults, QObject *parent)
    : QAbstractHttpServer(parent), m_autoApprove(autoApprove), m_faults(faults)
{
    m_tokens.insert(std::move(token));
}

// A port of 0 lets the system choose one. Returns 0 when listening fails; otherwise returns the
// bound port.
quint16 FakeServer::start(quint16 port)
{
    auto *server = new QTcpServer(this);
    if (!server->listen(QHostAddress::LocalHost, port)) {
        delete server;
        return 0;
    }
    bind(server);
    const quint16 chosen = server->serverPort();
    // The demo data is built after binding, so every link it holds carries the real port.
    m_base = QStringLiteral("http://127.0.0.1:%1").arg(chosen);
    m_data = DemoData::make(QDateTime::currentDateTimeUtc(), m_base);
    return chosen;
}

// Builds the whole response by hand; a 204 gets neither a body nor content headers.
void FakeServer::write(QTcpSocket *socket, const Answer &answer)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status) + "\r\n";
    if (answer.status != 204) {
        head += "Content-Type: " + answer.contentType + "\r\n";
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    }
    head += "Cache-Control: no-store\r\n\r\n";
    if (answer.status != 204)
        head += answer.body;
    // One write with no delay: a header sent apart from its body waits on the
    // client's delayed acknowledgement and skews every timing taken through us.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->write(head);
}

bool FakeServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString path = request.url().path();
    // Only /sync/ and /auth/ requests are faulted, logged, counted and delayed; admin and approval
    // pages are never affected.
    const bool service = path.startsWith(QLatin1String("/sync/")) || path.startsWith(QLatin1String("/auth/"));
    // An empty method filter lets faults hit any method.
    const bool hit = service && (m_faults.method.isEmpty() || m_faults.method == methodName(request.method()));
    const bool writes = request.method() == QHttpServerRequest::Method::Post
        || request.method() == QHttpServerRequest::Method::Put;

    // Aborting resets the connection before the request is recorded, so dropped requests are
    // neither logged nor counted.
    if (hit && m_faults.drop > 0) {
        --m_faults.drop;
        socket->abort();
        return true;
    }
    if (service)
        record(request);
    // Every service POST is counted, including ones later failed by injection; /admin/stats
    // reports these counts.
    if (service && request.method() == QHttpServerRequest::Method::Post) {
        ++m_posts[path];
        // The request arrived whole; the client only sees the connection end.
        if (m_faults.dropAfterPost > 0) {
            --m_faults.dropAfterPost;
            socket->disconnectFromHost();
            return true;
        }
    }

    Answer answer;
    // An injected status replaces routing entirely, so the request changes nothing.
    if (hit && m_faults.statusCount > 0) {
        --m_faults.statusCount;
        answer = error(m_faults.status, QStringLiteral("Injected status %1.").arg(m_faults.status));
    } else {
        // Routing runs first, so any state change takes effect before the connection is dropped
        // below.
        answer = route(request);
        // Done, but the client never hears of it.
        if (service && writes && m_faults.takeThenDrop > 0) {
            --m_faults.takeThenDrop;
            socket->disconnectFromHost();
            return true;
        }
        // Applies only where the real answer was JSON. It forces 200 and a truncated body whose
        // Content-Length matches, so the client sees bad JSON, not a short read.
        if (hit && m_faults.malformed > 0 && answer.contentType == "application/json") {
            --m_faults.malformed;
            answer.status = 200;
            answer.body = "{\"bookings\": [{\"id\": \"bk_1\", \"start\": " + QByteArray(200, 'x');
        }
    }

    // Latency ignores the method filter and delays every service response.
    const int latency = service ? m_faults.latencyMs : 0;
    if (latency > 0) {
        // The socket can close during the delay; QPointer and the state check skip such writes,
        // and the timer is tied to the socket so it goes when the socket does. The answer is
        // captured by value.
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(latency, socket, [guarded, answer] {
            if (guarded && guarded->state() == QAbstractSocket::ConnectedState)
                write(guarded, answer);
        });
    } else {
        write(socket, answer);
    }
    // Returning true tells the base class the request was handled, so missingHandler is not
    // reached from here.
    return true;
}

void FakeServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    write(socket, error(404, QStringLiteral("Not found.")));
}

// Keeps the log that /admin/requests returns.
void FakeServer::record(const QHttpServerRequest &request)
{
    // Enough to see what a client sends, not a growing heap in a long demo.
    constexpr qsizetype kKept = 500;
    QJsonObject headers;
    for (const auto &[name, value] : request.headers()) {
        // The token stays out of the log.
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0)
            continue;
        // Names are lowercased, so repeated headers with the same name keep only the last value.
        headers.insert(QString::fromLatin1(name).toLower(), QString::fromUtf8(value));
    }
    // Works as a ring: at 500 entries the oldest is dropped before appending.
    if (m_requests.size() == kKept)
        m_requests.removeFirst();
    m_requests.append(QJsonObject{{QStringLiteral("method"), methodName(request.method())},
                                  {QStringLiteral("path"), request.url().path()},
                                  {QStringLiteral("headers"), headers}});
}

// Checks paths in order: admin, device API, approval pages, then sync behind the bearer check.
// Other /auth/ paths end in 404.
FakeServer::Answer FakeServer::route(const QHttpServerRequest &request)
{
    const QString path = request.url().path();
    if (path.startsWith(QLatin1String("/admin/")))
        return admin(request, path);
    if (path.startsWith(QLatin1String("/auth/device/")))
        return device(request, path);
    if (path == QLatin1String("/device") || path == QLatin1String("/device/approve"))
        return approvalPage(request, path);
    if (path.startsWith(QLatin1String("/sync/"))) {
        if (!authorized(request))
            return error(401, QStringLiteral("Unauthorized."));
        return sync(request, path);
    }
    return error(404, QStringLiteral("Not found."));
}

// The first Authorization header decides. The "Bearer " prefix is case sensitive, and the token is
// whatever follows its seven characters.
bool FakeServer::authorized(const QHttpServerRequest &request) const
{
    for (const auto &[name, value] : request.headers()) {
        if (name.compare("Authorization", Qt::CaseInsensitive) != 0)
            continue;
        if (!value.startsWith("Bearer "))
            return false;
        return m_tokens.contains(QString::fromUtf8(value.mid(7)));
    }
    return false;
}

// Checks the loopback origin, then the method, then the path.
FakeServer::Answer FakeServer::admin(const QHttpServerRequest &request, const QString &path)
{
    if (!request.remoteAddress().isLoopback())
        return error(403, QStringLiteral("Admin is loopback only."));
    if (request.method() != QHttpServerRequest::Method::Post)
        return error(405, QStringLiteral("Use POST."));
    if (path == QLatin1String("/admin/reset")) {
        // Reset clears faults, POST counts and the log, but keeps data, tokens and device codes.
        m_faults = Faults{};
        m_posts.clear();
        m_requests = QJsonArray();
        return ok();
    }
    if (path == QLatin1String("/admin/requests"))
        return json(200, {{QStringLiteral("requests"), m_requests}});
    // Merges only top-level keys; a nested value such as eventTypes is replaced whole.
    if (path == QLatin1String("/admin/settings")) {
        // As the host would change them on the web: the fields given replace the service's.
        const std::optional<QJsonObject> body = bodyObject(request);
        if (!body)
            return error(400, QStringLiteral("Settings must be a JSON object."));
        for (auto it = body->begin(); it != body->end(); ++it)
            m_data.settings.insert(it.key(), it.value());
        return json(200, m_data.settings);
    }
    if (path == QLatin1String("/admin/stats")) {
        QJsonObject posts;
        for (auto it = m_posts.cbegin(); it != m_posts.cend(); ++it)
            posts.insert(it.key(), it.value());
        return Answer{200, QJsonDocument(QJsonObject{{QStringLiteral("posts"), posts}}).toJson(QJsonDocument::Compact)};
    }
    if (path != QLatin1String("/admin/faults"))
        return error(404, QStringLiteral("Not found."));
    const QUrlQuery query = request.query();
    auto number = [&query](const char *name, int &target) {
        if (query.hasQueryItem(QLatin1String(name)))
            target = query.queryItemValue(QLatin1String(name)).toInt();
    };
    // Omitted parameters keep their old values, but statusCount is reset to 1 whenever a status is
    // set. For example, ?status=503&count=3 fails the next three matching requests with 503.
    number("status", m_faults.status);
    m_faults.statusCount = m_faults.status > 0 ? 1 : 0;
    number("count", m_faults.statusCount);
    number("latency", m_faults.latencyMs);
    number("malformed", m_faults.malformed);
    number("drop", m_faults.drop);
    number("dropAfterPost", m_faults.dropAfterPost);
    number("takeThenDrop", m_faults.takeThenDrop);
    // The filter is stored in upper case; an empty value clears it.
    if (query.hasQueryItem(QStringLiteral("method")))
        m_faults.method = query.queryItemValue(QStringLiteral("method")).toUpper();
    return ok();
}

// Both endpoints require POST with a JSON object body, even start.
FakeServer::Answer FakeServer::device(const QHttpServerRequest &request, const QString &path)
{
    if (request.method() != QHttpServerRequest::Method::Post)
        return error(405, QStringLiteral("Use POST."));
    const std::optional<QJsonObject> body = bodyObject(request);
    if (!body)
        return error(400, QStringLiteral("Expected a JSON object."));

    if (path == QLatin1String("/auth/device/start")) {
        // The device code is 40 letters and digits. The user code is two groups of four consonants
        // from a 20-letter alphabet.
        const QString deviceCode = randomText(40, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        const QString userCode = randomText(4, "BCDFGHJKLMNPQRSTVWXZ") + QLatin1Char('-')
                                 + randomText(4, "BCDFGHJKLMNPQRSTVWXZ");
        // Stored unapproved with a ten-minute expiry that matches expires_in.
        m_devices.insert(deviceCode, DeviceCode{userCode, QDateTime::currentDateTimeUtc().addSecs(600), false});
        return json(200, {
                             {"device_code", deviceCode},
                             {"user_code", userCode},
                             {"verification_uri", m_base + "/device"},
                             {"verification_uri_complete", m_base + "/device?code=" + userCode},
                             {"expires_in", 600},
                             {"interval", 3},
                         });
    }
    // Checks run in order: unknown code gives invalid_grant; expired is erased and gives
    // expired_token; unapproved gives 428. Issuing a token erases the code, so polling again gives
    // invalid_grant.
    if (path == QLatin1String("/auth/device/poll")) {
        const QString deviceCode = body->value(QStringLiteral("device_code")).toString();
        auto it = m_devices.find(deviceCode);
        if (it == m_devices.end())
            return error(400, QStringLiteral("invalid_grant"));
        if (QDateTime::currentDateTimeUtc() >= it->expires) {
            m_devices.erase(it);
            return error(400, QStringLiteral("expired_token"));
        }
        // With autoApprove, the first poll succeeds without the browser page.
        if (!it->approved && !m_autoApprove)
            return error(428, QStringLiteral("authorization_pending"));
        m_devices.erase(it);
        // Every issued token stays valid for all later sync calls; only start seeds the set.
        const QString token = QStringLiteral("brt_") + randomText(32, "abcdefghijklmnopqrstuvwxyz0123456789");
        m_tokens.insert(token);
        return json(200, {{"access_token", token}, {"token_type", "Bearer"}});
    }
    return error(404, QStringLiteral("Not found."));
}

// GET /device?code=… shows a confirmation form, and its POST to /device/approve marks the code
// approved.
FakeServer::Answer FakeServer::approvalPage(const QHttpServerRequest &request, const QString &path)
{
    // Only the title is escaped here; callers must escape anything they put into the content.
    auto page = [](int status, const QString &title, const QString &content) {
        const QString html = QStringLiteral(
                                 "<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                                 "<style>body{font-family:sans-serif;max-width:32em;margin:4em auto;text-align:center}"
                                 "code{font-size:2em;letter-spacing:.1em}button{font-size:1.2em;padding:.5em 2em}</style>"
                                 "</head><body><h1>%1</h1>%2</body></html>")
                                 .arg(htmlEscaped(title), content);
        return Answer{status, html.toUtf8(), "text/html; charset=utf-8"};
    };
    // Only a person at this computer may approve.
    if (!request.remoteAddress().isLoopback())
        return page(403, QStringLiteral("Not allowed"), QStringLiteral("<p>Approval is only possible from this computer.</p>"));

    QString code;
    if (path == QLatin1String("/device")) {
        code = request.query().queryItemValue(QStringLiteral("code"));
    } else {
        if (request.method() != QHttpServerRequest::Method::Post)
            return page(405, QStringLiteral("Use the button"), QStringLiteral("<p>Open the link from Brindaro again.</p>"));
        // The form arrives URL-encoded, so the body is read as a query string and fully decoded.
        code = QUrlQuery(QString::fromUtf8(request.body())).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    }
    // Linear search by user code.
    auto it = std::find_if(m_devices.begin(), m_devices.end(), [&code](const DeviceCode &d) { return d.userCode == code; });
    if (code.isEmpty() || it == m_devices.end())
        return page(404, QStringLiteral("Unknown code"), QStringLiteral("<p>This code is unknown or has expired. Start the sign-in again in Brindaro.</p>"));

    if (path == QLatin1String("/device")) {
        return page(200, QStringLiteral("Sign in to Brindaro"),
                    QStringLiteral("<p>Confirm that this code matches the one Brindaro shows:</p><p><code>%1</code></p>"
                                   "<form method=\"post\" action=\"/device/approve\">"
                                   "<input type=\"hidden\" name=\"code\" value=\"%1\">"
                                   "<button type=\"submit\">Approve</button></form>")
                        .arg(htmlEscaped(code)));
    }
    // Approval only sets the flag; the token is handed out on the app's next poll.
    it->approved = true;
    return page(200, QStringLiteral("Approved"), QStringLiteral("<p>You can return to Brindaro now.</p>"));
}

// Read endpoints are answered first, then every remaining path needs a POST with a JSON object
// body.
FakeServer::Answer FakeServer::sync(const QHttpServerRequest &request, const QString &path)
{
    using Method = QHttpServerRequest::Method;
    const Method method = request.method();
    const QUrlQuery query = request.query();
    auto needs = [method](Method wanted) { return method == wanted; };
    const Answer wrongMethod = error(405, QStringLiteral("Method not allowed."));

    if (path == QLatin1String("/sync/me"))
        return needs(Method::Get) ? json(200, m_data.account) : wrongMethod;
    if (path == QLatin1String("/sync/settings")) {
        if (needs(Method::Get))
            return json(200, m_data.settings);
        if (!needs(Method::Put))
            return wrongMethod;
        const std::optional<QJsonObject> body = bodyObject(request);
        if (!body)
            return error(400, QStringLiteral("Settings must be a JSON object."));
        // PUT replaces the whole object, unlike the admin merge. Omitted fields vanish, and the
        // slot search then uses its defaults: 30 minutes, 60 minutes notice, UTC.
        m_data.settings = *body;
        return json(200, m_data.settings);
    }
    if (path == QLatin1String("/sync/bookings"))
        return needs(Method::Get) ? bookings(true, query) : wrongMethod;
    if (path == QLatin1String("/sync/history"))
        return needs(Method::Get) ? bookings(false, query) : wrongMethod;
    if (path == QLatin1String("/sync/changes"))
        return needs(Method::Get) ? changes(query) : wrongMethod;
    if (path == QLatin1String("/sync/google"))
        return needs(Method::Get) ? json(200, m_data.google) : wrongMethod;
    if (path == QLatin1String("/sync/slots"))
        return needs(Method::Get) ? slots(query) : wrongMethod;
    // GET lists the polls; a POST falls through to createPoll after the shared body check.
    if (path == QLatin1String("/sync/polls")) {
        if (needs(Method::Get)) {
            QJsonArray polls;
            for (const QJsonObject &poll : m_data.polls)
                polls.append(poll);
            return json(200, {{"polls", polls}});
        }
        if (!needs(Method::Post))
            return wrongMethod;
    }

    // The rest are JSON-object writes.
    if (!needs(Method::Post))
        return wrongMethod;
    const std::optional<QJsonObject> body = bodyObject(request);
    if (!body)
        return error(400, QStringLiteral("Expected a JSON object."));

    if (path == QLatin1String("/sync/polls"))
        return createPoll(*body);
    if (path == QLatin1String("/sync/polls/delete")) {
        const QString id = body->value(QStringLiteral("id")).toString();
        const qsizetype before = m_data.polls.size();
        // Removes every poll with a matching id; 404 if none matched.
        m_data.polls.removeIf([&id](const QJsonObject &poll) { return poll.value(QStringLiteral("id")).toString() == id; });
        return m_data.polls.size() < before ? ok() : error(404, QStringLiteral("No such poll."));
    }
    if (path == QLatin1String("/sync/cancel")) {
        // Cancels whatever the current status is; touch makes the change show up in /sync/changes.
        QJsonObject *found = booking(body->value(QStringLiteral("id")).toString());
        if (!found)
            return error(404, QStringLiteral("No such booking."));
        found->insert(QStringLiteral("status"), QStringLiteral("cancelled"));
        found->insert(QStringLiteral("inCalendar"), false);
        touch(*found);
        return ok();
    }
    if (path == QLatin1String("/sync/noshow")) {
        const QJsonValue value = body->value(QStringLiteral("value"));
        // Only a JSON boolean is accepted; the string "true" is rejected.
        if (!value.isBool())
            return error(400, QStringLiteral("\"value\" must be true or false."));
        QJsonObject *found = booking(body->value(QStringLiteral("id")).toString());
        if (!found)
            return error(404, QStringLiteral("No such booking."));
        found->insert(QStringLiteral("noShow"), value.toBool());
        touch(*found);
        return ok();
    }
    if (path == QLatin1String("/sync/connect-link"))
        return json(200, {{"url", m_base + "/connect/google?state=" + randomText(16, "abcdef0123456789")}});
    if (path == QLatin1String("/sync/disconnect")) {
        // The new object has no email or calendars. The account copy is edited and stored back,
        // because value access returns copies.
        m_data.google = QJsonObject{{"connected", false}};
        QJsonObject account = m_data.account;
        account.insert(QStringLiteral("google"), QJsonObject{{"connected", false}});
        m_data.account = account;
        return ok();
    }
    return error(404, QStringLiteral("Not found."));
}

// The pointer points into m_data.bookings and stays valid only until that list is changed.
QJsonObject *FakeServer::booking(const QString &id)
{
    for (QJsonObject &b : m_data.bookings) {
        if (b.value(QStringLiteral("id")).toString() == id)
            return &b;
    }
    return nullptr;
}

// Writes a millisecond stamp, which sorts after the seeded whole-second stamps.
void FakeServer::touch(QJsonObject &booking)
{
    booking.insert(QStringLiteral("updated"), wireDateMs(QDateTime::currentDateTimeUtc()));
}

// Upcoming lists bookings that end after now, in start order. History lists bookings that start in
// [from, now), newest first.
FakeServer::Answer FakeServer::bookings(bool upcoming, const QUrlQuery &query)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QDateTime from;
    if (!upcoming) {
        from = parseDate(query.queryItemValue(QStringLiteral("from"), QUrl::FullyDecoded));
        if (!from.isValid())
            return error(400, QStringLiteral("\"from\" must be an ISO 8601 date."));
    }
    QJsonArray list;
    if (upcoming) {
        // Every booking still to come, whatever its status: a cancelled one stays
        // listed so the app can show it under its cancelled filter.
        for (const QJsonObject &b : m_data.bookings) {
            // Comparing ends keeps meetings that are in progress in the list.
            if (parseDate(b.value(QStringLiteral("end")).toString()) > now)
                list.append(b);
        }
    } else {
        // Walks the list backwards; bookings are sorted by start, so the newest come first.
        for (auto it = m_data.bookings.crbegin(); it != m_data.bookings.crend(); ++it) {
            const QDateTime start = parseDate(it->value(QStringLiteral("start")).toString());
            if (start >= from && start < now)
                list.append(*it);
        }
    }
    return json(200, {{"bookings", list}});
}

FakeServer::Answer FakeServer::changes(const QUrlQuery &query)
{
    // Strictly later than `since`, so a client that passes back serverTime does not get the same
    // changes again.
    const QDateTime since = parseDate(query.queryItemValue(QStringLiteral("since"), QUrl::FullyDecoded));
    if (!since.isValid())
        return error(400, QStringLiteral("\"since\" must be an ISO 8601 date."));
    QJsonArray list;
    for (const QJsonObject &b : m_data.bookings) {
        if (parseDate(b.value(QStringLiteral("updated")).toString()) > since)
            list.append(b);
    }
    return json(200, {{"changes", list}, {"serverTime", wireDateMs(QDateTime::currentDateTimeUtc())}});
}

FakeServer::Answer FakeServer::slots(const QUrlQuery &query)
{
    const QString slug = query.queryItemValue(QStringLiteral("type"), QUrl::FullyDecoded);
    bool daysOk = false;
    const int days = query.queryItemValue(QStringLiteral("days")).toInt(&daysOk);
    const QString tz = query.queryItemValue(QStringLiteral("tz"), QUrl::FullyDecoded);
    // toInt fails on text that is not a number; the range is 1 to 60 days.
    if (!daysOk || days < 1 || days > 60)
        return error(400, QStringLiteral("\"days\" must be a number from 1 to 60."));
    // Slots are laid out in the host's zone and returned in UTC, so tz only has to name a known
    // zone.
    if (!knownZone(tz))
        return error(400, QStringLiteral("Unknown time zone."));

    QJsonObject type;
    // If several types share a slug, the last one wins.
    for (const QJsonValue &value : m_data.settings.value(QStringLiteral("eventTypes")).toArray()) {
        if (value.toObject().value(QStringLiteral("slug")).toString() == slug)
            type = value.toObject();
    }
    if (type.isEmpty())
        return error(404, QStringLiteral("No such event type."));

    const int minutes = type.value(QStringLiteral("minutes")).toInt(30);
    const int before = type.value(QStringLiteral("bufferBefore")).toInt();
    const int after = type.value(QStringLiteral("bufferAfter")).toInt();
    const QTimeZone zone(m_data.settings.value(QStringLiteral("timezone")).toString().toUtf8());
    const QTimeZone hostZone = zone.isValid() ? zone : QTimeZone::utc();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime earliest = now.addSecs(60 * m_data.settings.value(QStringLiteral("minNoticeMinutes")).toInt(60));

    // Confirmed and pending bookings block their time; cancelled and rejected ones free it.
    QList<QPair<QDateTime, QDateTime>> busy;
    for (const QJsonObject &b : m_data.bookings) {
        const QString status = b.value(QStringLiteral("status")).toString();
        if (status != QLatin1String("confirmed") && status != QLatin1String("pending"))
            continue;
        busy.append({parseDate(b.value(QStringLiteral("start")).toString()), parseDate(b.value(QStringLiteral("end")).toString())});
    }

    QJsonArray result;
    const QDate today = now.toTimeZone(hostZone).date();
    for (int d = 0; d < days; ++d) {
        const QDate date = today.addDays(d);
        // Qt's Monday = 1 to Sunday = 7 becomes Sunday = 1: Monday maps to 2, Saturday to 7,
        // Sunday to 1.
        const int weekday = date.dayOfWeek() % 7 + 1; // 1 = Sunday
        QList<QPair<int, int>> focus;
        for (const QJsonValue &f : m_data.settings.value(QStringLiteral("focusBlocks")).toArray()) {
            const QJsonObject block = f.toObject();
            if (block.value(QStringLiteral("weekday")).toInt() == weekday) {
                const QJsonObject r = block.value(QStringLiteral("range")).toObject();
                focus.append({r.value(QStringLiteral("start")).toInt(), r.value(QStringLiteral("end")).toInt()});
            }
        }
        for (const QJsonValue &dayValue : m_data.settings.value(QStringLiteral("availability")).toArray()) {
            const QJsonObject day = dayValue.toObject();
            if (day.value(QStringLiteral("weekday")).toInt() != weekday)
                continue;
            for (const QJsonValue &rangeValue : day.value(QStringLiteral("ranges")).toArray()) {
                const QJsonObject range = rangeValue.toObject();
                const int rangeEnd = range.value(QStringLiteral("end")).toInt();
                // Steps 30 minutes from the start of a range while the meeting still fits: for 540
                // to 720 and 60 minutes, the starts are 540, 570 and so on up to 660.
                for (int m = range.value(QStringLiteral("start")).toInt(); m + minutes <= rangeEnd; m += 30) {
                    bool free = true;
                    for (const auto &[fs, fe] : focus)
                        free = free && (m + minutes <= fs || m >= fe);
                    // Local midnight on the host's clock plus m minutes, converted to UTC.
                    const QDateTime start = QDateTime(date, QTime(0, 0), hostZone).addSecs(m * 60).toUTC();
                    const QDateTime end = start.addSecs(minutes * 60);
                    if (!free || start < earliest)
                        continue;
                    for (const auto &[bs, be] : busy)
                        free = free && (end.addSecs(after * 60) <= bs || start.addSecs(-before * 60) >= be);
                    if (!free)
                        continue;
                    // Late mornings and early afternoons rank best; sooner beats later.
                    const int score = std::max(0, 100 - std::abs(m - 630) / 6 - d * 2);
                    result.append(QJsonObject{{"start", wireDate(start)}, {"end", wireDate(end)}, {"score", score}});
                }
            }
        }
    }
    const QString handle = m_data.settings.value(QStringLiteral("handle")).toString();
    // The link is built from the settings' current handle and the requested slug.
    return json(200, {{"type", slug}, {"mode", "ranked"}, {"link", m_base + "/" + handle + "/" + slug}, {"slots", result}});
}

// The title is trimmed and must not be empty, and the type must match an event type; a matched
// type with zero minutes is also rejected.
FakeServer::Answer FakeServer::createPoll(const QJsonObject &body)
{
    const QString title = body.value(QStringLiteral("title")).toString().trimmed();
    const QString slug = body.value(QStringLiteral("type")).toString();
    if (title.isEmpty())
        return error(400, QStringLiteral("A poll needs a title."));
    int minutes = 0;
    for (const QJsonValue &value : m_data.settings.value(QStringLiteral("eventTypes")).toArray()) {
        if (value.toObject().value(QStringLiteral("slug")).toString() == slug)
            minutes = value.toObject().value(QStringLiteral("minutes")).toInt(30);
    }
    if (minutes == 0)
        return error(400, QStringLiteral("No such event type."));

    // The counter grows with each created poll, so new ids never repeat while the server runs.
    const QString id = QStringLiteral("pl_new%1").arg(m_nextPoll++);
    // Uses the system's local date at 10:00 UTC. The three options fall on days +2, +3 and +4 at
    // 10:00, 11:30 and 13:00, each 90 minutes later than the one before.
    const QDateTime base = QDateTime(QDate::currentDate().addDays(2), QTime(10, 0), QTimeZone::utc());
    QJsonArray options;
    for (int i = 0; i < 3; ++i)
        options.append(QJsonObject{{"start", wireDate(base.addDays(i).addSecs(i * 5400))}, {"votes", 0}});
    m_data.polls.append(QJsonObject{{"id", id}, {"title", title}, {"minutes", minutes}, {"booked", false},
                                    {"voters", QJsonArray{}}, {"options", options}});
    return json(200, {{"id", id}, {"url", m_base + "/poll/" + id}});
}
