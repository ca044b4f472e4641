/*
 * A NotificationCenter that shows nothing: it keeps each announcement and each reminder schedule
 * as a copy of its arguments and counts removals, so a test can check what was asked of it.
 */
#pragma once

#include "app/services/NotificationCenter.h"

// Keeps every call instead of showing anything.
class RecordingNotificationCenter : public NotificationCenter {
    Q_OBJECT
public:
    struct Announcement {
        ChangeEvent event;
        QString typeTitle;
    };
    struct Schedule {
        QList<Booking> bookings;
        int minutesBefore = 0;
        QHash<QString, QString> titles;
    };

    using NotificationCenter::NotificationCenter;

    // Both authorization calls answer with `allowed` without waiting, so a test sets that field to
    // false to play a refused permission.
    QCoro::Task<bool> requestAuthorization() override { co_return allowed; }
    QCoro::Task<bool> authorized() override { co_return allowed; }
    void announce(const ChangeEvent &event, const QString &typeTitle) override
    {
        announcements.append({event, typeTitle});
    }
    void scheduleReminders(const QList<Booking> &bookings, int minutesBefore,
                           const QHash<QString, QString> &titles) override
    {
        schedules.append({bookings, minutesBefore, titles});
    }
    void removeAllPending() override { ++removals; }

    bool allowed = true;
    QList<Announcement> announcements;
    QList<Schedule> schedules;
    int removals = 0;
};
