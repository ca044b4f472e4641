#pragma once

#include "core/models/Slot.h"
#include "ui/components/KeyedChildren.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>

class TimeChip;

// The open times of one day as a wrapping grid of chips: as many columns of at
// least 86 px as fit, sharing the spare width. Chips are kept by start time.
class FlowChips : public QWidget {
    Q_OBJECT
public:
    explicit FlowChips(const QList<Slot> &items, QWidget *parent = nullptr);

    void setSlots(const QList<Slot> &items);

    // Called with a chip's slot when it is pressed.
    void setTap(std::function<void(const Slot &)> tap) { m_tap = std::move(tap); }
    // A chip is picked when an equal slot (start, end and score) is in `picked`.
    void setPicked(const QList<Slot> &picked);
    // A chip is the day's best when its start is in `best`.
    void setBest(const QSet<QDateTime> &best);

    const QList<TimeChip *> &chips() const { return m_chips.widgets(); }
    int columns() const { return columnsFor(width()); }

    static constexpr int spacing = 6;
    static int columnsFor(int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    int chipHeight() const;

    KeyedChildren<QDateTime, TimeChip> m_chips;
    std::function<void(const Slot &)> m_tap;
};
