#include "ui/shell/AppDelegate.h"

#include "app/AppModel.h"
#include "app/services/DesktopServices.h"
#include "app/services/NotificationCenter.h"
#include "ui/shell/WindowManager.h"

#include "app/services/HotKey.h"
#include "app/services/PortalShortcut.h"
#include "app/services/AnimationSetting.h"
#include "ui/components/Motion.h"

#include <QGuiApplication>
#include <QSettings>

AppDelegate::AppDelegate(WindowManager *windows, std::shared_ptr<DesktopServices> desktop,
                         std::shared_ptr<QSettings> settings, QObject *parent)
    : QObject(parent)
    , m_windows(windows)
    , m_desktop(std::move(desktop))
    , m_settings(std::move(settings))
{
    // Change polling, reminders and the global key go on with every window
    // closed, tray or none; starting Brindaro again brings the window back.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    connect(windows, &WindowManager::mainAppeared, this, &AppDelegate::startUp);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::finishLaunching(NotificationCenter *notifications, const HotKeyInstaller &installHotKey)
{
    // A second call would grab the key twice.
    if (m_launched)
        return;
    m_launched = true;
    // A fixed choice from the environment wins over the desktop's.
    if (qEnvironmentVariableIsEmpty("BRINDARO_ANIMATIONS")) {
        auto *animations = new AnimationSetting(QDBusConnection::sessionBus(), this);
        connect(animations, &AnimationSetting::changed, this, &Motion::setEnabled);
        animations->start();
    }
    if (notifications)
        connect(notifications, &NotificationCenter::responded, this, &AppDelegate::respond);
    if (installHotKey) {
        QPointer<AppDelegate> self(this);
        m_hotKey = installHotKey([self] {
            if (self)
                self->hotKeyPressed();
        });
    }
}

void AppDelegate::startUp()
{
    QPointer<WindowManager> windows = m_windows;
    m_openShare = [windows] {
        if (windows)
            windows->open(QStringLiteral("share"));
    };
    if (!windows)
        return;
    windows->model()->start();
    if (!m_settings->value(QStringLiteral("onboarded.v2"), false).toBool())
        windows->open(QStringLiteral("onboarding"));
}

void AppDelegate::hotKeyPressed()
{
    m_desktop->bringToFront();
    if (m_openShare)
        m_openShare();
}

void AppDelegate::respond(const QString &action, const QVariantMap &data)
{
    if (const auto link = joinLink(action, data)) {
        m_desktop->open(*link);
        return;
    }
    // Fronting the application alone shows nothing while the main window is
    // closed: the main window comes back, in front, with the booking selected.
    useActivationToken(data.value(QStringLiteral("activationToken")).toString());
    if (!m_windows) {
        m_desktop->bringToFront();
        return;
    }
    const QVariant booking = data.value(QStringLiteral("booking"));
    if (booking.typeId() == QMetaType::QString && !booking.toString().isEmpty()) {
        AppModel *model = m_windows->model();
        model->setSection(AppSection::bookings);
        model->setSelectedBooking(booking.toString());
    }
    m_windows->open(QStringLiteral("main"));
}

std::optional<QUrl> AppDelegate::joinLink(const QString &action, const QVariantMap &data)
{
    if (action != QLatin1String("JOIN"))
        return std::nullopt;
    const QVariant meet = data.value(QStringLiteral("meet"));
    if (meet.typeId() != QMetaType::QString || meet.toString().isEmpty())
        return std::nullopt;
    const QUrl url(meet.toString(), QUrl::StrictMode);
    if (!DesktopServices::isWebAddress(url))
        return std::nullopt;
    return url;
}

void AppDelegate::activate(const QString &activationToken)
{
    useActivationToken(activationToken);
    if (m_windows)
        m_windows->open(QStringLiteral("main"));
}

void AppDelegate::share(const QString &activationToken)
{
    useActivationToken(activationToken);
    if (m_windows)
        m_windows->open(QStringLiteral("share"));
}

bool AppDelegate::isWaylandSession(const QString &sessionType, const QString &waylandDisplay)
{
    return sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0 || !waylandDisplay.isEmpty();
}

AppDelegate::HotKeyInstaller AppDelegate::systemHotKey()
{
    return [](std::function<void()> pressed) -> std::shared_ptr<void> {
        if (!isWaylandSession(qEnvironmentVariable("XDG_SESSION_TYPE"), qEnvironmentVariable("WAYLAND_DISPLAY"))) {
            return std::make_shared<HotKey>(
                QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, Qt::Key_S), pressed);
        }
        // Where the desktop offers no portal for it, `brindaro --share` bound by the user does the job.
        auto portal = std::make_shared<PortalShortcut>(
            QDBusConnection::sessionBus(),
            PortalShortcut::Shortcut{QStringLiteral("share"), QStringLiteral("Share open times"),
                                     QStringLiteral("CTRL+ALT+LOGO+s")});
        QObject::connect(portal.get(), &PortalShortcut::activated, portal.get(), [pressed](const QString &token) {
            useActivationToken(token);
            pressed();
        });
        portal->start();
        return portal;
    };
}

void AppDelegate::useActivationToken(const QString &token)
{
    // Qt's Wayland windows take this token on their next activation. X11 window
    // managers let a raise through without one.
    if (!token.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
}
