#pragma once

#include "core/logic/ChangeEvent.h"
#include "core/models/Booking.h"

#include <QHash>
#include <QObject>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// Local notifications as the model and the shell use them.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~NotificationCenter() override = default;

    virtual QCoro::Task<bool> requestAuthorization() = 0;
    virtual QCoro::Task<bool> authorized() = 0;
    // One immediate notification for a booked or cancelled booking.
    virtual void announce(const ChangeEvent &event, const QString &typeTitle) = 0;
    // Replaces every pending "soon-" reminder by new ones for these bookings.
    virtual void scheduleReminders(const QList<Booking> &bookings, int minutesBefore,
                                   const QHash<QString, QString> &titles) = 0;
    // Drops every pending (scheduled) request.
    virtual void removeAllPending() = 0;

Q_SIGNALS:
    // action: "JOIN", "OPEN" or "default" (a click on the body); data holds "booking" and "meet",
    // and "activationToken" where the desktop gave one for bringing a window forward.
    void responded(const QString &action, const QVariantMap &data);
};
