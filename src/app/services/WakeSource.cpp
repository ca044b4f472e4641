/*
 * Turns logind's PrepareForSleep notices on the system bus into woke(). The signal carries true
 * before sleeping and false after resuming, and only false is passed on.
 */
#include "app/services/WakeSource.h"

#include <QDBusConnection>

namespace {
class LogindWakeSource final : public WakeSource {
    Q_OBJECT
public:
    LogindWakeSource()
    {
        QDBusConnection bus = QDBusConnection::systemBus();
        // Without a system bus, nothing is connected and woke() never fires.
        if (!bus.isConnected())
            return;
        bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                    QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                    SLOT(prepareForSleep(bool)));
    }

private Q_SLOTS:
    void prepareForSleep(bool goingToSleep)
    {
        if (!goingToSleep)
            Q_EMIT woke();
    }
};
} // namespace

std::shared_ptr<WakeSource> WakeSource::system()
{
    return std::make_shared<LogindWakeSource>();
}

#include "WakeSource.moc"
