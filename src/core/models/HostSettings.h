#pragma once

#include "core/models/DayAvailability.h"
#include "core/models/EventType.h"
#include "core/models/FocusBlock.h"

// The host's booking rules and configuration. Decoded tolerantly: no key is
// required and an unreadable key (or list) takes its default.
struct HostSettings {
    QString owner;
    QString handle;
    QString timezone;
    QList<EventType> eventTypes;
    QList<DayAvailability> availability;
    QList<FocusBlock> focusBlocks;
    qint64 maxMeetingsPerDay = 5;
    qint64 minNoticeMinutes = 60;
    qint64 horizonDays = 14;
    qint64 alertMinutesBefore = 10;
    QStringList busyCalendarIDs{QStringLiteral("primary")};
    QString bookingCalendarID = QStringLiteral("primary");
    bool addMeet = true;

    // Every field at its decoding default (time zone: the system's current one).
    HostSettings();
    HostSettings(QString owner, QString handle, QString timezone, QList<EventType> eventTypes,
                 QList<DayAvailability> availability, QList<FocusBlock> focusBlocks, qint64 maxMeetingsPerDay,
                 qint64 minNoticeMinutes, qint64 horizonDays, qint64 alertMinutesBefore,
                 QStringList busyCalendarIDs, QString bookingCalendarID, bool addMeet);

    bool operator==(const HostSettings &) const = default;

    static const QStringList &codingKeys();

    static HostSettings fromJson(const QJsonValue &value, const JSON::Path &path = {});
    QJsonObject toJson() const;
};
