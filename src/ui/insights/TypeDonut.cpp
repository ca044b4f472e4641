#include "ui/insights/TypeDonut.h"

#include "ui/components/HexColor.h"
#include "ui/components/Style.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

TypeDonut::TypeDonut(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("typeDonut"));
    setAccessibleName(QStringLiteral("Bookings by event type"));
    // A stop for the keyboard: Tab reaches the chart (the page scrolls to it) and a screen reader names it.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TypeDonut::setEntries(const QList<InsightsLogic::LegendEntry> &entries)
{
    if (entries == m_entries)
        return;
    m_entries = entries;
    update();
}

QList<QColor> TypeDonut::sectorColors() const
{
    QList<QColor> colors;
    for (const InsightsLogic::LegendEntry &entry : m_entries) {
        if (entry.count > 0)
            colors.append(HexColor::fromHex(entry.colorHex));
    }
    return colors;
}

void TypeDonut::paintEvent(QPaintEvent *)
{
    qint64 total = 0;
    for (const InsightsLogic::LegendEntry &entry : std::as_const(m_entries))
        total += std::max<qint64>(0, entry.count);
    if (total == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal outer = std::min(width(), height()) / 2.0 * 0.95;
    const qreal inner = outer * holeSize;
    const QPointF centre = QRectF(rect()).center();
    const QRectF outerBox(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerBox(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner);

    // Clockwise from twelve o'clock; Qt's angles run anticlockwise from three.
    QList<qreal> edges;
    qreal start = 90;
    painter.setPen(Qt::NoPen);
    for (const InsightsLogic::LegendEntry &entry : std::as_const(m_entries)) {
        if (entry.count <= 0)
            continue;
        const qreal sweep = -360.0 * qreal(entry.count) / qreal(total);
        QPainterPath sector;
        sector.arcMoveTo(outerBox, start);
        sector.arcTo(outerBox, start, sweep);
        sector.arcTo(innerBox, start + sweep, -sweep);
        sector.closeSubpath();
        painter.setBrush(HexColor::fromHex(entry.colorHex));
        painter.drawPath(sector);
        edges.append(start);
        start += sweep;
    }
    if (edges.size() < 2)
        return;
    // A line of the card's own colour between sectors reads as a gap.
    // (Read from the card: this view's own background is see-through.)
    painter.setPen(QPen(Style::secondaryBackground(parentWidget() ? parentWidget() : this), 2, Qt::SolidLine, Qt::FlatCap));
    for (qreal angle : std::as_const(edges)) {
        const qreal radians = qDegreesToRadians(angle);
        const QPointF direction(std::cos(radians), -std::sin(radians));
        painter.drawLine(centre + direction * (inner - 1), centre + direction * (outer + 1));
    }
}
