#include "ui/tray/TrayLogic.h"

#include "core/logic/Countdown.h"

std::optional<QString> TrayLogic::title(bool showsNext, const std::optional<Booking> &next, const QDateTime &now)
{
    if (!showsNext)
        return std::nullopt;
    return Countdown::menuTitle(next, now, horizonSeconds);
}

QString TrayLogic::toolTip(const std::optional<QString> &title)
{
    return title.value_or(QStringLiteral("Brindaro"));
}

TrayLogic::Parts TrayLogic::parts(bool needsSignIn, bool hasAccount, const std::optional<Banner> &banner)
{
    Parts parts;
    if (needsSignIn && !hasAccount) {
        parts.signIn = true;
        return parts;
    }
    if (banner) {
        parts.caption = banner->kind == Banner::Kind::info;
        parts.banner = !parts.caption;
    }
    return parts;
}

QString TrayLogic::copyName(const QString &typeTitle)
{
    return QStringLiteral("Copy ") + typeTitle + QStringLiteral(" link");
}

QString TrayLogic::minutesText(qint64 minutes)
{
    return QString::number(minutes) + u'm';
}
