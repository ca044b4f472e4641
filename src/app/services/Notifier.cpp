/*
 * Shows booking notifications through the freedesktop notification service on D-Bus, and schedules
 * reminders itself. Scheduled requests live in m_pending keyed by identifier, with one single-shot
 * timer armed for the earliest; fireDue() posts whatever is due and rearms. post() asks for the
 * server's capabilities once and holds requests until the answer settles markup escaping; send()
 * then calls Notify. The server's ids map back through m_shown to each request's identifier and
 * data, which lets the ActionInvoked, ActivationToken and NotificationClosed signals be answered
 * or cleaned up.
 */
#include "app/services/Notifier.h"

#include "core/logic/DateText.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLocale>
#include <QTimeZone>

#include <QCoro/QCoroDBusPendingCall>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDot = QStringLiteral(" \u00B7 ");
constexpr int kCallTimeoutMs = 5000;
// Reminders are scheduled only within this two-day horizon.
constexpr qint64 kWindowSeconds = 48 * 3600;

} // namespace

Notifier::Notifier(QDBusConnection bus, std::shared_ptr<Clock> clock, QObject *parent)
    : NotificationCenter(parent), m_bus(std::move(bus)), m_clock(std::move(clock))
{
    m_timer.setSingleShot(true);
    // A coarse timer may run 5% late: over two days that is hours.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Notifier::fireDue);
    if (!m_bus.isConnected())
        return;
    // Matching on the well-known name makes the bus deliver only what its
    // current owner, the notification server, sends.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onClosed(uint, uint)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActivationToken"), this,
                  SLOT(onActivationToken(uint, QString)));
}

QCoro::Task<bool> Notifier::authorized()
{
    // A server that does not answer GetServerInformation within the time-out counts as not
    // authorized.
    if (!m_bus.isConnected())
        co_return false;
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                             QStringLiteral("GetServerInformation"));
    const QDBusPendingCall pending = m_bus.asyncCall(call, kCallTimeoutMs);
    const QDBusMessage reply = co_await pending;
    co_return reply.type() == QDBusMessage::ReplyMessage;
}

QCoro::Task<bool> Notifier::requestAuthorization()
{
    // There is no permission prompt here, so asking is the same as checking that the server
    // answers.
    const bool answered = co_await authorized();
    co_return answered;
}

QString Notifier::startText(const QDateTime &start)
{
    return DateText::fromSkeleton(start, QStringLiteral("EEEMMMdjmm"));
}

QString Notifier::startTime(const QDateTime &start)
{
    return DateText::shortTime(start);
}

QStringList Notifier::actionsFor(const Request &request)
{
    // Join only where there is a web address to open.
    if (request.category == QLatin1String("MEETING") && !request.data.value(QStringLiteral("meet")).toString().isEmpty())
        return {QStringLiteral("default"), tr("View"), QStringLiteral("JOIN"), tr("Join Meet"), QStringLiteral("OPEN"), tr("View")};
    return {QStringLiteral("default"), tr("View"), QStringLiteral("OPEN"), tr("View")};
}

void Notifier::announce(const ChangeEvent &event, const QString &typeTitle)
{
    const Booking &booking = event.booking;
    const bool booked = event.kind == ChangeEvent::Kind::booked;
    Request request;
    // The identifier depends on the booking and the kind, so a second event of the same kind
    // replaces the notification already shown for it, through m_shownIds.
    request.identifier = QStringLiteral("chg-") + booking.id + (booked ? QStringLiteral("-b") : QStringLiteral("-c"));
    request.category = QStringLiteral("BOOKING");
    const QString when = startText(booking.start);
    if (booked) {
        request.title = tr("New booking: ") + booking.name;
        request.body = typeTitle + kDot + when;
    } else {
        request.title = tr("Cancelled: ") + booking.name;
        request.body = typeTitle + kDot + when + tr(" was cancelled");
    }
    request.data = {{QStringLiteral("booking"), booking.id},
                    {QStringLiteral("meet"), booking.meetURL() ? booking.meet.value_or(QString()) : QString()}};
    post(request);
}

void Notifier::scheduleReminders(const QList<Booking> &bookings, int minutesBefore, const QHash<QString, QString> &titles)
{
    // Only reminders are dropped; pending requests with other identifiers stay.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it.key().startsWith(QLatin1String("soon-")))
            it = m_pending.erase(it);
        else
            ++it;
    }

    const QDateTime now = m_clock->now();
    // The lead time is at least one minute. With minutesBefore 10 and a start at 14:00, the
    // reminder fires at 13:50. It is kept only if that moment lies strictly after now and less
    // than 48 hours ahead.
    const qint64 leadSeconds = qint64(std::max(minutesBefore, 1)) * 60;
    for (const Booking &booking : bookings) {
        if (!booking.isActive())
            continue;
        const QDateTime fireAt = booking.start.addSecs(-leadSeconds);
        if (!(now < fireAt) || !(fireAt < now.addSecs(kWindowSeconds)))
            continue;
        Request request;
        request.identifier = QStringLiteral("soon-") + booking.id;
        request.category = QStringLiteral("MEETING");
        request.title = titles.value(booking.type, tr("Meeting")) + tr(" with ") + booking.name + tr(" in ")
                        + QString::number(minutesBefore) + tr(" min");
        // A link that is not a web address is never offered, here as everywhere.
        const std::optional<QUrl> meet = booking.meetURL();
        request.body = startTime(booking.start) + (meet ? kDot + tr("Google Meet") : QString());
        request.data = {{QStringLiteral("booking"), booking.id},
                        {QStringLiteral("meet"), meet ? booking.meet.value_or(QString()) : QString()}};
        request.fireAt = fireAt;
        // Requests are keyed by identifier, so a booking listed twice keeps only its last request.
        m_pending.insert(request.identifier, request);
    }
    rearm();
}

void Notifier::removeAllPending()
{
    m_pending.clear();
    m_timer.stop();
}

QList<Notifier::Request> Notifier::pendingRequests() const
{
    QList<Request> list = m_pending.values();
    // QHash order is arbitrary; the stable sort returns the requests in firing order.
    std::stable_sort(list.begin(), list.end(), [](const Request &a, const Request &b) { return a.fireAt < b.fireAt; });
    return list;
}

void Notifier::removePending(const QStringList &identifiers)
{
    for (const QString &id : identifiers)
        m_pending.remove(id);
    rearm();
}

void Notifier::rearm()
{
    m_timer.stop();
    if (m_pending.isEmpty())
        return;
    QDateTime earliest;
    for (const Request &r : std::as_const(m_pending)) {
        if (!earliest.isValid() || r.fireAt < earliest)
            earliest = r.fireAt;
    }
    // A long sleep stops this timer's clock; the wake source calls rearm() to catch up.
    const qint64 delay = std::clamp<qint64>(m_clock->now().msecsTo(earliest), 0, INT_MAX);
    m_timer.start(int(delay));
}

void Notifier::fireDue()
{
    const QDateTime now = m_clock->now();
    QList<Request> due;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // Everything due by now goes out together, earliest first, so a late wake-up posts every
        // missed reminder.
        if (it->fireAt <= now) {
            due.append(*it);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const Request &a, const Request &b) { return a.fireAt < b.fireAt; });
    for (const Request &r : due)
        post(r);
    rearm();
}

void Notifier::post(const Request &request)
{
    if (!m_bus.isConnected())
        return;
    // Once the capabilities question has been answered, either way, the optional holds a value and
    // requests go straight out.
    if (m_bodyMarkup) {
        send(request);
        return;
    }
    m_waiting.append(request);
    // Requests posted while the question is still open join the queue instead of asking again.
    if (m_askedCapabilities)
        return;
    m_askedCapabilities = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                             QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> reply = *w;
        // A failed call counts as no markup support, so the queued requests are sent unescaped.
        m_bodyMarkup = !reply.isError() && reply.value().contains(QLatin1String("body-markup"));
        const QList<Request> waiting = std::exchange(m_waiting, {});
        for (const Request &r : waiting)
            send(r);
    });
}

void Notifier::send(const Request &request)
{
    // Bodies carry the service's texts, which are shown as plain text even by
    // a server that reads markup.
    const QString body = m_bodyMarkup.value_or(false) ? request.body.toHtmlEscaped() : request.body;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The arguments follow Notify: application name, the server id to replace (0 for a new one),
    // no icon, summary, body, actions, no hints, and -1 for the server's default expiry.
    call << QStringLiteral("Brindaro") << m_shownIds.value(request.identifier, 0u) << QString() << request.title
         << body << actionsFor(request) << QVariantMap() << qint32(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    const QString identifier = request.identifier;
    const QVariantMap data = request.data;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, identifier, data](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError())
            return;
        const uint id = reply.value();
        const uint previous = m_shownIds.value(identifier, 0u);
        // When the server gave a new id instead of replacing the old notification, the old id is
        // forgotten so its later signals are ignored.
        if (previous != 0 && previous != id)
            m_shown.remove(previous);
        m_shownIds.insert(identifier, id);
        m_shown.insert(id, Shown{identifier, data});
    });
}

void Notifier::onActionInvoked(uint id, const QString &action)
{
    const auto it = m_shown.constFind(id);
    if (it == m_shown.cend())
        return; // another application's notification
    QVariantMap data = it->data;
    // The server hands it over just before the action; it lets a window come forward.
    if (const QString token = m_activationTokens.take(id); !token.isEmpty())
        data.insert(QStringLiteral("activationToken"), token);
    Q_EMIT responded(action, data);
}

void Notifier::onActivationToken(uint id, const QString &token)
{
    // Tokens are kept only for this application's notifications, until the action that uses them
    // or the close.
    if (m_shown.contains(id))
        m_activationTokens.insert(id, token);
}

void Notifier::onClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    const auto it = m_shown.constFind(id);
    if (it == m_shown.cend())
        return;
    // The identifier may already point to a newer notification, so only a mapping to this id is
    // removed.
    if (m_shownIds.value(it->identifier) == id)
        m_shownIds.remove(it->identifier);
    m_shown.erase(it);
    m_activationTokens.remove(id);
}
