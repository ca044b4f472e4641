#pragma once

#include "app/Banner.h"
#include "app/BannerState.h"
#include "core/models/Booking.h"

#include <QDateTime>
#include <QList>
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
    bool signIn = false;                 // the sign-in panel instead of the meetings
    QList<BannerState::Entry> banners;   // failures and notices above the meetings, top first
    std::optional<QString> caption;      // a passing confirmation, as the green caption
    bool operator==(const Parts &) const = default;
};
// From the model's banners (AppModel::banners()): a confirmation shows as
// the caption beside the others, never in place of them.
Parts parts(bool needsSignIn, bool hasAccount, const QList<BannerState::Entry> &banners);

// The popover's width: the base width, grown with a body font larger than
// the usual `usualPoints`; wider where the header or the footer need it
// whole; and wider for a banner whose text needs it to read whole, up to
// half as wide again (a longer text is cut after its second line).
inline constexpr qreal usualPoints = 10;
int popoverWidth(int base, qreal bodyPoints, int header, int footer, const QList<int> &banners);

// How the popover's height is shared when its content is taller than the
// room it has: today's list gives way first, down to `leastList`, then the
// banners, down to what their stack shows at least (its top banner).
struct Heights {
    int list = 0;    // today's list
    int banners = 0; // the banners' room
    bool operator==(const Heights &) const = default;
};
// `others` is what the rest of the popover takes; `list` and `banners` are
// what they need whole.
Heights heights(int room, int others, int list, int leastList, int banners);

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
