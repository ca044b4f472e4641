/*
 * Checks a release feed for a newer version, both on demand and on a timer. The timer is
 * single-shot and is rearmed after every check and every change to the automatic setting. It is
 * aimed at the last check time kept in QSettings plus the interval. run() fetches the feed,
 * evaluate() classifies the answer, then the check time is stored and checked() is emitted.
 * setRunning() turns a change in canCheck() into canCheckChanged(), and the destructor cancels a
 * fetch that is still out.
 */
#include "app/services/Updater.h"

#include "app/services/DesktopServices.h"
#include "core/BuildInfo.h"
#include "core/api/APIError.h"
#include "core/api/CancelToken.h"
#include "core/logic/Version.h"
#include "core/models/ReleaseInfo.h"

#include <algorithm>
#include <climits>

namespace {

const QString kAutomaticKey = QStringLiteral("automaticUpdateChecks");
const QString kLastCheckKey = QStringLiteral("lastUpdateCheck");

} // namespace

Updater::Options Updater::Options::fromBuild()
{
    Options options;
    options.feed = QUrl(QString::fromUtf8(BuildInfo::updateFeed));
    options.interval = std::chrono::seconds(BuildInfo::updateIntervalSeconds);
    options.currentVersion = QString::fromUtf8(BuildInfo::version);
    return options;
}

Updater::Updater(std::shared_ptr<TransportFactory> transports, std::shared_ptr<QSettings> settings,
                 std::shared_ptr<Clock> clock, Options options, QObject *parent)
    : QObject(parent),
      m_transports(std::move(transports)),
      m_settings(settings ? std::move(settings) : std::make_shared<QSettings>()),
      m_clock(std::move(clock)),
      m_options(std::move(options))
{
    // Only a web address is fetched.
    if (!DesktopServices::isWebAddress(m_options.feed))
        m_options.feed = QUrl();
    m_timer.setSingleShot(true);
    // If a check is already running when the timer fires, no second one starts; the timer is
    // scheduled again instead.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (canCheck())
            run(false);
        else
            scheduleAutomatic();
    });
    scheduleAutomatic();
}

Updater::~Updater() { m_work.cancelAll(); }

bool Updater::canCheck() const { return !m_options.feed.isEmpty() && !m_running; }

// No stored value means automatic checks are on.
bool Updater::automatic() const { return m_settings->value(kAutomaticKey, true).toBool(); }

void Updater::setAutomatic(bool on)
{
    // When nothing is stored yet, a call that matches the default still writes and signals, so the
    // choice is recorded.
    if (on == automatic() && m_settings->contains(kAutomaticKey))
        return;
    m_settings->setValue(kAutomaticKey, on);
    Q_EMIT automaticChanged(on);
    scheduleAutomatic();
}

std::optional<QDateTime> Updater::lastCheck() const
{
    const QDateTime date = m_settings->value(kLastCheckKey).toDateTime();
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

void Updater::check()
{
    if (!canCheck())
        return;
    run(true);
}

void Updater::setRunning(bool running)
{
    // The signal fires only on a real change. With an empty feed, canCheck() is always false and
    // running never signals.
    const bool before = canCheck();
    m_running = running;
    if (canCheck() != before)
        Q_EMIT canCheckChanged(canCheck());
}

void Updater::scheduleAutomatic()
{
    m_timer.stop();
    if (m_options.feed.isEmpty() || !automatic())
        return;
    const QDateTime now = m_clock->now();
    const auto last = lastCheck();
    // Example: last check at 10:00 with an interval of 86400 s gives a due time of 10:00 the next
    // day. With no check yet, the delay is 0. An overdue time gives a negative delay, which the
    // clamp raises to 0.
    const QDateTime due = last ? last->addSecs(m_options.interval.count()) : now;
    m_timer.start(int(std::clamp<qint64>(now.msecsTo(due), 0, INT_MAX)));
}

Updater::Result Updater::evaluate(int status, const QByteArray &body, const QString &currentVersion)
{
    Result result;
    if (status != 200) {
        result.message = tr("The update server answered with status %1.").arg(status);
        return result;
    }
    std::optional<ReleaseInfo> release;
    // A document that does not decode leaves release empty and ends below as unreadable.
    try {
        release = JSON::decode<ReleaseInfo>(body);
    } catch (const JSON::DecodingError &) {
    }
    const QString version = release ? release->version.trimmed() : QString();
    // A result needs both a non-blank version and a web download address; a missing or malformed
    // url fails it.
    const QUrl url = release && release->url ? QUrl(*release->url, QUrl::StrictMode) : QUrl();
    if (version.isEmpty() || !DesktopServices::isWebAddress(url)) {
        result.message = tr("The update information could not be read.");
        return result;
    }
    // An equal or older feed version counts as up to date.
    if (!Version::isNewer(version, currentVersion)) {
        result.kind = Result::Kind::upToDate;
        return result;
    }
    result.kind = Result::Kind::available;
    result.version = version;
    result.downloadUrl = url;
    return result;
}

QCoro::Task<void> Updater::run(bool userInitiated)
{
    // Running is set before the first await, so check() is refused until the result is in.
    setRunning(true);
    WorkScope::Run work(m_work);
    // Taken only now: a build or a run that never checks never loads the network.
    const std::shared_ptr<HTTPTransport> transport = m_transports->transport();
    const QString current = m_options.currentVersion;

    HTTPRequest request;
    request.url = m_options.feed;
    request.timeoutMs = 30000;
    Result result;
    try {
        const HTTPResponse response = co_await transport->send(request, work.token());
        result = evaluate(response.status, response.body, current);
    } catch (const CancelledError &) {
        // The cancelled run emits nothing and leaves the state untouched.
        co_return; // the updater is gone
    } catch (const TransportError &error) {
        result.message = error.reason();
    } catch (const std::exception &error) {
        result.message = QString::fromUtf8(error.what());
    }
    // A run the work scope no longer counts as current is dropped without being reported.
    if (!work.current())
        co_return;
    // Failures are timestamped too, so a failed automatic check waits a full interval before the
    // next one.
    m_settings->setValue(kLastCheckKey, m_clock->now());
    setRunning(false);
    Q_EMIT checked(result, userInitiated);
    scheduleAutomatic();
}
