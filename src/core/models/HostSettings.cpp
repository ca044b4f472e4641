/*
 * Decodes host settings tolerantly and encodes them back by merging into the document they came
 * from. fromJson fills each field with a try-read and a default, skips unreadable list elements,
 * and keeps the original object in m_source. toJson re-decodes m_source to learn what the fields
 * looked like before editing, then replaces only the keys whose written form changed. List fields
 * go through mergeList, which pairs edited elements with their raw JSON by key and carries along
 * elements that could not be decoded; mergeElement applies the same idea inside one object.
 */
#include "core/models/HostSettings.h"

#include <QTimeZone>

namespace {

// Used only as the default constructor's time zone; fromJson keeps it unless the document has a
// text timezone.
QString systemZone()
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

// A record element decodes through its own fromJson; a DecodingError marks just that element
// unreadable instead of failing the whole list.
template <class T> std::optional<T> readElement(const QJsonValue &value)
{
    try {
        return T::fromJson(value, JSON::Path{});
    } catch (const JSON::DecodingError &) {
        return std::nullopt;
    }
}

// Text elements have no fromJson: only JSON strings are readable, so a number in a list of IDs is
// skipped.
template <> std::optional<QString> readElement<QString>(const QJsonValue &value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

template <class T> QJsonValue writeElement(const T &element)
{
    return element.toJson();
}

template <> QJsonValue writeElement<QString>(const QString &element)
{
    return element;
}

// What pairs an element of the edited list with the one it was decoded as.
QString elementKey(const EventType &t) { return t.id; }
// Availability is keyed by weekday, so two entries for the same day pair up in the order they
// appear.
QString elementKey(const DayAvailability &d) { return QString::number(d.weekday); }
QString elementKey(const FocusBlock &b) { return b.id; }
// A string is its own key: an edited string never matches its old self, so it is written as new
// and its old entry counts as removed.
QString elementKey(const QString &text) { return text; }

// The readable elements of a list; unreadable ones are skipped. None when the
// value is not a list at all.
template <class T> std::optional<QList<T>> readableList(const QJsonValue &value)
{
    // A non-array gives none, so callers can tell a missing or wrongly typed value from an empty
    // list.
    if (!value.isArray())
        return std::nullopt;
    QList<T> list;
    for (const QJsonValue &element : value.toArray()) {
        if (auto decoded = readElement<T>(element))
            list.append(*std::move(decoded));
    }
    return list;
}

template <class T> QJsonArray writeAll(const QList<T> &list)
{
    QJsonArray array;
    for (const T &element : list)
        array.append(writeElement(element));
    return array;
}

// Declared ahead because mergeElement needs it, while mergeStrings is itself built on mergeList,
// which calls mergeElement.
QJsonValue mergeStrings(const QJsonValue &source, const QStringList &current);

// One element as it arrived, with the keys whose value was edited replaced.
QJsonValue mergeElement(const QJsonValue &raw, const QJsonValue &decoded, const QJsonValue &edited)
{
    // An unedited element is returned exactly as it arrived, including keys its type does not
    // know.
    if (decoded == edited)
        return raw;
    // Strings, or a raw value that is not an object, cannot be merged key by key, so the edited
    // form wins.
    if (!raw.isObject() || !edited.isObject() || !decoded.isObject())
        return edited;
    QJsonObject merged = raw.toObject();
    const QJsonObject before = decoded.toObject();
    const QJsonObject after = edited.toObject();
    // Only keys of the edited form are visited: raw keys unknown to the type stay, and a key the
    // edited form lacks keeps its raw value.
    for (auto it = after.begin(); it != after.end(); ++it) {
        // The comparison is against the decoded form, not raw, so differences between raw and its
        // re-encoding do not count as edits.
        if (before.value(it.key()) == it.value())
            continue;
        const QJsonValue rawValue = merged.value(it.key());
        if (it.value().isArray() && rawValue.isArray()) {
            const auto texts = readableList<QString>(it.value());
            // A nested array made only of strings merges through mergeStrings, keeping unreadable
            // raw entries; the size check sends arrays that also hold non-strings to wholesale
            // replacement.
            if (texts && texts->size() == it.value().toArray().size()) {
                merged.insert(it.key(), mergeStrings(rawValue, *texts));
                continue;
            }
        }
        merged.insert(it.key(), it.value());
    }
    return merged;
}

// The list as it arrived, edited: readable elements follow the edited list
// (added, removed, reordered, changed), and each unreadable element travels
// right after the readable one before it, or after the nearest earlier one
// that is still there, so no edit elsewhere in the list drops it.
template <class T> QJsonValue mergeList(const QJsonValue &source, const QList<T> &current)
{
    // With no raw array there is nothing to preserve, so the edited list is written whole.
    if (!source.isArray())
        return writeAll(current);

    QList<T> decoded;
    QList<QJsonValue> raw;
    // carried has one more slot than decoded. Example: [A, x, B, y] with x and y unreadable gives
    // decoded [A, B] and carried [[], [x], [y]].
    QList<QJsonArray> carried(1); // [0] before the first readable element, [i + 1] after decoded[i]
    for (const QJsonValue &element : source.toArray()) {
        if (auto value = readElement<T>(element)) {
            decoded.append(*std::move(value));
            raw.append(element);
            carried.append(QJsonArray());
        } else {
            carried.last().append(element);
        }
    }

    QList<qsizetype> match(current.size(), -1);
    QList<bool> kept(decoded.size(), false);
    // Each edited element claims the first unclaimed decoded element with the same key; an edited
    // element left unmatched is new.
    for (qsizetype i = 0; i < current.size(); ++i) {
        const QString key = elementKey(current[i]);
        for (qsizetype j = 0; j < decoded.size(); ++j) {
            if (!kept[j] && elementKey(decoded[j]) == key) {
                kept[j] = true;
                match[i] = j;
                break;
            }
        }
    }

    // Unreadable elements after a removed element move to the nearest kept one before it, or to
    // slot 0. Example: [A, x, B, y] with B removed gives carried [[], [x, y], []].
    qsizetype anchor = 0;
    for (qsizetype j = 0; j < decoded.size(); ++j) {
        if (kept[j]) {
            anchor = j + 1;
            continue;
        }
        for (const QJsonValue &element : std::as_const(carried[j + 1]))
            carried[anchor].append(element);
        carried[j + 1] = QJsonArray();
    }

    // Output follows the edited order, and each matched element brings its carried elements along,
    // so reordering moves them with it.
    QJsonArray merged = carried[0];
    for (qsizetype i = 0; i < current.size(); ++i) {
        const qsizetype j = match[i];
        if (j < 0) {
            merged.append(writeElement(current[i]));
            continue;
        }
        // Both sides are written by writeElement, so mergeElement compares like with like.
        merged.append(mergeElement(raw[j], writeElement(decoded[j]), writeElement(current[i])));
        for (const QJsonValue &element : std::as_const(carried[j + 1]))
            merged.append(element);
    }
    return merged;
}

QJsonValue mergeStrings(const QJsonValue &source, const QStringList &current)
{
    return mergeList<QString>(source, QList<QString>(current.begin(), current.end()));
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
    // The system time zone from the default constructor stays when timezone is absent or not text.
    if (auto zone = JSON::tryString(o.value(u"timezone")))
        s.timezone = *std::move(zone);
    s.eventTypes = readableList<EventType>(o.value(u"eventTypes")).value_or(QList<EventType>());
    s.availability = readableList<DayAvailability>(o.value(u"availability")).value_or(QList<DayAvailability>());
    s.focusBlocks = readableList<FocusBlock>(o.value(u"focusBlocks")).value_or(QList<FocusBlock>());
    // These fallbacks equal the member initializers, so a missing key decodes to the same value as
    // a default-built HostSettings.
    s.maxMeetingsPerDay = JSON::tryInteger(o.value(u"maxMeetingsPerDay")).value_or(5);
    s.minNoticeMinutes = JSON::tryInteger(o.value(u"minNoticeMinutes")).value_or(60);
    s.horizonDays = JSON::tryInteger(o.value(u"horizonDays")).value_or(14);
    s.alertMinutesBefore = JSON::tryInteger(o.value(u"alertMinutesBefore")).value_or(10);
    // An unreadable busyCalendarIDs keeps the default list holding only primary; a readable empty
    // array gives an empty list.
    if (auto ids = readableList<QString>(o.value(u"busyCalendarIDs")))
        s.busyCalendarIDs = QStringList(ids->begin(), ids->end());
    if (auto id = JSON::tryString(o.value(u"bookingCalendarID")))
        s.bookingCalendarID = *std::move(id);
    s.addMeet = JSON::tryBool(o.value(u"addMeet")).value_or(true);
    // Stored last, so toJson can re-decode it later and see which fields were edited.
    s.m_source = o;
    return s;
}

bool HostSettings::operator==(const HostSettings &other) const
{
    const auto fields = [](const HostSettings &s) {
        return std::tie(s.owner, s.handle, s.timezone, s.eventTypes, s.availability, s.focusBlocks,
                        s.maxMeetingsPerDay, s.minNoticeMinutes, s.horizonDays, s.alertMinutesBefore,
                        s.busyCalendarIDs, s.bookingCalendarID, s.addMeet);
    };
    // Equal fields can still send different documents when the sources differ in keys unknown
    // here, hence the second check.
    if (fields(*this) != fields(other))
        return false;
    return m_source == other.m_source || toJson() == other.toJson();
}

QJsonObject HostSettings::toJson() const
{
    if (!m_source)
        return fieldsToJson();
    // before is what the untouched source would encode to; comparing against it means keys read by
    // fallback, or lists with unreadable elements, are not rewritten merely because their raw form
    // differs.
    const QJsonObject before = fromJson(*m_source).fieldsToJson();
    const QJsonObject after = fieldsToJson();
    QJsonObject merged = *m_source;
    // Keys absent from after are never removed, so unknown keys in the source survive.
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.value(it.key()) == it.value())
            continue;
        const QJsonValue raw = m_source->value(it.key());
        // Changed list fields merge element by element; any other changed field is replaced
        // outright.
        if (it.key() == u"eventTypes")
            merged.insert(it.key(), mergeList(raw, eventTypes));
        else if (it.key() == u"availability")
            merged.insert(it.key(), mergeList(raw, availability));
        else if (it.key() == u"focusBlocks")
            merged.insert(it.key(), mergeList(raw, focusBlocks));
        else if (it.key() == u"busyCalendarIDs")
            merged.insert(it.key(), mergeStrings(raw, busyCalendarIDs));
        else
            merged.insert(it.key(), it.value());
    }
    return merged;
}

QJsonObject HostSettings::fieldsToJson() const
{
    // Ignores m_source; toJson uses it for both the before and the after side of its comparison.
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
