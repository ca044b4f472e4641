#pragma once

#include "ui/insights/InsightsLogic.h"

#include <QChartView>

class QPieSeries;

// Bookings per event type as a ring in the types' colours.
class TypeDonut : public QChartView {
    Q_OBJECT
public:
    explicit TypeDonut(QWidget *parent = nullptr);

    void setEntries(const QList<InsightsLogic::LegendEntry> &entries);
    QPieSeries *series() const { return m_series; }

private:
    QPieSeries *m_series;
    QList<InsightsLogic::LegendEntry> m_entries;
};
