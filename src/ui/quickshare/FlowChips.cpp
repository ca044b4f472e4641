/*
 * Lays time chips in a grid of equal cells, the column count taken from AdaptiveGrid::columnsFor
 * with the chip's minimum width. setSlots keeps chips keyed by start time and, only when the keys
 * change, redoes tab order, geometry hints and placement; setPicked and setBest just mark existing
 * chips. The widget reports height for width, so a parent layout can ask how tall the chips get at
 * a given width, and place positions every chip on each resize. A chip click is passed to m_tap
 * when one is set.
 */
#include "ui/quickshare/FlowChips.h"

#include "ui/components/AdaptiveGrid.h"
#include "ui/quickshare/TimeChip.h"

#include <algorithm>

FlowChips::FlowChips(const QList<Slot> &items, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("flowChips"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag, layouts would not call heightForWidth below.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setSlots(items);
}

void FlowChips::setSlots(const QList<Slot> &items)
{
    QList<QDateTime> starts;
    for (const Slot &slot : items)
        starts.append(slot.start);
    // Compared after syncing: when the same starts come in the same order, only chip contents
    // changed and tab order and positions stay as they are.
    const QList<QDateTime> before = m_chips.keys();
    m_chips.sync(
        starts,
        [this, &items](qsizetype i) {
            auto *chip = new TimeChip(items.at(i), this);
            connect(chip, &TimeChip::clicked, this, [this, chip] {
                if (m_tap)
                    m_tap(chip->slot());
            });
            // Chips are placed by hand rather than by a layout, and a child created after its
            // parent is already visible stays hidden until shown.
            chip->show();
            return chip;
        },
        [&items](TimeChip *chip, qsizetype i) { chip->setSlot(items.at(i)); });
    if (m_chips.keys() == before)
        return;
    // Tab follows the reading order of the grid.
    const QList<TimeChip *> &chips = m_chips.widgets();
    for (qsizetype i = 1; i < chips.size(); ++i)
        setTabOrder(chips[i - 1], chips[i]);
    updateGeometry();
    place();
}

void FlowChips::setPicked(const QList<Slot> &picked)
{
    for (TimeChip *chip : m_chips.widgets())
        chip->setPicked(picked.contains(chip->slot()));
}

void FlowChips::setBest(const QSet<QDateTime> &best)
{
    for (TimeChip *chip : m_chips.widgets())
        chip->setBest(best.contains(chip->slot().start));
}

int FlowChips::columnsFor(int width)
{
    return AdaptiveGrid::columnsFor(width, TimeChip::minimumWidth, spacing);
}

int FlowChips::chipHeight() const
{
    return m_chips.isEmpty() ? 0 : m_chips.widgets().first()->sizeHint().height();
}

int FlowChips::heightForWidth(int width) const
{
    if (m_chips.isEmpty())
        return 0;
    const int columns = columnsFor(width);
    // Rounded up: 7 chips in 3 columns need 3 rows, so 3 chip heights plus 2 gaps.
    const int rows = int((m_chips.size() + columns - 1) / columns);
    return rows * chipHeight() + (rows - 1) * spacing;
}

QSize FlowChips::sizeHint() const
{
    // Wide enough for four chips at their minimum width with three gaps between them.
    const int width = 4 * TimeChip::minimumWidth + 3 * spacing;
    return {width, heightForWidth(width)};
}

QSize FlowChips::minimumSizeHint() const
{
    // One row: the height a width really needs comes from heightForWidth. A
    // minimum of one chip per row would make a scroll area as tall as that.
    return {TimeChip::minimumWidth, chipHeight()};
}

void FlowChips::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void FlowChips::place()
{
    const int columns = columnsFor(width());
    // The width left after the gaps is shared evenly, but never below a chip's minimum width, so
    // at narrow widths the cells can run past the right edge.
    const int cellWidth = std::max(TimeChip::minimumWidth, (width() - (columns - 1) * spacing) / columns);
    const int height = chipHeight();
    const QList<TimeChip *> &chips = m_chips.widgets();
    for (qsizetype i = 0; i < chips.size(); ++i) {
        // Row-major: with 3 columns, chip 4 goes to row 1, column 1.
        const int row = int(i / columns);
        const int column = int(i % columns);
        chips[i]->setGeometry(column * (cellWidth + spacing), row * (height + spacing), cellWidth, height);
    }
}
