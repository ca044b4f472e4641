#pragma once

#include "core/models/Booking.h"
#include "ui/bookings/BookingMenu.h"

#include <QLocale>
#include <QPointer>
#include <QWidget>

class AppModel;
class QMessageBox;
class QScrollArea;

// Everything about one booking and what the host can do with it: the header,
// the facts card, answers and notes, and the actions for its state.
class BookingDetail : public QWidget {
    Q_OBJECT
public:
    BookingDetail(AppModel *model, const Booking &b, QWidget *parent = nullptr);

    const Booking &booking() const { return m_booking; }
    // Shows `b` (the same booking, refreshed) at the model's current time;
    // rebuilds only when something shown changed.
    void setBooking(const Booking &b);
    void refresh();
    // True while the cancel confirmation is open.
    bool confirmCancel() const { return !m_confirmation.isNull(); }

    // The start in the guest's zone ("tz"; the current zone when it names none),
    // then the zone's identifier in brackets with "_" read as spaces.
    static QString theirTime(const Booking &b, const QLocale &locale = QLocale());
    // "Mon, March 10, 9:00 AM – 9:30 AM" in the current locale and zone.
    static QString whenText(const Booking &b, const QLocale &locale = QLocale());
    // The moment relative to now in words ("yesterday", "3 days ago").
    static QString relativeText(const QDateTime &moment, const QDateTime &now, const QLocale &locale = QLocale());

private:
    struct Shown {
        Booking booking;
        QString typeTitle;
        QString color;
        BookingMenu::DetailActions actions;
        QString status;
        QString booked;
        bool operator==(const Shown &) const = default;
    };
    Shown shownNow() const;
    void build(const Shown &shown);
    void openConfirmation();

    AppModel *m_model;
    Booking m_booking;
    Shown m_shown;
    QScrollArea *m_scroll;
    QPointer<QMessageBox> m_confirmation;
};
