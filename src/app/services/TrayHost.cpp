#include "app/services/TrayHost.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kCallTimeoutMs = 2000;

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

// An X11 tray of the older kind: a client owning the system tray selection.
bool xembedTrayOwned()
{
    // Without a GUI application (a headless run) there is no X11 connection to ask.
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t *c = x11->connection();
    static const QByteArray name = QByteArrayLiteral("_NET_SYSTEM_TRAY_S0");
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, quint16(name.size()), name.constData()), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, FreeDeleter> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

} // namespace

TrayHost::TrayHost(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_watcher(QString::fromLatin1(watcherService), m_bus, QDBusServiceWatcher::WatchForRegistration)
{
    connect(&m_watcher, &QDBusServiceWatcher::serviceRegistered, this, &TrayHost::check);
    // A watcher already running may see its host register later.
    m_bus.connect(QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath),
                  QString::fromLatin1(watcherService), QStringLiteral("StatusNotifierHostRegistered"), this,
                  SLOT(check()));
    // Answers come after the owner had a chance to connect to appeared().
    QTimer::singleShot(0, this, [this] {
        if (xembedTrayOwned())
            setPresent();
        else
            check();
    });
}

void TrayHost::check()
{
    if (m_present || !m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(watcherService),
                                                       QString::fromLatin1(watcherPath),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << QString::fromLatin1(watcherService) << QStringLiteral("IsStatusNotifierHostRegistered");
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        // What Qt itself asks before it uses the D-Bus tray.
        const QDBusPendingReply<QDBusVariant> reply = *done;
        if (!reply.isError() && reply.value().variant().toBool())
            setPresent();
    });
}

void TrayHost::setPresent()
{
    if (m_present)
        return;
    m_present = true;
    Q_EMIT appeared();
}
