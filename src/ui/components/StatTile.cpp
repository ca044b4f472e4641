/*
 * A rounded tile with a title row above a large demi-bold value, and a small dot in its tint at
 * the top right. The title row holds an icon and a caption title in the secondary text colour. The
 * accessible name joins title and value. `setValue` rebuilds the name whenever the value really
 * changes, so assistive tools read the current figure. The fill comes from the secondary
 * background on every paint.
 */
#include "ui/components/StatTile.h"

#include "ui/components/AccessibleRole.h"
#include "ui/components/Icons.h"
#include "ui/components/Style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

StatTile::StatTile(const QString &title, const QString &value, const QString &symbol, const QColor &tint,
                   QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_value(new QLabel(this))
    , m_tint(tint)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(6);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    auto *icon = new QLabel(this);
    const QFont caption = Style::caption();
    // The icon is drawn one point larger than the caption font.
    Icons::apply(icon, symbol, caption.pointSizeF() + 1, Style::secondaryText);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(title);
    m_title->setFont(caption);
    m_title->setObjectName(QStringLiteral("statTileTitle"));
    Style::setForeground(m_title, Style::secondaryText);
    titleRow->addWidget(icon);
    titleRow->addWidget(m_title);
    // The stretch keeps the icon and title packed to the left.
    titleRow->addStretch();
    layout->addLayout(titleRow);

    m_value->setTextFormat(Qt::PlainText);
    m_value->setObjectName(QStringLiteral("statTileValue"));
    m_value->setFont(Style::weighted(Style::title(), QFont::DemiBold));
    layout->addWidget(m_value);

    // Fixed vertical policy: the height is the layout's hint, and only the width stretches.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // "Today: 3" once, not again by the title and figure inside.
    AccessibleRole::combine(this, QAccessible::StaticText);
    m_value->setText(value);
    // The title "Guests" with the value "12" gives "Guests: 12".
    updateAccessibleName();
}

QString StatTile::title() const { return m_title->text(); }
QString StatTile::value() const { return m_value->text(); }

void StatTile::setValue(const QString &value)
{
    // An unchanged value returns early, leaving the label and accessible name untouched.
    if (value == m_value->text())
        return;
    m_value->setText(value);
    updateAccessibleName();
}

void StatTile::updateAccessibleName()
{
    setAccessibleName(m_title->text() + QStringLiteral(": ") + m_value->text());
}

void StatTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The tile's background: the whole rect with corners of radius 12.
    path.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(path, Style::secondaryBackground(this));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Style::withAlpha(m_tint, 0.18));
    // An 8-wide dot 10 from the top and right edges: on a 200-wide tile it starts at x = 182.
    painter.drawEllipse(QRectF(width() - 10 - 8, 10, 8, 8));
}
