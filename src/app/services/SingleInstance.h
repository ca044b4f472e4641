#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

// One running Brindaro per configuration, through a name on the session bus.
// A second start hands its wish (come to the front, or share times) to the
// running one, with its activation token, and then ends.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.brindaro.Instance")
public:
    enum class Role {
        primary,    // this process holds the name and answers later starts
        forwarded,  // another one runs and took the wish: this process ends
        alone,      // no session bus
        unanswered, // the name's owner did not answer in time
    };

    SingleInstance(QDBusConnection bus, QString serviceName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Differs per keyring service name and settings folder, so a demo runs beside the real one.
    static QString serviceName(const QString &keyringService, const QString &settingsFolder);
    static inline const QString objectPath = QStringLiteral("/app/brindaro/Instance");
    // XDG_ACTIVATION_TOKEN (Wayland) or DESKTOP_STARTUP_ID (X11) of this start.
    static QString tokenFromEnvironment();

    Role claim(bool share, const QString &activationToken);

    // What a start refused because another process (`holder`, when known)
    // holds the data folder tells the person: why its window cannot be
    // brought back from here, and what to do instead.
    static QString refusedStartText(Role role, std::optional<qint64> holder);

public Q_SLOTS:
    Q_SCRIPTABLE void Activate(const QString &activationToken);
    Q_SCRIPTABLE void Share(const QString &activationToken);

Q_SIGNALS:
    void activateRequested(const QString &activationToken);
    void shareRequested(const QString &activationToken);

private:
    QDBusConnection m_bus;
    QString m_name;
    bool m_registered = false;
};
