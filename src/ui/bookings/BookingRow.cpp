/*
 * An item delegate that paints the bookings list from the roles BookingListModel serves. Day rows
 * become a dimmed header line. Booking rows get a type-coloured bar, the guest name with an
 * optional status pill, a line of start time and type title, and a camera glyph when the camera
 * role is set. sizeHint gives a fixed height per row kind. The static text helpers are shared with
 * the model, so the screen-reader text matches what is painted. Every value, including the
 * evaluation time, comes through index.data, so painting never reads the clock.
 */
#include "ui/bookings/BookingRow.h"

#include "core/logic/DateText.h"
#include "ui/bookings/BookingListModel.h"
#include "ui/components/HexColor.h"
#include "ui/components/Icons.h"
#include "ui/components/StatusLabel.h"
#include "ui/components/Style.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Applied to both sides of option.rect; booking content is then inset a further 8 inside that
// area.
constexpr int kInset = 8;      // list inset on either side
constexpr int kBarWidth = 4;
constexpr int kBarHeight = 34;
constexpr int kSpacing = 10;

// Window text at 55% opacity, used for dimmed text such as headers and the time line.
QColor secondary(const QStyleOptionViewItem &option)
{
    QColor c = option.palette.color(QPalette::WindowText);
    c.setAlphaF(0.55);
    return c;
}

// Draws `text` elided into `rect`; returns the width drawn.
qreal drawText(QPainter *p, const QRectF &rect, const QFont &font, const QColor &color, const QString &text,
               bool strike, const QColor &strikeColor)
{
    const QFontMetricsF fm(font);
    // The text is elided to the rect's width, and the returned width is that of the shown,
    // possibly elided text. The caller can therefore place the pill right after the visible name.
    const QString shown = fm.elidedText(text, Qt::ElideRight, rect.width());
    p->setFont(font);
    p->setPen(color);
    p->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    const qreal width = fm.horizontalAdvance(shown);
    // An empty string or a zero-width rect draws no strike line.
    if (strike && width > 0) {
        // AlignVCenter centres the text box, so the baseline sits (ascent - descent) / 2 below the
        // rect's centre. The line is raised from there by strikeOutPos. With ascent 12, descent 4
        // and strikeOutPos 3, the line lands 1 px below the centre.
        const qreal y = rect.center().y() + (fm.ascent() - fm.descent()) / 2.0 - fm.strikeOutPos();
        // Pen width is at least 1 px, so the strike stays visible when the font reports a thinner
        // line.
        p->setPen(QPen(strikeColor, std::max<qreal>(1.0, fm.lineWidth())));
        p->drawLine(QPointF(rect.left(), y), QPointF(rect.left() + width, y));
    }
    return width;
}

} // namespace

BookingRow::BookingRow(QObject *parent) : QStyledItemDelegate(parent) {}

QString BookingRow::lineText(const Booking &b, const QString &typeTitle)
{
    // The pattern is translatable, so a locale can reorder or change the separator between time
    // and title.
    return QCoreApplication::translate("BookingRow", "%1 \u00B7 %2").arg(DateText::shortTime(b.start), typeTitle);
}

QString BookingRow::accessibleText(const Booking &b, const QString &typeTitle, bool camera, const QDateTime &now)
{
    // Order: name, then status if statusLabel gives one, then the time line, then the link note,
    // joined by ", ".
    QStringList parts{b.name};
    if (const auto label = statusLabel(b, now))
        parts << label->text;
    parts << lineText(b, typeTitle);
    if (camera)
        parts << QCoreApplication::translate("BookingRow", "Has Google Meet link");
    return parts.join(QStringLiteral(", "));
}

QSize BookingRow::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Height depends only on the row kind; the width of 200 is only a nominal value.
    const auto kind = index.data(BookingListModel::KindRole).value<BookingListModel::Kind>();
    return {200, kind == BookingListModel::Kind::day ? dayHeight : bookingHeight};
}

void BookingRow::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Every path restores the painter: the day branch restores before its early return.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(option.rect).adjusted(kInset, 0, -kInset, 0);
    const QColor dim = secondary(option);
    const auto kind = index.data(BookingListModel::KindRole).value<BookingListModel::Kind>();

    if (kind == BookingListModel::Kind::day) {
        // Headers take no clicks, which the view paints as disabled; they keep the normal look.
        QStyleOptionViewItem header = option;
        // Day rows have no item flags, so the view paints them in the disabled group. Choosing the
        // active or inactive group by window activity gives them normal colours again.
        header.palette.setCurrentColorGroup(option.state.testFlag(QStyle::State_Active) ? QPalette::Active
                                                                                          : QPalette::Inactive);
        const QColor headerText = secondary(header);
        QFont font = Style::weighted(Style::callout(), QFont::DemiBold);
        const QRectF text = area.adjusted(4, 6, -4, -2);
        drawText(p, text, font, headerText, index.data(Qt::DisplayRole).toString(), false, headerText);
        p->restore();
        return;
    }

    const Booking b = index.data(BookingListModel::BookingRole).value<Booking>();
    const QDateTime now = index.data(BookingListModel::NowRole).toDateTime();
    const QString typeTitle = index.data(BookingListModel::TypeTitleRole).toString();
    const QColor typeColor = HexColor::fromHex(index.data(BookingListModel::TypeColorRole).toString());
    const bool camera = index.data(BookingListModel::CameraRole).toBool();
    // Cancelled bookings strike through the name, the pill and the time line.
    const bool struck = b.status == BookingStatus::cancelled;
    const bool selected = option.state.testFlag(QStyle::State_Selected);

    // Shrinking by 1 px top and bottom leaves a gap between the highlights of adjacent rows.
    const QRectF highlight = area.adjusted(0, 1, 0, -1);
    if (selected) {
        // One fill whether or not the list has focus: its text must read either way.
        QPainterPath back;
        back.addRoundedRect(highlight, 8, 8);
        p->fillPath(back, Style::selectionFill(option.widget));
    } else if (option.state.testFlag(QStyle::State_MouseOver)) {
        QPainterPath back;
        back.addRoundedRect(highlight, 8, 8);
        p->fillPath(back, Style::withAlpha(option.palette.color(QPalette::WindowText), 0.05));
    }
    // The keyboard's row, selected or not.
    if (option.state.testFlag(QStyle::State_HasFocus))
        Style::paintFocusRing(*p, highlight, 8, option.widget);
    const QColor text = selected ? option.palette.color(QPalette::HighlightedText)
                                 : option.palette.color(QPalette::WindowText);
    // The fill leaves no room for a fainter shade of the text.
    const QColor faint = selected ? text : dim;

    const QRectF content = area.adjusted(8, 3, -8, -3);
    // Colour bar.
    const QRectF bar(content.left(), content.center().y() - kBarHeight / 2.0, kBarWidth, kBarHeight);
    QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
    // Lighter at the top, darker at the bottom: 118% of the type colour fading to the colour
    // itself.
    gradient.setColorAt(0, typeColor.lighter(118));
    gradient.setColorAt(1, typeColor);
    QPainterPath barPath;
    barPath.addRoundedRect(bar, 2, 2);
    p->fillPath(barPath, gradient);

    // Camera at the trailing edge.
    qreal right = content.right();
    if (camera) {
        const QFont iconFont = Icons::font(Style::body().pointSizeF() * 1.15);
        const QFontMetricsF fm(iconFont);
        const QString glyph = Icons::text(QStringLiteral("video.fill"));
        const qreal w = fm.horizontalAdvance(glyph);
        p->setFont(iconFont);
        // When selected, the camera takes the text colour so it reads on the selection fill.
        p->setPen(selected ? text : Style::green());
        p->drawText(QRectF(right - w, content.top(), w, content.height()), Qt::AlignCenter, glyph);
        right -= w + kSpacing;
    }

    // Texts.
    const qreal left = bar.right() + kSpacing;
    const QFont nameFont = Style::weighted(Style::body(), QFont::Medium);
    const QFont lineFont = Style::caption();
    const qreal nameHeight = QFontMetricsF(nameFont).height();
    const qreal lineHeight = QFontMetricsF(lineFont).height();
    // Centres the two text lines and the 2 px gap between them on the content's middle.
    const qreal top = content.center().y() - (nameHeight + 2 + lineHeight) / 2.0;

    const auto label = statusLabel(b, now);
    qreal pillWidth = 0;
    const QFont pillFont = Style::weighted(Style::caption2(), QFont::DemiBold);
    if (label)
        pillWidth = QFontMetricsF(pillFont).horizontalAdvance(label->text) + 14;
    // Leaves room for the pill plus a 6 px gap, clamped at 0 so a very narrow row gives no
    // negative width.
    const qreal nameRoom = std::max<qreal>(0, right - left - (label ? pillWidth + 6 : 0));
    const qreal nameWidth = drawText(p, QRectF(left, top, nameRoom, nameHeight), nameFont, text, b.name, struck, faint);

    if (label) {
        const QFontMetricsF fm(pillFont);
        // Placed after the drawn name width, so a short name pulls the pill left. It is the pill
        // font's height plus 4 tall, centred on the name line.
        const QRectF pill(left + nameWidth + 6, top + (nameHeight - fm.height() - 4) / 2.0, pillWidth, fm.height() + 4);
        QPainterPath capsule;
        capsule.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        if (selected) {
            // Outlined: a lighter capsule would pale the fill under its text.
            p->setPen(QPen(text, 1));
            p->setBrush(Qt::NoBrush);
            // The half-pixel inset keeps the 1 px outline inside the pill rect and on pixel
            // centres.
            p->drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), pill.height() / 2 - 0.5, pill.height() / 2 - 0.5);
        } else {
            p->fillPath(capsule, Style::withAlpha(label->color, 0.15));
        }
        const QColor pillText =
            selected ? text : Style::pillText(label->color, option.palette.color(QPalette::Window));
        drawText(p, pill.adjusted(7, 0, -7, 0), pillFont, pillText, label->text, struck, faint);
    }

    // The time line uses the full width up to right, since the pill sits only on the name line.
    drawText(p, QRectF(left, top + nameHeight + 2, right - left, lineHeight), lineFont, faint,
             lineText(b, typeTitle), struck, faint);
    p->restore();
}
