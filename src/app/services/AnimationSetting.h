#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

#include <optional>

// Follows the desktop's "enable-animations" setting through the desktop
// portal's Settings interface. Everything is asynchronous: until the portal
// answers (or when there is none) the setting is unknown and nothing is said.
class AnimationSetting : public QObject {
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
    static inline const QString group = QStringLiteral("org.gnome.desktop.interface");
    static inline const QString key = QStringLiteral("enable-animations");

    explicit AnimationSetting(QDBusConnection bus, QObject *parent = nullptr);

    // Asks once and listens for changes from then on.
    void start();
    std::optional<bool> value() const { return m_value; }

    // The Boolean in a portal answer; Read wraps the value in one more variant.
    static std::optional<bool> fromReply(const QVariant &reply);

Q_SIGNALS:
    void changed(bool enabled);

private Q_SLOTS:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void read(const QString &method);
    void adopt(std::optional<bool> value);

    QDBusConnection m_bus;
    std::optional<bool> m_value;
    bool m_started = false;
};
