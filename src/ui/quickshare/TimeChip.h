#pragma once

#include "core/models/Slot.h"

#include <QAbstractButton>

class Tween;

// One open time as a small rounded button: the locale's short time, a star on
// the day's best, the accent fill when picked.
class TimeChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit TimeChip(const Slot &slot, QWidget *parent = nullptr);

    const Slot &slot() const { return m_slot; }
    // A slot with the same start: the shown time stays, its end and score follow.
    void setSlot(const Slot &slot) { m_slot = slot; }
    bool isPicked() const { return m_picked; }
    bool isBest() const { return m_best; }
    void setPicked(bool picked);
    void setBest(bool best);
    // How far the accent fill has come in: 0 unpicked, 1 picked.
    qreal pickedLevel() const;

    static constexpr int minimumWidth = 86;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateAccessibleName();
    // The faint fill of an unpicked chip, and the shade the pointer adds over any fill.
    QColor plainFill() const;
    QColor hoverShade() const;
    // The star of an unpicked best time (a picked one's is white).
    QColor starColor() const;

    Slot m_slot;
    bool m_picked = false;
    bool m_best = false;
    Tween *m_fill;
};
