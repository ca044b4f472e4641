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
    QColor base = isLeading() ? Style::green() : palette().color(QPalette::Highlight);
    if (!isLeading())
        base = Style::withAlpha(base, 0.5);
    // A gentle top-to-bottom gradient of the one colour.
    QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
    fill.setColorAt(0, base.lighter(112));
    fill.setColorAt(1, base);
    QPainterPath path;
    path.addRoundedRect(bar, 4, 4);
    painter.fillPath(path, fill);
}
