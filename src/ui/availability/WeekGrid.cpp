/*
 * Lays out the availability week: a painted strip of hour labels on the left, then for each
 * weekday in columnOrder a header label above a DayColumn, the columns stretching equally inside a
 * fixed-height rounded panel. setContent hands the same settings and mode to every column and then
 * rebuilds the tab order across their blocks. When keyboard focus rests on a day itself,
 * focusNextPrevChild moves it to the neighbouring days' blocks rather than along the widget chain.
 */
#include "ui/availability/WeekGrid.h"

#include "core/logic/DateText.h"
#include "ui/availability/Block.h"
#include "ui/availability/DayColumn.h"
#include "ui/components/Style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

using namespace AvailabilityLogic;

WeekGrid::WeekGrid(AppModel *model, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("weekGrid"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(0);
    // The hour labels are painted; this keeps their place.
    row->addSpacing(labelWidth + labelPadding);
    for (qint64 weekday : columnOrder()) {
        auto *stack = new QVBoxLayout;
        stack->setSpacing(0);
        auto *header = new QLabel(DateText::dayName(int(weekday)), this);
        header->setObjectName(QStringLiteral("dayHeader%1").arg(weekday));
        header->setFont(Style::weighted(Style::caption(), QFont::DemiBold));
        header->setAlignment(Qt::AlignCenter);
        header->setFixedHeight(headerHeight);
        stack->addWidget(header);
        auto *column = new DayColumn(model, weekday, this);
        stack->addWidget(column);
        m_columns.append(column);
        row->addLayout(stack, 1);
    }
    // Height is fixed at two paddings, the header and the column body, so the grid does not
    // stretch with its page.
    setFixedHeight(2 * padding + headerHeight + columnHeight);
}

QList<qint64> WeekGrid::columnOrder()
{
    return {2, 3, 4, 5, 6, 7, 1};
}

void WeekGrid::setContent(const HostSettings &settings, Mode mode)
{
    for (DayColumn *column : std::as_const(m_columns))
        column->setContent(settings, mode);
    // Must follow the columns' update, since setContent may have made new blocks.
    orderFocus();
}

void WeekGrid::orderFocus()
{
    // Blocks come and go with the draft, each new one at the end of the
    // window's tab chain: put them back after the last control above the grid.
    QWidget *previous = previousInFocusChain();
    // The focus chain is circular: meeting the grid itself again means no focusable widget lies
    // outside it, and the first block then gets no predecessor.
    while (previous && previous != this && (isAncestorOf(previous) || previous->focusPolicy() == Qt::NoFocus))
        previous = previous->previousInFocusChain();
    if (previous == this)
        previous = nullptr;
    for (DayColumn *column : std::as_const(m_columns)) {
        QList<Block *> blocks = column->blocks();
        // A stable sort keeps blocks with equal starts in the order blocks() gives them.
        std::stable_sort(blocks.begin(), blocks.end(),
                         [](const Block *a, const Block *b) { return a->range().start < b->range().start; });
        for (Block *block : std::as_const(blocks)) {
            // Blocks that cannot take Tab focus are left out of the chain.
            if (!(block->focusPolicy() & Qt::TabFocus))
                continue;
            if (previous)
                setTabOrder(previous, block);
            previous = block;
        }
    }
}

bool WeekGrid::focusNextPrevChild(bool next)
{
    // A day has no place of its own in the tab chain: its blocks have.
    const qsizetype day = m_columns.indexOf(qobject_cast<DayColumn *>(QApplication::focusWidget()));
    if (day < 0)
        return QWidget::focusNextPrevChild(next);
    // Walks away from the focused day in the Tab direction and stops at the first day that has a
    // tab stop: forward takes that day's earliest block, backward its latest. With focus on the
    // third column and an empty fourth, Tab lands on the fifth column's earliest block.
    for (qsizetype i = day + (next ? 1 : -1); i >= 0 && i < m_columns.size(); i += next ? 1 : -1) {
        QList<Block *> stops;
        for (Block *block : m_columns[i]->blocks()) {
            if (block->focusPolicy() & Qt::TabFocus)
                stops.append(block);
        }
        if (stops.isEmpty())
            continue;
        const auto by = [](const Block *a, const Block *b) { return a->range().start < b->range().start; };
        Block *to = next ? *std::min_element(stops.cbegin(), stops.cend(), by)
                         : *std::max_element(stops.cbegin(), stops.cend(), by);
        to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // Past the last day, forward Tab takes the normal chain, which continues after the blocks.
    if (next)
        return QWidget::focusNextPrevChild(next);
    // The chain holds every block just before the grid: back past all of them.
    QWidget *previous = previousInFocusChain();
    // Skips the grid's own descendants and any widget Tab could not reach: no Tab policy,
    // disabled, or hidden in this window.
    while (previous && previous != this &&
           (isAncestorOf(previous) || !(previous->focusPolicy() & Qt::TabFocus) || !previous->isEnabled() ||
            !previous->isVisibleTo(window())))
        previous = previous->previousInFocusChain();
    if (!previous || previous == this)
        return QWidget::focusNextPrevChild(next);
    previous->setFocus(Qt::BacktabFocusReason);
    return true;
}

DayColumn *WeekGrid::column(qint64 weekday) const
{
    for (DayColumn *column : m_columns) {
        if (column->weekday() == weekday)
            return column;
    }
    return nullptr;
}

void WeekGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    p.fillPath(background, Style::secondaryBackground(this));

    p.setFont(Style::caption2());
    // Opaque and deepened until it reads: the secondary grey falls just short on this fill.
    const QColor grey = Style::composite(Style::secondaryText(this), Style::secondaryBackground(this));
    p.setPen(Style::readableOn(grey, Style::secondaryBackground(this)));
    const int top = padding + headerHeight;
    // Row h is labelled with hour 6 + h in minutes, drawn right-aligned in a cell that starts 6
    // pixels above that hour's line so the text sits beside the line; h = 0 gives label(360) at y
    // = padding + headerHeight - 6.
    for (int h = 0; h < hourRows; ++h) {
        const QRect cell(padding, top + int(h * hourHeight) - 6, labelWidth, int(hourHeight));
        p.drawText(cell, Qt::AlignRight | Qt::AlignTop, AvailabilityMath::label((6 + h) * 60));
    }
}
