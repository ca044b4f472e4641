#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>

#include <memory>

// Whether the desktop has a tray to hold an icon: a StatusNotifierItem host
// registered with its watcher on the session bus, or (on X11) a system tray
// selection owner. The host often starts after Brindaro, at login; both kinds
// are followed from then on. Qt settles once per process whether it uses the
// D-Bus tray, at the first icon or availability question, so nothing should
// ask Qt before this says a host is there. Once an icon exists, Qt registers
// or docks it again by itself when the tray comes back after a panel restart.
class TrayHost : public QObject {
    Q_OBJECT
public:
    static constexpr const char *watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char *watcherPath = "/StatusNotifierWatcher";

    explicit TrayHost(QDBusConnection bus, QObject *parent = nullptr);
    ~TrayHost() override;

    bool isPresent() const { return m_present; }

Q_SIGNALS:
    // Once, when a host is first found (at start or later).
    void appeared();

private Q_SLOTS:
    void check();

private:
    class XembedWatch;

    void setPresent();

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    std::unique_ptr<XembedWatch> m_xembed;
    bool m_present = false;
};
