#pragma once

#include <QChartView>
#include <QList>
#include <QStringList>

class QBarSet;
class QCategoryAxis;
class QValueAxis;

// Bookings per week as bars, a date under every second week. Built once;
// new figures change the bars' values, never the chart's items.
class WeeklyChart : public QChartView {
    Q_OBJECT
public:
    explicit WeeklyChart(QWidget *parent = nullptr);

    // `labels` holds one text per week; empty ones get no mark.
    void setWeeks(const QList<qint64> &counts, const QStringList &labels);
    QList<qint64> counts() const { return m_counts; }
    QStringList shownLabels() const;

private:
    QBarSet *m_set;
    QCategoryAxis *m_x;
    QValueAxis *m_y;
    QList<qint64> m_counts;
    QStringList m_labels;
};
