#pragma once

#include "app/Banner.h"
#include "core/models/Booking.h"

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// What the tray icon and its popover show, decided without widgets.
namespace TrayLogic {

// How far ahead the next meeting gets a title.
inline constexpr double horizonSeconds = 8 * 60 * 60;

// The next meeting's title ("Ann in 25m", "Now: Ann") while the host wants it.
std::optional<QString> title(bool showsNext, const std::optional<Booking> &next, const QDateTime &now);
// The icon's tooltip: the title, or the application's name.
QString toolTip(const std::optional<QString> &title);

// Which of the popover's parts show.
struct Parts {
    bool signIn = false;  // the sign-in panel instead of the meetings
    bool banner = false;  // an error or offline banner above the meetings
    bool caption = false; // a confirmation as the green caption
    bool operator==(const Parts &) const = default;
};
Parts parts(bool needsSignIn, bool hasAccount, const std::optional<Banner> &banner);

// Where the popover's top-left goes: beside the icon (or, where the tray tells
// no icon geometry, the pointer), on the side away from the screen edge the
// tray sits at, and wholly inside `available` when it fits there at all. The
// other side is taken when the popover does not fit on the first; the icon is
// covered only when neither side has the room.
QPoint popoverPosition(const QRect &icon, const QPoint &pointer, const QSize &size, const QRect &available,
                       const QRect &screen);

// "Copy Intro Call link".
QString copyName(const QString &typeTitle);
// "30m".
QString minutesText(qint64 minutes);

} // namespace TrayLogic
