#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

// One global shortcut through the desktop's GlobalShortcuts portal, for
// Wayland sessions where no client may grab keys. The desktop shows the
// preferred keys to the user, who may accept or change them.
class PortalShortcut : public QObject {
    Q_OBJECT
public:
    struct Shortcut {
        QString id;          // "share"
        QString description; // shown by the desktop
        QString trigger;     // preferred keys in the portal's notation: "CTRL+ALT+LOGO+s"
    };
    enum class State { idle, binding, bound, unavailable };

    PortalShortcut(QDBusConnection bus, Shortcut shortcut, QObject *parent = nullptr);

    // Checks that the portal is there, opens a session and binds the shortcut.
    void start();
    State state() const { return m_state; }

    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString interface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
    // Where the portal answers a request made by `uniqueName` with `token`.
    static QString requestPath(const QString &uniqueName, const QString &token);

Q_SIGNALS:
    void bound();
    // No portal, no GlobalShortcuts in it, or the user or desktop declined.
    void unavailable();
    // The shortcut was pressed; the token (possibly empty) lets a window come to the front.
    void activated(const QString &activationToken);

private Q_SLOTS:
    void onResponse(uint code, const QVariantMap &results);
    void onActivated(const QDBusObjectPath &session, const QString &id, qulonglong timestamp, const QVariantMap &options);

private:
    void createSession();
    void bindShortcut();
    // Listens for the answer to the request with `token`, then sends `call`.
    void request(const QString &token, QDBusMessage call);
    void fail();

    QDBusConnection m_bus;
    Shortcut m_shortcut;
    State m_state = State::idle;
    enum class Step { none, session, bind } m_step = Step::none;
    QString m_requestPath;
    QString m_session;
};
