/*
 * Lays child widgets out in a grid whose column count is worked out again from each width, each
 * row as tall as its tallest item. arrange does both jobs: with apply false it only measures,
 * serving heightForWidth and sizeHint; with apply true it also places the items. setItems,
 * setFillRow, resizes and layout requests each run arrange again at the current width. Items are
 * held through guarded pointers, so a deleted widget drops out of items() without being taken off
 * the list.
 */
#include "ui/components/AdaptiveGrid.h"

#include <QEvent>

#include <algorithm>

AdaptiveGrid::AdaptiveGrid(int minimumColumnWidth, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_minimum(minimumColumnWidth)
    , m_spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height for width, so a parent layout asks heightForWidth: the height depends on how many
    // rows a width gives.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int AdaptiveGrid::columnsFor(int width, int minimumColumnWidth, int spacing)
{
    // Width 500, minimum 150, spacing 10: (510) / 160 = 3 columns, since 3 × 150 + 2 × 10 = 470
    // fits; any width under the minimum still gives one.
    return std::max(1, (width + spacing) / (minimumColumnWidth + spacing));
}

int AdaptiveGrid::columnsAt(int width) const
{
    const int fit = columnsFor(width, m_minimum, m_spacing);
    if (!m_fillRow)
        return fit;
    // Room for five columns but two items gives two half-width columns; no items still gives one.
    return std::max(1, std::min<int>(fit, int(items().size())));
}

int AdaptiveGrid::columns() const
{
    return columnsAt(width());
}

void AdaptiveGrid::setFillRow(bool fill)
{
    m_fillRow = fill;
    arrange(width(), true);
}

void AdaptiveGrid::setItems(const QList<QWidget *> &items)
{
    m_items.clear();
    for (QWidget *item : items) {
        // As children of the grid, the items are placed in the grid's own coordinates.
        if (item->parentWidget() != this)
            item->setParent(this);
        m_items.append(item);
        item->show();
    }
    updateGeometry();
    arrange(width(), true);
}

QList<QWidget *> AdaptiveGrid::items() const
{
    QList<QWidget *> result;
    for (const QPointer<QWidget> &item : m_items) {
        if (item)
            result.append(item);
    }
    return result;
}

int AdaptiveGrid::arrange(int width, bool apply) const
{
    const QList<QWidget *> shown = items();
    if (shown.isEmpty())
        return 0;
    const int columns = columnsAt(width);
    // Spacing between columns comes off first and the rest is split evenly: 500 wide, 3 columns,
    // spacing 10 gives (500 − 20) / 3 = 160.
    const int columnWidth = std::max(1, (width - (columns - 1) * m_spacing) / columns);
    int y = 0;
    for (qsizetype first = 0; first < shown.size(); first += columns) {
        int rowHeight = 0;
        const qsizetype last = std::min<qsizetype>(first + columns, shown.size());
        QList<int> heights;
        for (qsizetype i = first; i < last; ++i) {
            QWidget *item = shown[i];
            // Measured at the column width, so wrapped content reports the height it really needs
            // there.
            const int h = item->hasHeightForWidth() ? item->heightForWidth(columnWidth) : item->sizeHint().height();
            heights.append(h);
            rowHeight = std::max(rowHeight, h);
        }
        if (apply) {
            // Each item keeps its own height, at the top of its row.
            for (qsizetype i = first; i < last; ++i) {
                const int h = heights[i - first];
                shown[i]->setGeometry(int(i - first) * (columnWidth + m_spacing), y, columnWidth, h);
            }
        }
        y += rowHeight + m_spacing;
    }
    // The spacing added after the last row comes off: rows of 100 and 80 with spacing 10 leave y
    // at 200 and return 190.
    return y - m_spacing;
}

int AdaptiveGrid::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize AdaptiveGrid::sizeHint() const
{
    // At the minimum width there is one column, so this is the height of every item stacked.
    return QSize(m_minimum, arrange(m_minimum, false));
}

QSize AdaptiveGrid::minimumSizeHint() const
{
    return QSize(m_minimum, 0);
}

void AdaptiveGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

bool AdaptiveGrid::event(QEvent *event)
{
    // An item's content changed its height: place everything again.
    if (event->type() == QEvent::LayoutRequest) {
        // Tells the parent layout that the height for a width may have changed.
        updateGeometry();
        arrange(width(), true);
    }
    return QWidget::event(event);
}
