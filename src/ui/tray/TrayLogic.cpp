#include "ui/tray/TrayLogic.h"

#include "core/logic/Countdown.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int popoverGap = 4;

enum class Edge { top, bottom, left, right };

// The screen edge the tray sits at: the panel's strip outside the available
// area that holds the anchor, else (a panel that reserves no room, or only the
// pointer to go by) the nearest edge of the screen.
Edge trayEdge(const QPoint &at, const QRect &available, const QRect &screen)
{
    if (at.y() > available.bottom())
        return Edge::bottom;
    if (at.y() < available.top())
        return Edge::top;
    if (at.x() < available.left())
        return Edge::left;
    if (at.x() > available.right())
        return Edge::right;
    const int bottom = screen.bottom() - at.y();
    const int top = at.y() - screen.top();
    const int left = at.x() - screen.left();
    const int right = screen.right() - at.x();
    const int nearest = std::min({bottom, top, left, right});
    if (nearest == bottom)
        return Edge::bottom;
    if (nearest == top)
        return Edge::top;
    return nearest == left ? Edge::left : Edge::right;
}

// The start of `length` inside [min, max], as near `wanted` as it can be; at
// `min` when it is longer than the whole span.
int within(int wanted, int length, int min, int max)
{
    return std::max(min, std::min(wanted, max - length + 1));
}

// Along the axis that leaves the edge: the start of `length` just before or
// just after the anchor's [lo, hi], inside [min, max].
int beside(int lo, int hi, int length, int min, int max, bool afterFirst)
{
    // Past a panel's strip when the anchor is on one.
    const int before = std::min(lo - popoverGap - length, max - length + 1);
    const int after = std::max(hi + 1 + popoverGap, min);
    const bool fitsBefore = before >= min;
    const bool fitsAfter = after + length - 1 <= max;
    if (afterFirst && fitsAfter)
        return after;
    if (fitsBefore)
        return before;
    if (fitsAfter)
        return after;
    // No side has the room: over the anchor, from the roomier side.
    return within(max - hi > lo - min ? after : before, length, min, max);
}

// Across that axis: centred on the anchor, inside [min, max].
int centred(int lo, int hi, int length, int min, int max)
{
    return within((lo + hi + 1) / 2 - length / 2, length, min, max);
}

} // namespace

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

TrayLogic::Parts TrayLogic::parts(bool needsSignIn, bool hasAccount, const QList<BannerState::Entry> &banners)
{
    Parts parts;
    if (needsSignIn && !hasAccount) {
        parts.signIn = true;
        return parts;
    }
    for (const BannerState::Entry &entry : banners) {
        if (entry.banner.kind == Banner::Kind::info && entry.key == QLatin1String("confirmation"))
            parts.caption = entry.banner.message;
        else
            parts.banners.append(entry);
    }
    return parts;
}

int TrayLogic::popoverWidth(int base, qreal bodyPoints, int header, int footer, const QList<int> &banners)
{
    const int grown = int(std::lround(base * std::max<qreal>(1, bodyPoints / usualPoints)));
    int width = std::max({grown, header, footer});
    if (!banners.isEmpty())
        width = std::max(width, std::min(*std::max_element(banners.cbegin(), banners.cend()), grown * 3 / 2));
    return width;
}

TrayLogic::Heights TrayLogic::heights(int room, int others, int list, int leastList, int banners)
{
    Heights out{list, banners};
    int over = others + list + banners - room;
    if (over <= 0)
        return out;
    const int least = std::min(list, std::max(0, leastList));
    out.list = std::max(least, list - over);
    over -= list - out.list;
    if (over > 0)
        out.banners = std::max(0, banners - over);
    return out;
}

QPoint TrayLogic::popoverPosition(const QRect &icon, const QPoint &pointer, const QSize &size,
                                  const QRect &available, const QRect &screen)
{
    const QRect anchor = icon.isValid() ? icon : QRect(pointer, QSize(1, 1));
    const Edge edge = trayEdge(anchor.center(), available, screen);
    if (edge == Edge::top || edge == Edge::bottom)
        return {centred(anchor.left(), anchor.right(), size.width(), available.left(), available.right()),
                beside(anchor.top(), anchor.bottom(), size.height(), available.top(), available.bottom(),
                       edge == Edge::top)};
    return {beside(anchor.left(), anchor.right(), size.width(), available.left(), available.right(),
                   edge == Edge::left),
            centred(anchor.top(), anchor.bottom(), size.height(), available.top(), available.bottom())};
}

QString TrayLogic::copyName(const QString &typeTitle)
{
    return QStringLiteral("Copy ") + typeTitle + QStringLiteral(" link");
}

QString TrayLogic::minutesText(qint64 minutes)
{
    return QString::number(minutes) + u'm';
}
