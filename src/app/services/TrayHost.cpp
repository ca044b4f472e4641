#include "app/services/TrayHost.h"

#include <QAbstractNativeEventFilter>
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

xcb_atom_t internAtom(xcb_connection_t *c, const QByteArray &name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

// An X11 tray of the older kind: a client owning the system tray selection of
// the screen Qt docks on. A panel that takes it later announces that with a
// MANAGER message on the root window, whose structure events Qt selects.
class TrayHost::XembedWatch : public QAbstractNativeEventFilter {
public:
    explicit XembedWatch(TrayHost *host) : m_host(host)
    {
        // Without a GUI application (a headless run) there is no X11 connection to ask.
        auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        auto *x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection())
            return;
        xcb_connection_t *c = x11->connection();
        // Qt's own choice: the screen DISPLAY names.
        char *hostName = nullptr;
        int display = 0;
        int screen = 0;
        if (!xcb_parse_display(nullptr, &hostName, &display, &screen))
            screen = 0;
        std::free(hostName);
        // Made when missing: the announcement of a tray still to come names it.
        m_selection = internAtom(c, QByteArrayLiteral("_NET_SYSTEM_TRAY_S") + QByteArray::number(screen));
        m_manager = internAtom(c, QByteArrayLiteral("MANAGER"));
        if (m_selection == XCB_ATOM_NONE || m_manager == XCB_ATOM_NONE)
            return;
        m_connection = c;
        gui->installNativeEventFilter(this);
    }
    ~XembedWatch() override
    {
        if (m_connection)
            qGuiApp->removeNativeEventFilter(this);
    }
    XembedWatch(const XembedWatch &) = delete;
    XembedWatch &operator=(const XembedWatch &) = delete;

    bool trayOwned() const
    {
        if (!m_connection)
            return false;
        const std::unique_ptr<xcb_get_selection_owner_reply_t, FreeDeleter> owner(xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr));
        return owner && owner->owner != XCB_WINDOW_NONE;
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *announce = reinterpret_cast<const xcb_client_message_event_t *>(event);
        // Not from inside Qt's event handling: the icon made on this talks to the tray.
        if (announce->format == 32 && announce->type == m_manager && announce->data.data32[1] == m_selection)
            QMetaObject::invokeMethod(m_host, [host = m_host] { host->setPresent(); }, Qt::QueuedConnection);
        // Qt's own tray icon listens for it too.
        return false;
    }

private:
    TrayHost *m_host;
    xcb_connection_t *m_connection = nullptr;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_manager = XCB_ATOM_NONE;
};

TrayHost::TrayHost(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_watcher(QString::fromLatin1(watcherService), m_bus, QDBusServiceWatcher::WatchForRegistration)
    , m_xembed(std::make_unique<XembedWatch>(this))
{
    connect(&m_watcher, &QDBusServiceWatcher::serviceRegistered, this, &TrayHost::check);
    // A watcher already running may see its host register later.
    m_bus.connect(QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath),
                  QString::fromLatin1(watcherService), QStringLiteral("StatusNotifierHostRegistered"), this,
                  SLOT(check()));
    // Answers come after the owner had a chance to connect to appeared().
    QTimer::singleShot(0, this, [this] {
        if (m_present)
            return;
        if (m_xembed->trayOwned())
            setPresent();
        else
            check();
    });
}

TrayHost::~TrayHost() = default;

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
    // From here on Qt's icon follows the X11 tray itself.
    m_xembed.reset();
    Q_EMIT appeared();
}
