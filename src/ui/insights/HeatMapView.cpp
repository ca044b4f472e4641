/*
 * Paints bookings as a 7 by 24 grid. Weekday names run down the left, hour labels every three
 * hours run along the bottom, and each cell is a rounded box coloured by its count relative to the
 * smallest and largest counts. Row order comes from InsightsLogic::rowWeekdays, and the names are
 * rebuilt when the locale changes. setCells repaints only when the list differs.
 */
#include "ui/insights/HeatMapView.h"

#include "core/logic/DateText.h"
#include "ui/components/Style.h"
#include "ui/insights/InsightsLogic.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

HeatMapView::HeatMapView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("heatMap"));
    setAccessibleName(QStringLiteral("Heat map of bookings by weekday and hour"));
    // A stop for the keyboard: Tab reaches the chart (the page scrolls to it) and a screen reader names it.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(220);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Names use the default locale here; changeEvent rebuilds them with the widget's own locale.
    for (int weekday : InsightsLogic::rowWeekdays())
        m_rows.append(DateText::dayName(weekday));
}

QStringList HeatMapView::rowNames() const
{
    return m_rows;
}

void HeatMapView::setCells(const QList<Insights::Cell> &cells)
{
    // Equal data causes no repaint.
    if (cells == m_cells)
        return;
    m_cells = cells;
    update();
}

QColor HeatMapView::colorFor(qint64 count, qint64 least, qint64 most)
{
    // t is the count's position between least and most, clamped to 0–1. Each RGBA channel, alpha
    // included, moves linearly from 25%-alpha blue to purple. Example: least 2, most 10, count 6
    // gives t = 0.5, halfway between. When all counts are equal, t is 1, full purple.
    const qreal t = most > least ? qreal(count - least) / qreal(most - least) : 1.0;
    const QColor from = Style::withAlpha(Style::blue(), 0.25);
    const QColor to = Style::purple();
    auto mix = [t](qreal a, qreal b) { return a + (b - a) * std::clamp(t, 0.0, 1.0); };
    return QColor::fromRgbF(float(mix(from.redF(), to.redF())), float(mix(from.greenF(), to.greenF())),
                            float(mix(from.blueF(), to.blueF())), float(mix(from.alphaF(), to.alphaF())));
}

void HeatMapView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        m_rows.clear();
        for (int weekday : InsightsLogic::rowWeekdays())
            m_rows.append(DateText::dayName(weekday, locale()));
        update();
    }
}

void HeatMapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = Style::caption();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    int nameWidth = 0;
    for (const QString &name : std::as_const(m_rows))
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(name));
    const int axisHeight = metrics.height() + 4;
    // The plot starts 8 px right of the widest name and leaves half the width of "12 AM" free at
    // the right, but is at least 1 px wide. The bottom axisHeight px hold the hour labels.
    const QRectF plot(nameWidth + 8, 0, std::max(1, width() - nameWidth - 8 - metrics.horizontalAdvance(QStringLiteral("12 AM")) / 2),
                      height() - axisHeight);
    // The plot is split evenly into 24 hour columns and 7 weekday rows.
    const qreal band = plot.width() / 24.0;
    const qreal row = plot.height() / 7.0;
    const QColor text = Style::secondaryText(this);

    painter.setPen(text);
    const QList<int> weekdays = InsightsLogic::rowWeekdays();
    for (int r = 0; r < 7; ++r) {
        const QRectF label(0, plot.top() + r * row, nameWidth, row);
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, m_rows.value(r));
    }
    for (int hour = 0; hour < 24; hour += 3) {
        // Labels at hours 0, 3, …, 21, each centred on its column with 2 px spare on each side.
        const qreal x = plot.left() + hour * band + band / 2;
        const QString label = InsightsLogic::hourLabel(hour);
        const qreal w = metrics.horizontalAdvance(label);
        painter.drawText(QRectF(x - w / 2 - 2, plot.bottom() + 4, w + 4, metrics.height()), Qt::AlignCenter, label);
    }

    // With no cells, only the names and hour labels are drawn.
    if (m_cells.isEmpty())
        return;
    // The minimum and maximum are taken over all cells, including any skipped below.
    const auto [least, most] = std::minmax_element(m_cells.cbegin(), m_cells.cend(),
                                                   [](const Insights::Cell &a, const Insights::Cell &b) { return a.count < b.count; });
    painter.setPen(Qt::NoPen);
    for (const Insights::Cell &cell : std::as_const(m_cells)) {
        // A cell's row is its weekday's position in rowWeekdays. Unknown weekdays and hours
        // outside 0–23 are not drawn.
        const int r = int(weekdays.indexOf(cell.weekday));
        if (r < 0 || cell.hour < 0 || cell.hour > 23)
            continue;
        // Boxes fill 92% of the column and 85% of the row, centred, leaving gaps between
        // neighbours.
        const qreal w = band * 0.92;
        const qreal h = row * 0.85;
        const QRectF box(plot.left() + cell.hour * band + (band - w) / 2, plot.top() + r * row + (row - h) / 2, w, h);
        painter.setBrush(colorFor(cell.count, least->count, most->count));
        painter.drawRoundedRect(box, 2, 2);
    }
}
