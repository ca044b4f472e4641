#pragma once

#include "app/services/TrayHost.h"

#include <QDBusConnection>
#include <QObject>

// The StatusNotifierItem watcher a tray host runs, as far as Brindaro and Qt ask it.
class FakeTrayWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
public:
    explicit FakeTrayWatcher(bool hostRegistered = true) : m_host(hostRegistered) {}

    bool hostRegistered() const { return m_host; }

    // Takes the watcher's name on `bus`, as a tray host starting up does.
    bool start(QDBusConnection bus)
    {
        return bus.registerObject(QString::fromLatin1(TrayHost::watcherPath), this,
                                  QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSignals)
            && bus.registerService(QString::fromLatin1(TrayHost::watcherService));
    }
    void registerHost()
    {
        m_host = true;
        Q_EMIT StatusNotifierHostRegistered();
    }

Q_SIGNALS:
    void StatusNotifierHostRegistered();

private:
    bool m_host;
};
