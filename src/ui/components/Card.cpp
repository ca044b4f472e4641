#include "ui/components/Card.h"

#include "ui/components/Style.h"

#include <QPainter>
#include <QPainterPath>

Card::Card(QWidget *parent)
    : QWidget(parent)
{
    setContentsMargins(padding, padding, padding, padding);
}

void Card::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(path, Style::secondaryBackground(this));
}
