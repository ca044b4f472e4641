#include "core/models/HostSettings.h"

#include <QTimeZone>

namespace {

QString systemZone()
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

// A list is taken whole or not at all: one bad element drops the others too.
template <class T> std::optional<QList<T>> tryList(const QJsonValue &value, const JSON::Path &path)
{
    if (!value.isArray())
        return std::nullopt;
    try {
        return JSON::asList<T>(value, path);
    } catch (const JSON::DecodingError &) {
        return std::nullopt;
    }
}

} // namespace

HostSettings::HostSettings() : timezone(systemZone()) {}

HostSettings::HostSettings(QString owner, QString handle, QString timezone, QList<EventType> eventTypes,
                           QList<DayAvailability> availability, QList<FocusBlock> focusBlocks,
                           qint64 maxMeetingsPerDay, qint64 minNoticeMinutes, qint64 horizonDays,
                           qint64 alertMinutesBefore, QStringList busyCalendarIDs, QString bookingCalendarID,
                           bool addMeet)
    : owner(std::move(owner)), handle(std::move(handle)), timezone(std::move(timezone)),
      eventTypes(std::move(eventTypes)), availability(std::move(availability)), focusBlocks(std::move(focusBlocks)),
      maxMeetingsPerDay(maxMeetingsPerDay), minNoticeMinutes(minNoticeMinutes), horizonDays(horizonDays),
      alertMinutesBefore(alertMinutesBefore), busyCalendarIDs(std::move(busyCalendarIDs)),
      bookingCalendarID(std::move(bookingCalendarID)), addMeet(addMeet)
{
}

const QStringList &HostSettings::codingKeys()
{
    static const QStringList keys{
        QStringLiteral("owner"),
        QStringLiteral("handle"),
        QStringLiteral("timezone"),
        QStringLiteral("eventTypes"),
        QStringLiteral("availability"),
        QStringLiteral("focusBlocks"),
        QStringLiteral("maxMeetingsPerDay"),
        QStringLiteral("minNoticeMinutes"),
        QStringLiteral("horizonDays"),
        QStringLiteral("alertMinutesBefore"),
        QStringLiteral("busyCalendarIDs"),
        QStringLiteral("bookingCalendarID"),
        QStringLiteral("addMeet"),
    };
    return keys;
}

HostSettings HostSettings::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    QJsonObject storage;
    const QJsonObject &o = JSON::requireObject(value, path, storage);
    HostSettings s;
    s.owner = JSON::tryString(o.value(u"owner")).value_or(QString());
    s.handle = JSON::tryString(o.value(u"handle")).value_or(QString());
    if (auto zone = JSON::tryString(o.value(u"timezone")))
        s.timezone = *std::move(zone);
    s.eventTypes = tryList<EventType>(o.value(u"eventTypes"), path.child(u"eventTypes")).value_or(QList<EventType>());
    s.availability = tryList<DayAvailability>(o.value(u"availability"), path.child(u"availability"))
                         .value_or(QList<DayAvailability>());
    s.focusBlocks =
        tryList<FocusBlock>(o.value(u"focusBlocks"), path.child(u"focusBlocks")).value_or(QList<FocusBlock>());
    s.maxMeetingsPerDay = JSON::tryInteger(o.value(u"maxMeetingsPerDay")).value_or(5);
    s.minNoticeMinutes = JSON::tryInteger(o.value(u"minNoticeMinutes")).value_or(60);
    s.horizonDays = JSON::tryInteger(o.value(u"horizonDays")).value_or(14);
    s.alertMinutesBefore = JSON::tryInteger(o.value(u"alertMinutesBefore")).value_or(10);
    if (auto ids = JSON::tryStringList(o.value(u"busyCalendarIDs")))
        s.busyCalendarIDs = *std::move(ids);
    if (auto id = JSON::tryString(o.value(u"bookingCalendarID")))
        s.bookingCalendarID = *std::move(id);
    s.addMeet = JSON::tryBool(o.value(u"addMeet")).value_or(true);
    return s;
}

QJsonObject HostSettings::toJson() const
{
    QJsonObject o;
    o.insert(u"owner", owner);
    o.insert(u"handle", handle);
    o.insert(u"timezone", timezone);
    o.insert(u"eventTypes", JSON::writeList(eventTypes));
    o.insert(u"availability", JSON::writeList(availability));
    o.insert(u"focusBlocks", JSON::writeList(focusBlocks));
    o.insert(u"maxMeetingsPerDay", maxMeetingsPerDay);
    o.insert(u"minNoticeMinutes", minNoticeMinutes);
    o.insert(u"horizonDays", horizonDays);
    o.insert(u"alertMinutesBefore", alertMinutesBefore);
    o.insert(u"busyCalendarIDs", JSON::writeStringList(busyCalendarIDs));
    o.insert(u"bookingCalendarID", bookingCalendarID);
    o.insert(u"addMeet", addMeet);
    return o;
}
