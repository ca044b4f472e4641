/*
 * Fades and scales a widget's drawing by one progress value between 0 and 1. setProgress clamps
 * the value and asks for a repaint only when it changes. draw paints the widget directly at 1,
 * paints nothing at 0, and in between paints a pixmap of it, faded and scaled about its centre.
 */
#include "ui/palette/FadeScaleEffect.h"

#include <QPainter>

FadeScaleEffect::FadeScaleEffect(qreal smallest, QObject *parent)
    : QGraphicsEffect(parent)
    , m_smallest(smallest)
{
}

void FadeScaleEffect::setProgress(qreal progress)
{
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == m_progress)
        return;
    m_progress = progress;
    update();
}

void FadeScaleEffect::draw(QPainter *painter)
{
    if (m_progress >= 1.0) {
        drawSource(painter);
        return;
    }
    if (m_progress <= 0.0)
        return;
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QRectF bounds = boundingRectFor(sourceBoundingRect(Qt::LogicalCoordinates));
    // The scale is linear; for example, with smallest 0.9 and progress 0.5 it is 0.95, and the
    // opacity is half the painter's opacity.
    const qreal scale = m_smallest + (1.0 - m_smallest) * m_progress;
    painter->save();
    painter->setOpacity(painter->opacity() * m_progress);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(bounds.center());
    painter->scale(scale, scale);
    painter->translate(-bounds.center());
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}
