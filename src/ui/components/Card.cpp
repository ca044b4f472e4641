/*
 * Paints a rounded panel in the secondary background and insets its contents by the padding; the
 * heading constructor adds a vertical layout whose first item is a plain-text headline.
 */
#include "ui/components/Card.h"

#include "ui/components/Style.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

Card::Card(QWidget *parent)
    : QWidget(parent)
{
    // Margins on the widget itself, so any layout later set on the card starts inside the padding.
    setContentsMargins(padding, padding, padding, padding);
}

Card::Card(const QString &heading, QWidget *parent)
    : Card(parent)
{
    m_body = new QVBoxLayout(this);
    // Zero here because the card's own contents margins already give the padding.
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(spacing);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("cardHeading"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setText(heading);
    m_heading->setFont(Style::headline());
    m_body->addWidget(m_heading);
}

void Card::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(path, Style::secondaryBackground(this));
}
