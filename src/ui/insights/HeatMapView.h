#pragma once

#include "core/logic/Insights.h"

#include <QList>
#include <QStringList>
#include <QWidget>

// Bookings by weekday (rows, Monday first) and hour (columns), from light
// blue for the fewest to purple for the most.
class HeatMapView : public QWidget {
    Q_OBJECT
public:
    explicit HeatMapView(QWidget *parent = nullptr);

    void setCells(const QList<Insights::Cell> &cells);
    const QList<Insights::Cell> &cells() const { return m_cells; }
    // Row names top to bottom.
    QStringList rowNames() const;
    // The fill of a count between the smallest and the largest shown.
    static QColor colorFor(qint64 count, qint64 least, qint64 most);

    QSize sizeHint() const override { return QSize(420, 220); }
    QSize minimumSizeHint() const override { return QSize(240, 220); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QList<Insights::Cell> m_cells;
    QStringList m_rows;
};
