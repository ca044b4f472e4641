#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

// Bookings per week as bars, a date under every second week. Painted: the
// figures change in place and the next paint shows them.
class WeeklyChart : public QWidget {
    Q_OBJECT
public:
    explicit WeeklyChart(QWidget *parent = nullptr);

    // `labels` holds one text per week; empty ones get no mark.
    void setWeeks(const QList<qint64> &counts, const QStringList &labels);
    QList<qint64> counts() const { return m_counts; }
    // The date marks under the bars, left to right.
    QStringList shownLabels() const;
    // The values of the horizontal gridlines, from 0 up to the top.
    QList<qint64> gridValues() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<qint64> m_counts;
    QStringList m_labels;
    qint64 m_ceiling = 4;
    qint64 m_step = 1;
};
