/*
 * A label that paints itself: a capsule in its tint at 15% alpha, then the text in a colour
 * `Style::pillText` derives from the tint and the background. `setTint` repaints.
 */
#include "ui/components/Pill.h"

#include "ui/components/Style.h"

#include <QPainter>
#include <QPainterPath>

Pill::Pill(const QString &text, const QColor &tint, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(Style::weighted(Style::caption2(), QFont::DemiBold));
    setContentsMargins(7, 2, 7, 2);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTint(tint);
}

void Pill::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

void Pill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset keeps the antialiased edge inside the widget. A radius of half the height
    // makes fully round ends: 20 high gives 9.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    painter.fillPath(capsule, Style::withAlpha(m_tint, 0.15));
    painter.setPen(Style::pillText(m_tint, palette().color(backgroundRole())));
    // Drawn here rather than by QLabel's painting, so the text lands over the capsule.
    painter.drawText(contentsRect(), int(alignment()), text());
}
