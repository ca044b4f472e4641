#pragma once

#include "core/models/DayAvailability.h"
#include "core/models/EventType.h"
#include "core/models/FocusBlock.h"

// The host's booking rules and configuration. Decoded tolerantly: no key is
// required, an unreadable key takes its default and an unreadable list element
// is skipped. A decoded value keeps the document it came from, and encoding
// gives back that document with only the edited fields replaced, so nothing
// read by fallback and no key unknown here is ever overwritten on the service.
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

    // Equal fields, and both would send the same document.
    bool operator==(const HostSettings &other) const;

    static const QStringList &codingKeys();

    static HostSettings fromJson(const QJsonValue &value, const JSON::Path &path = {});
    // The source document with the edited fields replaced; every key of the
    // fields when the value was not decoded.
    QJsonObject toJson() const;
    // The fields alone, every key written.
    QJsonObject fieldsToJson() const;
    // The document this value was decoded from, if any.
    const std::optional<QJsonObject> &source() const { return m_source; }

private:
    std::optional<QJsonObject> m_source;
};
