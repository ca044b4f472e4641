#pragma once

#include "ui/insights/InsightsLogic.h"

#include <QColor>
#include <QWidget>

// Bookings per event type as a ring in the types' colours. Painted: new
// figures change the entries in place and the next paint shows them.
class TypeDonut : public QWidget {
    Q_OBJECT
public:
    explicit TypeDonut(QWidget *parent = nullptr);

    void setEntries(const QList<InsightsLogic::LegendEntry> &entries);
    QList<InsightsLogic::LegendEntry> entries() const { return m_entries; }
    // One colour per sector, in drawing order (clockwise from the top).
    QList<QColor> sectorColors() const;

    static constexpr qreal holeSize = 0.6;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<InsightsLogic::LegendEntry> m_entries;
};
