#pragma once

#include "core/models/Booking.h"
#include "ui/components/KeyedChildren.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QWidget>

class AppModel;
class QVBoxLayout;

// A day's bookings as a vertical timeline: time, coloured dot on a line, guest, type and length, Join.
// Rows are kept per booking and only their changed parts redrawn.
class TimelineList : public QWidget {
    Q_OBJECT
public:
    TimelineList(AppModel *model, const QList<Booking> &bookings, QWidget *parent = nullptr);

    // What one row shows.
    struct Row {
        Booking booking;
        QString time;
        QColor dot;
        QString summary;
        bool ended = false;
        bool showJoin = false;
        bool operator==(const Row &) const = default;
    };

    QList<Booking> bookings() const { return m_bookings; }
    void setBookings(const QList<Booking> &bookings);
    // Brings the rows up to the current time.
    void refresh();

private:
    AppModel *m_model;
    QList<Booking> m_bookings;
    QList<Row> m_shown;
    QVBoxLayout *m_layout;
    KeyedChildren<QString, QWidget> m_rows{m_layout};
};

// The rows for `bookings` at `now`, in the order given.
QList<TimelineList::Row> timelineContent(const AppModel &model, const QList<Booking> &bookings, const QDateTime &now);
