#pragma once

#include "core/models/Booking.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

class AppModel;
class QVBoxLayout;

// A day's bookings as a vertical timeline: time, coloured dot on a line, guest, type and length, Join.
class TimelineList : public QWidget {
    Q_OBJECT
public:
    TimelineList(AppModel *model, const QList<Booking> &bookings, QWidget *parent = nullptr);

    struct RowState {
        bool ended = false;
        bool inProgress = false;
        bool showJoin = false;
    };
    // Ended once `end` is before now; in progress from `start` up to, not including, `end`.
    static RowState rowState(const Booking &booking, const QDateTime &now);
    // Whole minutes from start to end, truncated toward zero.
    static qint64 durationMinutes(const Booking &booking);
    // "<type title> · N min".
    static QString summary(const QString &typeTitle, const Booking &booking);

    // Rebuilds the rows for the current time.
    void refresh();

private:
    QWidget *makeRow(const Booking &booking, const QDateTime &now);

    AppModel *m_model;
    QList<Booking> m_bookings;
    QVBoxLayout *m_layout;
};
