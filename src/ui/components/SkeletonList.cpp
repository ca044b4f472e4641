/*
 * Paints a fixed number of placeholder rows, each an accent bar and two text bars, and a highlight
 * that sweeps across only the row bands. A looping QVariantAnimation drives the phase from -1 to 1
 * every 1.3 s and repaints on each step. It runs only while the widget is shown. The size hint
 * follows from the row constants.
 */
#include "ui/components/SkeletonList.h"

#include "ui/components/Style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

SkeletonList::SkeletonList(int rows, QWidget *parent)
    : QWidget(parent)
    , m_rows(std::max(0, rows))
    , m_sweep(new QVariantAnimation(this))
{
    setAccessibleName(QStringLiteral("Loading"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_sweep->setStartValue(-1.0);
    m_sweep->setEndValue(1.0);
    m_sweep->setDuration(1300);
    // -1 loops until `hideEvent` stops it.
    m_sweep->setLoopCount(-1);
    m_sweep->setEasingCurve(QEasingCurve::Linear);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_phase = value.toReal();
        update();
    });
}

bool SkeletonList::isShimmering() const
{
    return m_sweep->state() == QAbstractAnimation::Running;
}

QSize SkeletonList::sizeHint() const
{
    // Five rows: 5 × 38 + 4 × 14 = 246, plus 24 of margins gives 270 high. The width is 24 + 4 +
    // 12 + 140 + 90 = 270.
    const int content = m_rows > 0 ? m_rows * rowHeight + (m_rows - 1) * rowSpacing : 0;
    return {2 * margin + 4 + 12 + firstBarWidth(0) + 90, 2 * margin + content};
}

QSize SkeletonList::minimumSizeHint() const
{
    // The minimum width is 84; the height matches the hint, so it never shrinks vertically.
    return {2 * margin + 60, sizeHint().height()};
}

void SkeletonList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the placeholder appears the sweep starts again from the leading edge.
    m_phase = -1.0;
    m_sweep->start();
}

void SkeletonList::hideEvent(QHideEvent *event)
{
    m_sweep->stop();
    QWidget::hideEvent(event);
}

void SkeletonList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = Style::quaternaryFill(this);
    const QRectF content = QRectF(rect()).adjusted(margin, margin, -margin, -margin);

    QPainterPath bands;
    for (int i = 0; i < m_rows; ++i) {
        const qreal top = content.top() + i * (rowHeight + rowSpacing);
        bands.addRect(QRectF(content.left(), top, content.width(), rowHeight));

        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(content.left(), top, 4, rowHeight), 4, 4);
        // The two text bars sit centred in the row: 12 + 6 + 10 points high.
        const qreal textTop = top + (rowHeight - 28) / 2.0;
        // The text bars start after the 4-wide accent bar and a 12 gap.
        const qreal textLeft = content.left() + 4 + 12;
        painter.drawRoundedRect(QRectF(textLeft, textTop, firstBarWidth(i), 12), 4, 4);
        // The second bar is dimmer; opacity is reset so the next row's bars draw at full strength.
        painter.setOpacity(0.6);
        painter.drawRoundedRect(QRectF(textLeft, textTop + 18, secondBarWidth(i), 10), 4, 4);
        painter.setOpacity(1.0);
    }

    if (m_rows == 0)
        return;
    // The highlight: half the width, moved by phase × 1.5 widths, shown only over the row bands.
    const qreal w = content.width();
    const qreal bandWidth = w / 2.0;
    // At phase 0 the band is centred. At -1 it begins 1.25 widths left of the content and ends
    // 0.75 widths left of it, off screen. At 1 it begins 0.75 widths past the right edge.
    const qreal left = content.left() + (w - bandWidth) / 2.0 + m_phase * w * 1.5;
    QLinearGradient sweep(QPointF(left, 0), QPointF(left + bandWidth, 0));
    // White peaks at alpha 64 in the middle and fades to transparent at both ends.
    sweep.setColorAt(0, QColor(255, 255, 255, 0));
    sweep.setColorAt(0.5, QColor(255, 255, 255, 64));
    sweep.setColorAt(1, QColor(255, 255, 255, 0));
    // The clip keeps the gaps between rows free of the shimmer.
    painter.setClipPath(bands);
    painter.fillRect(QRectF(left, content.top(), bandWidth, content.height()), sweep);
}
