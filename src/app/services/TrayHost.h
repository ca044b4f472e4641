#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>

// Whether the desktop has a tray to hold an icon: a StatusNotifierItem host
// registered with its watcher on the session bus, or (on X11) a system tray
// selection owner. The host often starts after Brindaro, at login; it is
// followed from then on. Qt settles once per process whether it uses the D-Bus
// tray, at the first icon or availability question, so nothing should ask Qt
// before this says a host is there.
class TrayHost : public QObject {
    Q_OBJECT
public:
    static constexpr const char *watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char *watcherPath = "/StatusNotifierWatcher";

    explicit TrayHost(QDBusConnection bus, QObject *parent = nullptr);

    bool isPresent() const { return m_present; }

Q_SIGNALS:
    // Once, when a host is first found (at start or later).
    void appeared();

private Q_SLOTS:
    void check();

private:
    void setPresent();

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    bool m_present = false;
};
