#pragma once

#include "core/models/Booking.h"

#include <QStyledItemDelegate>

// Paints each row of the bookings list: a day header, or a booking with the
// type's colour bar, the guest's name and status pill, the start time with
// the type title, and a green camera while the meeting link can still be used.
class BookingRow : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit BookingRow(QObject *parent = nullptr);

    static constexpr int bookingHeight = 48;
    static constexpr int dayHeight = 30;

    // "9:30 AM · Intro Call": start time (short style, current locale and zone) and type title.
    static QString lineText(const Booking &b, const QString &typeTitle);
    // What a screen reader reads for the whole row.
    static QString accessibleText(const Booking &b, const QString &typeTitle, bool camera, const QDateTime &now);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
