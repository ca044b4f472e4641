#include "ui/eventtypes/ColorSwatch.h"

#include <QPainter>

ColorSwatch::ColorSwatch(const QColor &color, int diameter, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_diameter(diameter)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
}

void ColorSwatch::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ColorSwatch::setRingShown(bool shown)
{
    if (shown == m_ring)
        return;
    m_ring = shown;
    update();
}

QSize ColorSwatch::sizeHint() const
{
    return {m_diameter + 4, m_diameter + 4};
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle((width() - m_diameter) / 2.0, (height() - m_diameter) / 2.0, m_diameter, m_diameter);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(circle);
    if (m_ring || hasFocus()) {
        QColor ring = palette().color(QPalette::WindowText);
        ring.setAlphaF(m_ring ? 0.8f : 0.4f);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
}
