#include "ui/quickshare/FlowChips.h"

#include "ui/components/AdaptiveGrid.h"
#include "ui/quickshare/TimeChip.h"

#include <algorithm>

FlowChips::FlowChips(const QList<Slot> &items, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("flowChips"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_chips.reserve(items.size());
    for (const Slot &slot : items) {
        auto *chip = new TimeChip(slot, this);
        connect(chip, &TimeChip::clicked, this, [this, chip] {
            if (m_tap)
                m_tap(chip->slot());
        });
        m_chips.append(chip);
    }
    // Tab follows the reading order of the grid.
    for (qsizetype i = 1; i < m_chips.size(); ++i)
        setTabOrder(m_chips[i - 1], m_chips[i]);
}

void FlowChips::setPicked(const QList<Slot> &picked)
{
    for (TimeChip *chip : std::as_const(m_chips))
        chip->setPicked(picked.contains(chip->slot()));
}

void FlowChips::setBest(const QSet<QDateTime> &best)
{
    for (TimeChip *chip : std::as_const(m_chips))
        chip->setBest(best.contains(chip->slot().start));
}

int FlowChips::columnsFor(int width)
{
    return AdaptiveGrid::columnsFor(width, TimeChip::minimumWidth, spacing);
}

int FlowChips::chipHeight() const
{
    return m_chips.isEmpty() ? 0 : m_chips.first()->sizeHint().height();
}

int FlowChips::heightForWidth(int width) const
{
    if (m_chips.isEmpty())
        return 0;
    const int columns = columnsFor(width);
    const int rows = int((m_chips.size() + columns - 1) / columns);
    return rows * chipHeight() + (rows - 1) * spacing;
}

QSize FlowChips::sizeHint() const
{
    const int width = 4 * TimeChip::minimumWidth + 3 * spacing;
    return {width, heightForWidth(width)};
}

QSize FlowChips::minimumSizeHint() const
{
    return {TimeChip::minimumWidth, heightForWidth(TimeChip::minimumWidth)};
}

void FlowChips::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void FlowChips::place()
{
    const int columns = columnsFor(width());
    const int cellWidth = std::max(TimeChip::minimumWidth, (width() - (columns - 1) * spacing) / columns);
    const int height = chipHeight();
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        const int row = int(i / columns);
        const int column = int(i % columns);
        m_chips[i]->setGeometry(column * (cellWidth + spacing), row * (height + spacing), cellWidth, height);
    }
}
