#include "ui/polls/VoteBar.h"

#include "ui/components/Style.h"
#include "ui/polls/PollsLogic.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

VoteBar::VoteBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void VoteBar::setVotes(qint64 votes, qint64 top)
{
    if (votes == m_votes && top == m_top)
        return;
    m_votes = votes;
    m_top = top;
    update();
}

qreal VoteBar::barWidth() const
{
    return PollsLogic::barWidth(width(), m_votes, m_top);
}

bool VoteBar::isLeading() const
{
    return PollsLogic::leads(m_votes, m_top);
}

void VoteBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(0, 0, barWidth(), height);
    // The bar alone shows how the votes stand: it stands out from the card at
    // 3:1, the leader's green and the others' paler accent deepened as far as
    // that takes. The gradient lightens its top only where that still holds.
    const QColor card = Style::secondaryBackground(this);
    const QColor paleAccent = Style::composite(Style::withAlpha(palette().color(QPalette::Highlight), 0.5), card);
    const QColor base = Style::readableOn(isLeading() ? Style::green() : paleAccent, card, 3.0);
    QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
    fill.setColorAt(0, Style::readableOn(base.lighter(112), card, 3.0));
    fill.setColorAt(1, base);
    QPainterPath path;
    path.addRoundedRect(bar, 4, 4);
    painter.fillPath(path, fill);
}
