#include "app/services/DeviceSignIn.h"

#include "core/api/APIError.h"
#include "core/api/CancelToken.h"
#include "core/api/CancellablePause.h"
#include "core/models/SignInAnswers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSysInfo>

namespace {

// A step that ends the exchange with a text for the host.
struct Failure {
    QString message;
};

HTTPRequest jsonPost(const QUrl &base, const QString &path, const QJsonObject &body,
                     std::chrono::milliseconds timeout)
{
    HTTPRequest request;
    QUrl url = base;
    QString basePath = url.path();
    if (!basePath.endsWith(u'/'))
        basePath += u'/';
    url.setPath(basePath + path);
    request.url = url;
    request.method = "POST";
    // Deliberately no authorization and no user agent: this exchange is not the service client's.
    request.headers = {{"Content-Type", "application/json"}};
    request.onlyGivenHeaders = true;
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.timeoutMs = int(timeout.count());
    return request;
}

} // namespace

struct DeviceSignIn::Exchange {
    explicit Exchange(const WorkScope &scope) : work(scope) {}

    WorkScope::Run work;
    QUrl base;
    QString label;
    Timing timing;
    std::shared_ptr<HTTPTransport> transport;
    std::shared_ptr<TokenStore> tokens;
    std::shared_ptr<DesktopServices> desktop;
    std::function<void()> onSuccess;
    QPointer<DeviceSignIn> owner;
};

DeviceSignIn::DeviceSignIn(std::shared_ptr<HTTPTransport> transport, std::shared_ptr<TokenStore> tokens,
                           std::shared_ptr<DesktopServices> desktop, QObject *parent)
    : QObject(parent),
      m_transport(std::move(transport)),
      m_tokens(std::move(tokens)),
      m_desktop(std::move(desktop)),
      m_label([] { return QSysInfo::machineHostName(); })
{
}

// A running exchange outlives its panel: the host may still be approving in
// the browser, and the token it brings is stored all the same.
DeviceSignIn::~DeviceSignIn() = default;

QString DeviceSignIn::labelFor(const QString &hostName)
{
    const QString name = hostName.trimmed();
    return name.isEmpty() ? QStringLiteral("Linux") : name;
}

void DeviceSignIn::start(const QUrl &base)
{
    m_scope.cancelAll();
    auto exchange = std::make_shared<Exchange>(m_scope);
    exchange->base = base;
    exchange->label = labelFor(m_label ? m_label() : QString());
    exchange->timing = m_timing;
    exchange->transport = m_transport;
    exchange->tokens = m_tokens;
    exchange->desktop = m_desktop;
    exchange->onSuccess = onSuccess;
    exchange->owner = this;
    setPhase(*exchange, Phase::starting());
    run(std::move(exchange));
}

void DeviceSignIn::cancel()
{
    m_scope.cancelAll(); // nothing that was running may change the phase any more
    if (m_phase != Phase::idle()) {
        m_phase = Phase::idle();
        Q_EMIT phaseChanged(m_phase);
    }
}

// Only the newest exchange, and only while it is not cancelled, speaks.
void DeviceSignIn::setPhase(const Exchange &exchange, Phase phase)
{
    DeviceSignIn *self = exchange.owner.data();
    if (!self || !exchange.work.current())
        return;
    if (self->m_phase == phase)
        return;
    self->m_phase = std::move(phase);
    Q_EMIT self->phaseChanged(self->m_phase);
}

QCoro::Task<void> DeviceSignIn::run(std::shared_ptr<Exchange> exchange)
{
    try {
        co_await exchangeSteps(exchange);
    } catch (const CancelledError &) {
        // cancel() or a newer start() already set the phase.
    } catch (const Failure &failure) {
        setPhase(*exchange, Phase::failed(failure.message));
    } catch (const TransportError &error) {
        setPhase(*exchange, Phase::failed(error.reason()));
    } catch (const APIError &error) {
        setPhase(*exchange, Phase::failed(error.errorDescription()));
    } catch (const std::exception &error) {
        setPhase(*exchange, Phase::failed(QString::fromUtf8(error.what())));
    }
}

QCoro::Task<void> DeviceSignIn::exchangeSteps(std::shared_ptr<Exchange> ex)
{
    const HTTPRequest startRequest = jsonPost(ex->base, QStringLiteral("auth/device/start"),
                                              QJsonObject{{QStringLiteral("label"), ex->label}},
                                              ex->timing.requestTimeout);
    const HTTPResponse started = co_await ex->transport->send(startRequest, ex->work.token());
    ex->work.token().check();
    if (started.status != 200)
        throw Failure{tr("Couldn't start sign-in.")};

    const std::optional<SignInAnswers::Start> answer = SignInAnswers::start(started.body);
    // The page is opened in the browser, so it must be a web address and nothing else.
    if (!answer || !DesktopServices::isWebAddress(answer->approval))
        throw Failure{tr("The server sent a response that could not be understood.")};
    const QString deviceCode = answer->deviceCode;
    const QUrl approvalUrl = answer->approval;

    // Opened first, so that the code shows with where to confirm it.
    const bool opened = ex->desktop && ex->desktop->open(approvalUrl);
    setPhase(*ex, Phase::waiting(answer->userCode, approvalUrl, opened));

    const HTTPRequest pollRequest = jsonPost(ex->base, QStringLiteral("auth/device/poll"),
                                             QJsonObject{{QStringLiteral("device_code"), deviceCode}},
                                             ex->timing.requestTimeout);
    const QDeadlineTimer deadline(ex->timing.deadline);
    for (;;) {
        if (deadline.hasExpired())
            throw Failure{tr("Timed out waiting for approval.")};
        co_await cancellablePause(ex->timing.pollInterval, ex->work.token());
        const HTTPResponse polled = co_await ex->transport->send(pollRequest, ex->work.token());
        ex->work.token().check();
        if (polled.status == 428)
            continue;

        const std::optional<QString> token = SignInAnswers::accessToken(polled.body);
        if (polled.status == 200 && token) {
            // The address this exchange was started with: the token is good for that service only.
            if (!ex->tokens->store(*token, ex->base))
                throw Failure{tr("Couldn't save to the system keyring.")};
            setPhase(*ex, Phase::done());
            if (ex->onSuccess)
                ex->onSuccess();
            if (ex->desktop)
                ex->desktop->bringToFront();
            co_return;
        }
        if (SignInAnswers::expired(polled.body))
            throw Failure{tr("That code expired. Try again.")};
        throw Failure{tr("Sign-in failed (%1).").arg(polled.status)};
    }
}
