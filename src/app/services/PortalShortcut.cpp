/*
 * Binds one global shortcut through the GlobalShortcuts portal as a chain of asynchronous steps.
 * start() checks the interface's version property, then createSession() and bindShortcut() each go
 * through request(), and onResponse() moves from the session step to the bind step and then to
 * bound. m_state guards the chain from outside and m_step says which answer is awaited. Any failed
 * call, refused answer or empty session handle ends in fail(), which leaves the object unavailable
 * for good, since start() acts only when idle. Once bound, onActivated() passes on presses of this
 * shortcut in this session only.
 */
#include "app/services/PortalShortcut.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QUuid>

namespace {

// The a(sa{sv}) entries of BindShortcuts.
struct ShortcutEntry {
    QString id;
    QVariantMap properties;
};

// Writes the entry as one D-Bus structure, a string then an a{sv}, matching the (sa{sv}) element
// that BindShortcuts takes.
QDBusArgument &operator<<(QDBusArgument &argument, const ShortcutEntry &entry)
{
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ShortcutEntry &entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

QString newToken()
{
    // Tokens end up as an object path element, so they hold only letters and digits: "brindaro"
    // followed by the first 12 hex digits of a fresh UUID, since Id128 has no braces or dashes.
    return QStringLiteral("brindaro") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

} // namespace

Q_DECLARE_METATYPE(ShortcutEntry)

PortalShortcut::PortalShortcut(QDBusConnection bus, Shortcut shortcut, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_shortcut(std::move(shortcut))
{
    // Registers the marshalling so that QVariant::fromValue(shortcuts) in bindShortcut() goes on
    // the wire as a(sa{sv}).
    qDBusRegisterMetaType<ShortcutEntry>();
    qDBusRegisterMetaType<QList<ShortcutEntry>>();
}

QString PortalShortcut::requestPath(const QString &uniqueName, const QString &token)
{
    QString sender = uniqueName;
    // Traced: uniqueName ":1.42" and token "brindaroab12" give path +
    // "/request/1_42/brindaroab12"; the leading colon is dropped and the dots become underscores.
    sender.remove(0, sender.startsWith(u':') ? 1 : 0);
    sender.replace(u'.', u'_');
    return path + QStringLiteral("/request/") + sender + u'/' + token;
}

void PortalShortcut::start()
{
    // Only the first start() runs the chain; later calls, including those after fail(), do
    // nothing.
    if (m_state != State::idle)
        return;
    if (!m_bus.isConnected()) {
        fail();
        return;
    }
    m_state = State::binding;
    // A portal without the interface has no version property for it.
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << interface << QStringLiteral("version");
    // The Get call errs when the portal or the interface is missing, and that is taken as
    // unavailable; the returned version itself is not read.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        if (call->isError())
            fail();
        else
            createSession();
    });
}

void PortalShortcut::createSession()
{
    m_step = Step::session;
    const QString token = newToken();
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("CreateSession"));
    // handle_token names the Request object that will answer, so it must be the same token passed
    // to request(); session_handle_token is a separate fresh token.
    call << QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("session_handle_token"), newToken()}};
    request(token, call);
}

void PortalShortcut::bindShortcut()
{
    m_step = Step::bind;
    // Subscribed before the bind is sent; onActivated() ignores presses until the state is bound,
    // and also ignores presses for other sessions or shortcut ids.
    m_bus.connect(service, path, interface, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    const QString token = newToken();
    const QList<ShortcutEntry> shortcuts = {
        {m_shortcut.id,
         {{QStringLiteral("description"), m_shortcut.description},
          {QStringLiteral("preferred_trigger"), m_shortcut.trigger}}},
    };
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("BindShortcuts"));
    // The arguments are the session handle, the one-entry shortcut list, an empty parent window
    // string and the options carrying handle_token.
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(shortcuts) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    request(token, call);
}

void PortalShortcut::request(const QString &token, QDBusMessage call)
{
    // Listen before asking, so an answer that comes at once is not missed.
    if (!m_requestPath.isEmpty())
        m_bus.disconnect(QString(), m_requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                         QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    // Each request gets its own path from the bus's unique name and the token. The previous
    // Response listener is dropped above, so only the current step's answer arrives.
    m_requestPath = requestPath(m_bus.baseService(), token);
    m_bus.connect(QString(), m_requestPath, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                  this, SLOT(onResponse(uint, QVariantMap)));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *pending) {
        pending->deleteLater();
        // Only a failed method call matters here; on success the chain waits for the Response
        // signal instead.
        if (pending->isError())
            fail();
    });
}

void PortalShortcut::onResponse(uint code, const QVariantMap &results)
{
    // Answers that arrive after fail() or after binding is done are ignored.
    if (m_state != State::binding)
        return;
    // A nonzero code means the user or desktop declined, or the request ended some other way.
    if (code != 0) {
        fail();
        return;
    }
    if (m_step == Step::session) {
        // Older portals hand the handle as a string, newer ones as an object path.
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        m_session = handle.typeId() == qMetaTypeId<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                                       : handle.toString();
        if (m_session.isEmpty()) {
            fail();
            return;
        }
        bindShortcut();
    } else if (m_step == Step::bind) {
        m_step = Step::none;
        m_state = State::bound;
        Q_EMIT bound();
    }
}

void PortalShortcut::onActivated(const QDBusObjectPath &session, const QString &id, qulonglong,
                                 const QVariantMap &options)
{
    if (m_state != State::bound || session.path() != m_session || id != m_shortcut.id)
        return;
    // An absent activation_token yields an empty string.
    Q_EMIT activated(options.value(QStringLiteral("activation_token")).toString());
}

void PortalShortcut::fail()
{
    // Emits unavailable on each call.
    m_step = Step::none;
    m_state = State::unavailable;
    Q_EMIT unavailable();
}
