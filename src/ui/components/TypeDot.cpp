/*
 * Paints one fixed-size dot that ignores the mouse and takes no focus, filled with one colour and
 * shaded lighter toward its top. setColor repaints only on a real change.
 */
#include "ui/components/TypeDot.h"

#include "ui/components/Decorative.h"
#include "ui/components/Icons.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

TypeDot::TypeDot(const QColor &color, qreal size, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_size(size)
{
    // A fractional diameter rounds up so the whole circle fits. For example, 9.5 gives a 10-pixel
    // side.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The type's name says what the colour says.
    Decorative::mark(this);
}

void TypeDot::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

QSize TypeDot::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void TypeDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle is centred, so a widget larger than the diameter leaves equal margins around it.
    const QRectF circle((width() - m_size) / 2.0, (height() - m_size) / 2.0, m_size, m_size);
    // A gentle top-to-bottom shading of the one colour.
    QLinearGradient gradient(circle.topLeft(), circle.bottomLeft());
    gradient.setColorAt(0, m_color.lighter(118));
    gradient.setColorAt(1, m_color);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(circle);
}
