/*
 * Runs the fake service executable as a child process and learns its address from the first line
 * it prints. It then talks to its admin endpoints with blocking HTTP posts. start stops any
 * earlier run first, so one object can restart the service; the destructor stops it as well.
 */
#include "support/FakeService.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

FakeService::FakeService(QString token) : m_token(std::move(token)) {}

FakeService::~FakeService() { stop(); }

bool FakeService::start(const QStringList &arguments)
{
    stop();
    m_process.setProgram(QStringLiteral(BRINDARO_FAKE_SERVICE));
    // Port 0 lets the service pick a free port; the real one arrives in the printed URL.
    m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--token"), m_token} + arguments);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    // Only a guard against a hang: a sanitized build on a busy machine can take
    // seconds before it listens.
    const QDeadlineTimer deadline(30000);
    if (!m_process.waitForStarted(int(deadline.remainingTime())))
        return false;
    // Reads until a whole line has arrived, since one readyRead may bring only part of it. A
    // process that exits, or a deadline that runs out, fails the start.
    QByteArray line;
    while (!line.endsWith('\n')) {
        if (m_process.state() != QProcess::Running || !m_process.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        line += m_process.readLine();
    }
    m_base = QUrl(QString::fromUtf8(line.trimmed()));
    // A first line that is not a URL with a positive port fails the start.
    return m_base.isValid() && m_base.port() > 0;
}

void FakeService::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // terminate is tried first; a process still running after three seconds is killed and waited
    // on again.
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool FakeService::admin(const QString &command, const QByteArray &body)
{
    return adminAnswer(command, body).has_value();
}

std::optional<QByteArray> FakeService::adminAnswer(const QString &command, const QByteArray &body)
{
    QNetworkAccessManager manager;
    QUrl url = m_base;
    // Example: "faults?status=503&count=2" splits into the path /admin/faults and the query
    // status=503&count=2. With no '?', mark is -1 and left(-1) keeps the whole command as the
    // path.
    const qsizetype mark = command.indexOf(QLatin1Char('?'));
    url.setPath(QStringLiteral("/admin/") + command.left(mark));
    if (mark >= 0)
        url.setQuery(command.mid(mark + 1));
    QNetworkRequest request(url);
    // An empty body is sent as a form post; any body is labelled JSON.
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      body.isEmpty() ? QByteArray("application/x-www-form-urlencoded") : QByteArray("application/json"));
    QNetworkReply *reply = manager.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The five-second timer bounds the wait. A reply that has not finished by then counts as no
    // answer, even if it would succeed later.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    std::optional<QByteArray> answer;
    if (reply->isFinished() && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
        answer = reply->readAll();
    // Deleted through the event loop rather than at once.
    reply->deleteLater();
    return answer;
}
