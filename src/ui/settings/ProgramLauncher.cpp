/*
 * Maps an XDG_CURRENT_DESKTOP value to the command that opens that desktop's notification
 * settings, and supplies the launcher that starts such commands as detached processes.
 */
#include "ui/settings/ProgramLauncher.h"

#include <QProcess>

namespace {

class SystemLauncher : public ProgramLauncher {
public:
    bool start(const Command &command) override { return QProcess::startDetached(command.program, command.arguments); }
};

} // namespace

std::optional<ProgramLauncher::Command> ProgramLauncher::notificationSettings(const QString &currentDesktop)
{
    // Entries are tried in list order and the first known one wins: "ubuntu:GNOME" skips ubuntu
    // and yields gnome-control-center notifications. Each name is trimmed and upper-cased, so "
    // kde" matches KDE.
    for (const QString &name : currentDesktop.split(u':', Qt::SkipEmptyParts)) {
        const QString desktop = name.trimmed().toUpper();
        if (desktop == QLatin1String("GNOME") || desktop == QLatin1String("UNITY"))
            return Command{QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")}};
        if (desktop == QLatin1String("KDE"))
            return Command{QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")}};
        if (desktop == QLatin1String("XFCE"))
            return Command{QStringLiteral("xfce4-notifyd-config"), {}};
        if (desktop == QLatin1String("X-CINNAMON"))
            return Command{QStringLiteral("cinnamon-settings"), {QStringLiteral("notifications")}};
        if (desktop == QLatin1String("MATE"))
            return Command{QStringLiteral("mate-notification-properties"), {}};
    }
    return std::nullopt;
}

std::shared_ptr<ProgramLauncher> ProgramLauncher::system()
{
    return std::make_shared<SystemLauncher>();
}
