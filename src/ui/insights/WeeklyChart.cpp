/*
 * Paints bookings per week as rounded bars over whole-number gridlines, with values on the right
 * and date marks below. setWeeks stores the counts and labels, and picks a new ceiling and step
 * through yScale only when the counts change. gridValues and paintEvent both read that ceiling and
 * step, so the bars, gridlines and value texts share one scale. Nothing is drawn at once; update()
 * asks for a paint.
 */
#include "ui/insights/WeeklyChart.h"

#include "ui/components/Style.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

// ceiling is the value at the plot's top edge and step is the gap between gridlines; ceiling is
// always a whole number of steps.
struct YScale {
    qint64 ceiling;
    qint64 step;
};

// Gridlines fall on whole bookings only, at most four steps of 1, 2 or 5 times
// a power of ten; a top under 4 still shows 0 to 4.
YScale yScale(qint64 top)
{
    constexpr qint64 maxSteps = 4;
    // This also covers zero and an empty week list, so the ceiling never drops to zero and yOf
    // never divides by it.
    if (top <= maxSteps)
        return {maxSteps, 1};
    for (qint64 power = 1;; power *= 10) {
        for (qint64 factor : {1, 2, 5}) {
            const qint64 step = factor * power;
            // Rounds up. For top 37 the steps 1, 2 and 5 need 37, 19 and 8 steps; step 10 needs 4,
            // which gives ceiling 40.
            const qint64 steps = (top + step - 1) / step;
            if (steps <= maxSteps)
                return {steps * step, step};
        }
    }
}

constexpr qreal BarWidth = 0.7;
constexpr qreal BarRadius = 4;

} // namespace

WeeklyChart::WeeklyChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("weeklyChart"));
    setAccessibleName(QStringLiteral("Bar chart of bookings per week for the last 12 weeks"));
    // A stop for the keyboard: Tab reaches the chart (the page scrolls to it) and a screen reader names it.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QStringList WeeklyChart::shownLabels() const
{
    QStringList shown;
    for (const QString &label : m_labels) {
        if (!label.isEmpty())
            shown.append(label);
    }
    return shown;
}

QList<qint64> WeeklyChart::gridValues() const
{
    QList<qint64> values;
    // Ceiling 40 with step 10 gives 0, 10, 20, 30 and 40, one value per gridline.
    for (qint64 value = 0; value <= m_ceiling; value += m_step)
        values.append(value);
    return values;
}

void WeeklyChart::setWeeks(const QList<qint64> &counts, const QStringList &labels)
{
    if (counts == m_counts && labels == m_labels)
        return;
    // The scale depends only on the counts, so a change of labels alone keeps the ceiling and
    // step.
    if (counts != m_counts) {
        const qint64 top = counts.isEmpty() ? 0 : *std::max_element(counts.cbegin(), counts.cend());
        const YScale y = yScale(top);
        m_ceiling = y.ceiling;
        m_step = y.step;
        m_counts = counts;
    }
    m_labels = labels;
    update();
}

void WeeklyChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = Style::caption();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QList<qint64> values = gridValues();

    // Values on the right, dates below; the top value's text may rise above its line by half a line.
    qreal valueWidth = 0;
    for (qint64 value : values)
        valueWidth = std::max(valueWidth, metrics.horizontalAdvance(QString::number(value)));
    const qreal half = metrics.height() / 2;
    // Leaves half a line above for the top value's text, the widest value plus an 8-pixel gap on
    // the right, and a line plus 6 pixels below for dates. The plot is never less than one pixel
    // either way.
    const QRectF plot(0, half, std::max(1.0, width() - valueWidth - 8), std::max(1.0, height() - half - metrics.height() - 6));
    const qsizetype weeks = m_counts.size();
    // Each week gets an equal band; with no weeks the band is the whole width, but no bars or
    // marks are drawn into it.
    const qreal band = weeks > 0 ? plot.width() / qreal(weeks) : plot.width();
    // Maps a count to a y position: with a 150-pixel plot and ceiling 40, a count of 10 sits 37.5
    // pixels above the bottom.
    auto yOf = [&](qint64 value) { return plot.bottom() - plot.height() * qreal(value) / qreal(m_ceiling); };
    const QColor text = Style::secondaryText(this);
    const QColor grid = Style::quaternaryFill(this);

    painter.setPen(QPen(grid, 1));
    for (qint64 value : values) {
        // Rounding and then adding half a pixel centres the 1-pixel line on a pixel row, so it
        // stays sharp.
        const qreal y = std::round(yOf(value)) + 0.5;
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    // Vertical gridlines stand only at weeks that carry a date mark, through the centre of each
    // band.
    for (qsizetype i = 0; i < m_labels.size() && i < weeks; ++i) {
        if (m_labels[i].isEmpty())
            continue;
        const qreal x = std::round(plot.left() + band * (qreal(i) + 0.5)) + 0.5;
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }

    painter.setPen(text);
    for (qint64 value : values) {
        const QRectF box(plot.right() + 8, yOf(value) - half, valueWidth, metrics.height());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QString::number(value));
    }
    for (qsizetype i = 0; i < m_labels.size() && i < weeks; ++i) {
        if (m_labels[i].isEmpty())
            continue;
        const qreal x = plot.left() + band * (qreal(i) + 0.5);
        const qreal w = metrics.horizontalAdvance(m_labels[i]);
        // Kept inside the widget: the first and last marks may sit near its edges.
        const qreal left = std::clamp(x - w / 2, 0.0, std::max(0.0, width() - w));
        painter.drawText(QRectF(left, plot.bottom() + 4, w + 1, metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                         m_labels[i]);
    }

    const QColor accent = palette().color(QPalette::Highlight);
    QLinearGradient fill(0, 0, 0, 1);
    // In this mode 0 and 1 span each bar's own box, so every bar runs from the lighter tint at its
    // top to the accent at its base, whatever its height.
    fill.setCoordinateMode(QGradient::ObjectBoundingMode);
    fill.setColorAt(0, accent.lighter(125));
    fill.setColorAt(1, accent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const qreal barWidth = band * BarWidth;
    for (qsizetype i = 0; i < weeks; ++i) {
        if (m_counts[i] <= 0)
            continue;
        // Clamped to the ceiling so a bar never rises above the plot.
        const qreal top = yOf(std::min(m_counts[i], m_ceiling));
        const QRectF bar(plot.left() + band * qreal(i) + (band - barWidth) / 2, top, barWidth, plot.bottom() - top);
        // The radius is capped at half the bar's width and height, so a short or narrow bar still
        // gets valid corners.
        const qreal radius = std::min({BarRadius, bar.width() / 2, bar.height() / 2});
        painter.drawRoundedRect(bar, radius, radius);
    }
}
