/*
 * Provides a fake notification server to export on D-Bus under the freedesktop interface name.
 * Notify appends every call to calls and answers with an id. GetCapabilities returns the
 * capabilities list, which a test may edit. emitSignal sends a signal of that interface, with
 * arguments of the test's choosing, on the fixed object path.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The part of a notification server the app talks to; records every call.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString app;
        uint replaces = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
        uint id = 0;
    };
    QList<Call> calls;
    // New ids are pre-incremented, so the first fresh notification gets 41.
    uint nextId = 40;
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};

public Q_SLOTS:
    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        // A replacing call keeps the id it names and leaves nextId alone; replaces 0 takes the
        // next number.
        const uint id = replaces ? replaces : ++nextId;
        calls.append({app, replaces, icon, summary, body, actions, hints, timeout, id});
        return id;
    }
    // QtDBus sends the three reference parameters back as further return values after the server
    // name.
    QString GetServerInformation(QString &vendor, QString &version, QString &spec)
    {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        spec = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }
    QStringList GetCapabilities() { return capabilities; }
    // Accepted and ignored; closing leaves no entry in calls.
    void CloseNotification(uint) {}
};

// Sends a signal of the notification server's interface on `bus`.
inline bool emitSignal(QDBusConnection &bus, const QString &name, const QVariantList &args)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                     QStringLiteral("org.freedesktop.Notifications"), name);
    signal.setArguments(args);
    return bus.send(signal);
}

