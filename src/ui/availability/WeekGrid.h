#pragma once

#include "core/models/HostSettings.h"
#include "ui/availability/AvailabilityLogic.h"

#include <QList>
#include <QWidget>

class AppModel;
class DayColumn;

// The week on the availability page: hour labels 6 AM to 9 PM and one
// column per weekday, Monday first.
class WeekGrid : public QWidget {
    Q_OBJECT
public:
    explicit WeekGrid(AppModel *model, QWidget *parent = nullptr);

    static constexpr int padding = 10;
    static constexpr int cornerRadius = 14;
    // Monday to Saturday, then Sunday.
    static QList<qint64> columnOrder();

    void setContent(const HostSettings &settings, AvailabilityLogic::Mode mode);
    DayColumn *column(qint64 weekday) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // From a day that holds focus, Tab goes on to the blocks that follow it.
    bool focusNextPrevChild(bool next) override;

private:
    // Tab reaches the editable blocks by day, then by start.
    void orderFocus();

    QList<DayColumn *> m_columns;
};
