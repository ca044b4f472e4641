#include "core/logic/SettingsMerge.h"

#include <QSet>

#include <algorithm>

namespace {

template <class T> QString keyOf(const T &element) { return element.id; }
QString keyOf(const DayAvailability &day) { return QString::number(day.weekday); }

template <class T> qsizetype indexOf(const QList<T> &list, const QString &key)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (keyOf(list[i]) == key)
            return i;
    }
    return -1;
}

template <class T> bool keysAreUnique(const QList<T> &list)
{
    QSet<QString> seen;
    for (const T &element : list) {
        if (seen.contains(keyOf(element)))
            return false;
        seen.insert(keyOf(element));
    }
    return true;
}

// The keys of `from` that `other` also has, in `from`'s order.
template <class T> QStringList sharedKeys(const QList<T> &from, const QList<T> &other)
{
    QStringList keys;
    for (const T &element : from) {
        if (indexOf(other, keyOf(element)) >= 0)
            keys.append(keyOf(element));
    }
    return keys;
}

enum class Order { newer, hosts };

// Where the host changed an element the newer document no longer has.
enum class Deleted { hostWins, newerWins };

// A keyed list merged element by element. `mergeElement(base, edited, newer)`
// makes the host's change of one element on the newer copy of it. With
// `Deleted::newerWins`, `lost` receives the host's elements left out.
template <class T, class MergeElement>
QList<T> mergeKeyed(const QList<T> &base, const QList<T> &edited, const QList<T> &newer, MergeElement mergeElement,
                    Order order, Deleted deleted = Deleted::hostWins, QList<T> *lost = nullptr)
{
    if (base == edited)
        return newer;
    // Without one element per key there is no telling which is which: the
    // host's list stands as it is.
    if (!keysAreUnique(base) || !keysAreUnique(edited) || !keysAreUnique(newer))
        return edited;

    QList<T> result = newer;
    for (const T &before : base) {
        if (indexOf(edited, keyOf(before)) < 0) {
            const qsizetype at = indexOf(result, keyOf(before));
            if (at >= 0)
                result.removeAt(at);
        }
    }
    for (qsizetype i = 0; i < edited.size(); ++i) {
        const T &mine = edited[i];
        const qsizetype inBase = indexOf(base, keyOf(mine));
        const qsizetype inResult = indexOf(result, keyOf(mine));
        if (inBase >= 0 && base[inBase] == mine)
            continue;
        if (inResult >= 0) {
            result[inResult] = inBase >= 0 ? mergeElement(base[inBase], mine, result[inResult]) : mine;
            continue;
        }
        if (inBase >= 0 && deleted == Deleted::newerWins) {
            if (lost)
                lost->append(mine);
            continue;
        }
        // New, or changed by the host after the web removed it: the host's
        // element goes in after the nearest element before it that is there.
        qsizetype at = 0;
        for (qsizetype j = i - 1; j >= 0; --j) {
            const qsizetype before = indexOf(result, keyOf(edited[j]));
            if (before >= 0) {
                at = before + 1;
                break;
            }
        }
        result.insert(at, mine);
    }

    // The host moved elements: the host's elements take the host's order in
    // the places they hold, and an element only the newer document has keeps its place.
    if (order == Order::hosts && sharedKeys(base, edited) != sharedKeys(edited, base)) {
        QList<qsizetype> places;
        QList<T> mine;
        for (qsizetype i = 0; i < result.size(); ++i) {
            if (indexOf(edited, keyOf(result[i])) >= 0)
                places.append(i);
        }
        for (const T &element : edited) {
            const qsizetype at = indexOf(result, keyOf(element));
            if (at >= 0)
                mine.append(result[at]);
        }
        for (qsizetype k = 0; k < places.size(); ++k)
            result[places[k]] = mine[k];
    }
    return result;
}

template <class T, class Member> void takeField(const T &base, const T &edited, T &into, Member member)
{
    if (base.*member != edited.*member)
        into.*member = edited.*member;
}

EventType mergeType(const EventType &base, const EventType &edited, const EventType &newer)
{
    EventType merged = newer;
    takeField(base, edited, merged, &EventType::slug);
    takeField(base, edited, merged, &EventType::title);
    takeField(base, edited, merged, &EventType::minutes);
    takeField(base, edited, merged, &EventType::bufferBefore);
    takeField(base, edited, merged, &EventType::bufferAfter);
    takeField(base, edited, merged, &EventType::colorHex);
    takeField(base, edited, merged, &EventType::isActive);
    takeField(base, edited, merged, &EventType::description);
    takeField(base, edited, merged, &EventType::location);
    takeField(base, edited, merged, &EventType::locationDetail);
    takeField(base, edited, merged, &EventType::questions);
    return merged;
}

template <class T> T wholeElement(const T &, const T &edited, const T &) { return edited; }

QList<DayAvailability> mergeDays(const QList<DayAvailability> &base, const QList<DayAvailability> &edited,
                                 const QList<DayAvailability> &newer)
{
    if (base == edited)
        return newer;
    QList<DayAvailability> result = mergeKeyed(base, edited, newer, wholeElement<DayAvailability>, Order::newer);
    std::stable_sort(result.begin(), result.end(),
                     [](const DayAvailability &a, const DayAvailability &b) { return a.weekday < b.weekday; });
    return result;
}

QStringList mergeMembers(const QStringList &base, const QStringList &edited, const QStringList &newer)
{
    if (base == edited)
        return newer;
    QStringList result;
    for (const QString &id : newer) {
        if (edited.contains(id) || !base.contains(id))
            result.append(id);
    }
    for (const QString &id : edited) {
        if (!base.contains(id) && !result.contains(id))
            result.append(id);
    }
    return result;
}

} // namespace

namespace SettingsMerge {

HostSettings rebase(const HostSettings &base, const HostSettings &edited, const HostSettings &newer,
                    QList<EventType> *lostTypes)
{
    HostSettings merged = newer;
    takeField(base, edited, merged, &HostSettings::owner);
    takeField(base, edited, merged, &HostSettings::handle);
    takeField(base, edited, merged, &HostSettings::timezone);
    merged.eventTypes = mergeKeyed(base.eventTypes, edited.eventTypes, newer.eventTypes, mergeType, Order::hosts,
                                   Deleted::newerWins, lostTypes);
    merged.availability = mergeDays(base.availability, edited.availability, newer.availability);
    merged.focusBlocks =
        mergeKeyed(base.focusBlocks, edited.focusBlocks, newer.focusBlocks, wholeElement<FocusBlock>, Order::newer);
    takeField(base, edited, merged, &HostSettings::maxMeetingsPerDay);
    takeField(base, edited, merged, &HostSettings::minNoticeMinutes);
    takeField(base, edited, merged, &HostSettings::horizonDays);
    takeField(base, edited, merged, &HostSettings::alertMinutesBefore);
    merged.busyCalendarIDs = mergeMembers(base.busyCalendarIDs, edited.busyCalendarIDs, newer.busyCalendarIDs);
    takeField(base, edited, merged, &HostSettings::bookingCalendarID);
    takeField(base, edited, merged, &HostSettings::addMeet);
    return merged;
}

HostSettings rebase(const HostSettings &base, const HostSettings &edited, const HostSettings &newer, Report *report)
{
    return rebase(base, edited, newer, report ? &report->deletedTypes : nullptr);
}

HostSettings rebaseAfterLostAnswer(const HostSettings &base, const HostSettings &, const HostSettings &edited,
                                   const HostSettings &newer, Report *report)
{
    return rebase(base, edited, newer, report);
}

} // namespace SettingsMerge
