#include "ui/insights/TypeDonut.h"

#include "ui/components/HexColor.h"
#include "ui/components/Style.h"

#include <QPieSeries>
#include <QPieSlice>

TypeDonut::TypeDonut(QWidget *parent)
    : QChartView(parent)
    , m_series(new QPieSeries)
{
    setObjectName(QStringLiteral("typeDonut"));
    setAccessibleName(QStringLiteral("Bookings by event type"));
    setRenderHint(QPainter::Antialiasing);
    setFixedHeight(160);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent"));
    auto *chart = new QChart;
    chart->setBackgroundVisible(false);
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 0, 0, 0));
    m_series->setHoleSize(0.6);
    m_series->setPieSize(0.95);
    chart->addSeries(m_series);
    setChart(chart);
}

void TypeDonut::setEntries(const QList<InsightsLogic::LegendEntry> &entries)
{
    if (entries == m_entries)
        return;
    // Slices stay where they are and only take the new figures; extra ones go, missing ones come.
    QList<QPieSlice *> slices = m_series->slices();
    for (qsizetype i = entries.size(); i < slices.size(); ++i)
        m_series->remove(slices[i]);
    // A line of the card's own colour between sectors reads as a gap.
    // (Read from the card: this view's own background is see-through.)
    const QPen gap(Style::secondaryBackground(parentWidget() ? parentWidget() : this), 2);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QPieSlice *slice = i < slices.size() ? slices[i] : nullptr;
        if (!slice) {
            slice = new QPieSlice;
            slice->setLabelVisible(false);
            m_series->append(slice);
        }
        // Set after joining the series, whose theme would replace it.
        slice->setPen(gap);
        slice->setLabel(entries[i].title);
        slice->setValue(qreal(entries[i].count));
        slice->setBrush(HexColor::fromHex(entries[i].colorHex));
    }
    m_entries = entries;
}
