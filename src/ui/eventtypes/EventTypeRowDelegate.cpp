#include "ui/eventtypes/EventTypeRowDelegate.h"

#include "ui/components/HexColor.h"
#include "ui/components/Icons.h"
#include "ui/components/Style.h"
#include "ui/eventtypes/EventTypeListModel.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The highlight stands this far in from the list's edges, as the bookings list's does.
constexpr int inset = 8;
constexpr int hPad = 8;
constexpr int vPad = 2;
constexpr int spacing = 10;

QFont titleFont()
{
    return Style::weighted(Style::body(), QFont::Medium);
}

QFont pillFont()
{
    return Style::weighted(Style::caption2(), QFont::DemiBold);
}

} // namespace

QSize EventTypeRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    const int texts = QFontMetrics(titleFont()).height() + 1 + QFontMetrics(Style::caption()).height();
    return {200, std::max(tileSize, texts) + 2 * vPad + 8};
}

void EventTypeRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QWidget *widget = option.widget;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool selected = option.state & QStyle::State_Selected;

    // The app's one selection: a rounded highlight inset from the list's edges,
    // the same whether or not the list has focus.
    const QRectF highlight = QRectF(option.rect).adjusted(inset, 1, -inset, -1);
    QPainterPath back;
    back.addRoundedRect(highlight, 8, 8);
    if (selected)
        painter->fillPath(back, Style::selectionFill(widget));
    else if (option.state & QStyle::State_MouseOver)
        painter->fillPath(back, Style::withAlpha(option.palette.color(QPalette::Text), 0.05));
    // The row that keys act on, while the list has focus.
    if ((option.state & QStyle::State_HasFocus) && widget && widget->hasFocus())
        Style::paintFocusRing(*painter, highlight, 8, widget);

    const QRect r = option.rect.adjusted(inset + hPad, vPad, -inset - hPad, -vPad);
    const QPalette palette = widget ? widget->palette() : option.palette;
    // On the selection both lines take its text colour whole: any fading falls below 4.5:1.
    const QColor text = selected ? palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text);
    // Opaque: text drawn with a translucent pen blends lighter than the colour says.
    const QColor secondary =
        selected ? text : Style::composite(Style::secondaryText(widget), option.palette.color(QPalette::Base));

    // The tile, in a gradient of the type's colour.
    const QRectF tile(r.left(), r.center().y() - tileSize / 2.0 + 0.5, tileSize, tileSize);
    const QColor color = HexColor::fromHex(index.data(EventTypeListModel::ColorRole).toString());
    QLinearGradient gradient(tile.topLeft(), tile.bottomLeft());
    gradient.setColorAt(0, color.lighter(115));
    gradient.setColorAt(1, color);
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, 6, 6);
    painter->fillPath(tilePath, gradient);
    painter->setPen(Qt::white);
    painter->setFont(Icons::font(Style::caption().pointSizeF()));
    painter->drawText(tile, Qt::AlignCenter, Icons::text(index.data(EventTypeListModel::SymbolRole).toString()));

    // "Off" at the trailing edge for inactive types.
    int right = r.right();
    if (!index.data(EventTypeListModel::ActiveRole).toBool()) {
        const QString off = QStringLiteral("Off");
        const QFontMetrics pm(pillFont());
        const QRectF pill(right - pm.horizontalAdvance(off) - 14, r.center().y() - (pm.height() + 4) / 2.0 + 0.5,
                          pm.horizontalAdvance(off) + 14, pm.height() + 4);
        QPainterPath capsule;
        capsule.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        if (selected) {
            // Outlined: a tinted fill would pale the selection under its text.
            painter->setPen(QPen(text, 1));
            painter->drawPath(capsule);
        } else {
            painter->fillPath(capsule, Style::withAlpha(Style::gray(), 0.15));
        }
        painter->setFont(pillFont());
        painter->setPen(selected ? text : Style::pillText(Style::gray(), option.palette.color(QPalette::Base)));
        painter->drawText(pill, Qt::AlignCenter, off);
        right = int(pill.left()) - spacing;
    }

    // Title over subtitle, elided to what is left.
    const int left = int(tile.right()) + spacing;
    const QFontMetrics tm(titleFont());
    const QFontMetrics sm(Style::caption());
    const int block = tm.height() + 1 + sm.height();
    const int top = r.center().y() - block / 2 + 1;
    const int width = std::max(0, right - left);
    painter->setFont(titleFont());
    painter->setPen(text);
    painter->drawText(QRect(left, top, width, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      tm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    painter->setFont(Style::caption());
    painter->setPen(secondary);
    painter->drawText(QRect(left, top + tm.height() + 1, width, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      sm.elidedText(index.data(EventTypeListModel::SubtitleRole).toString(), Qt::ElideRight, width));
    painter->restore();
}
