/*
 * Claims a bus name per configuration so that one process serves it. claim() either registers the
 * name and exports Activate and Share, or calls one of those methods on the current owner with
 * this start's activation token. The owner re-emits each call as a signal. The destructor gives
 * the name back only if this object took it.
 */
#include "app/services/SingleInstance.h"

#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

SingleInstance::SingleInstance(QDBusConnection bus, QString serviceName, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_name(std::move(serviceName))
{
}

SingleInstance::~SingleInstance()
{
    // Only the process that registered the name releases the object and the name.
    if (!m_registered)
        return;
    m_bus.unregisterObject(objectPath);
    m_bus.unregisterService(m_name);
}

QString SingleInstance::serviceName(const QString &keyringService, const QString &settingsFolder)
{
    // The name ends in the first 16 hex digits of a SHA-256 over both inputs, placed after the
    // suffix "i".
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(keyringService.toUtf8());
    // A NUL between the two strings keeps pairs such as ("ab","c") and ("a","bc") apart.
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(settingsFolder.toUtf8());
    // A bus name element may not start with a digit.
    return QStringLiteral("app.brindaro.Brindaro.i") + QString::fromLatin1(hash.result().toHex().left(16));
}

QString SingleInstance::tokenFromEnvironment()
{
    const QString wayland = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    // Wayland's token wins when both are set; the result is an empty string when neither is.
    return wayland.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : wayland;
}

SingleInstance::Role SingleInstance::claim(bool share, const QString &activationToken)
{
    // Without a bus or its daemon interface no name can be held or asked about, so this start runs
    // alone.
    if (!m_bus.isConnected() || !m_bus.interface())
        return Role::alone;
    if (m_bus.registerService(m_name)) {
        m_registered = true;
        // ExportScriptableSlots makes only the Q_SCRIPTABLE slots callable from other processes.
        m_bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
        return Role::primary;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(m_name, objectPath, QStringLiteral("app.brindaro.Instance"),
                                                       share ? QStringLiteral("Share") : QStringLiteral("Activate"));
    call << activationToken;
    // Blocks for up to five seconds; an error reply and no reply both mean unanswered.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage ? Role::forwarded : Role::unanswered;
}

QString SingleInstance::refusedStartText(Role role, std::optional<qint64> holder)
{
    // Traced: holder 1234 gives " (process 1234)" and "end it (kill 1234)"; without a holder the
    // texts fall back to "" and "end it".
    const QString process = holder ? QStringLiteral(" (process %1)").arg(*holder) : QString();
    const QString end = holder ? QStringLiteral("end it (kill %1)").arg(*holder) : QStringLiteral("end it");
    switch (role) {
    case Role::unanswered:
        return QStringLiteral("Brindaro is already running but is not responding.\n"
                              "If it stays that way, %1 and start Brindaro again.")
            .arg(end);
    case Role::alone:
        return QStringLiteral("Brindaro is already running%1, and this start has no D-Bus session bus to bring its "
                              "window back with.\nStart Brindaro again from the session it runs in, or %2 and start "
                              "it again.")
            .arg(process, end);
    // These roles reach the final text, which covers the case where the name was free on this bus.
    case Role::primary:
    case Role::forwarded:
        break;
    }
    // The name was free here: the running one listens on another session's bus.
    return QStringLiteral("Brindaro is already running%1, started from another session, which this start cannot "
                          "reach to bring its window back.\nStart Brindaro again from that session, or %2 and start "
                          "it here.")
        .arg(process, end);
}

void SingleInstance::Activate(const QString &activationToken)
{
    Q_EMIT activateRequested(activationToken);
}

void SingleInstance::Share(const QString &activationToken)
{
    Q_EMIT shareRequested(activationToken);
}
