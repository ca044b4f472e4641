#include "core/logic/SettingsMerge.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>

using SettingsMerge::Change;
using SettingsMerge::Report;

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

template <class T> const T *find(const QList<T> &list, const QString &key)
{
    const qsizetype at = indexOf(list, key);
    return at >= 0 ? &list[at] : nullptr;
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

// The ids decoding made up from a type's content, for want of one in the
// document. Such an id changes whenever the type does, so it pairs nothing
// across documents.
QSet<QString> madeUpIDs(const HostSettings &document)
{
    QSet<QString> ids;
    if (!document.source())
        return ids;
    for (const QJsonValue &element : document.source()->value(u"eventTypes").toArray()) {
        if (element.isObject() && !element.toObject().value(u"id").isString())
            ids.insert(EventType::derivedID(element.toObject()));
    }
    return ids;
}

bool typesCarryIDs(const HostSettings &document)
{
    const QSet<QString> madeUp = madeUpIDs(document);
    return std::all_of(document.eventTypes.begin(), document.eventTypes.end(), [&](const EventType &type) {
        return !type.id.isEmpty() && !madeUp.contains(type.id);
    });
}

// A list as far as its fields tell: a made-up id says nothing a field does
// not, and differs after a change of a key this app does not read.
template <class T> const QList<T> &withoutMadeUpIDs(const QList<T> &list, const HostSettings &)
{
    return list;
}
QList<EventType> withoutMadeUpIDs(QList<EventType> types, const HostSettings &document)
{
    const QSet<QString> madeUp = madeUpIDs(document);
    for (EventType &type : types) {
        if (madeUp.contains(type.id))
            type.id.clear();
    }
    return types;
}

// The host's list on a newer one that differs from the base's in made-up ids
// alone: the host's elements take the newer ids, so each is still written
// over the element of the newer document it stands for.
template <class T> QList<T> onNewerIDs(const QList<T> &mine, const QList<T> &, const QList<T> &)
{
    return mine;
}
QList<EventType> onNewerIDs(QList<EventType> mine, const QList<EventType> &base,
                            const QList<EventType> &newer)
{
    for (EventType &type : mine) {
        const qsizetype at = indexOf(base, type.id);
        if (at >= 0)
            type.id = newer[at].id;
    }
    return mine;
}

bool blocksCarryIDs(const QList<FocusBlock> &blocks)
{
    return std::all_of(blocks.begin(), blocks.end(),
                       [](const FocusBlock &block) { return !block.id.isEmpty(); });
}

// Whether `merged` holds the host's change of one element from `base` to
// `hosts`; a pointer is null and an optional none where the element is absent.
template <class T> bool holds(const std::optional<T> &, const T *hosts, const T *merged)
{
    return hosts && merged ? *hosts == *merged : !hosts && !merged;
}
bool holds(const std::optional<DayAvailability> &base, const DayAvailability *hosts,
           const DayAvailability *merged)
{
    const auto ranges = [](const DayAvailability *day) { return day ? day->ranges : QList<TimeRange>(); };
    return SettingsMerge::holdsHoursChange(base ? base->ranges : QList<TimeRange>(), ranges(hosts),
                                           ranges(merged));
}
bool holds(const std::optional<FocusBlock> &base, const FocusBlock *hosts, const FocusBlock *merged)
{
    const auto value = [](const FocusBlock *block) { return block ? std::optional(*block) : std::nullopt; };
    return SettingsMerge::holdsFocusBlockChange(base, value(hosts), value(merged));
}

void addOnce(QList<Change> &list, const Change &change)
{
    if (!list.contains(change))
        list.append(change);
}

enum class Order { newer, hosts };

// Where the host changed an element the newer document no longer has.
enum class Deleted { hostWins, newerWins };

// Where the newer document has another value than the one the host changed.
enum class Policy {
    hostWins,
    // The host's change may already have been taken, so another value there
    // is someone's change made after it.
    serviceWinsWhereChangedAgain,
};

// Whether the web's change of one value gives way to the host's: both changed
// it since `base`, to different values. `into` still holds the newer value.
template <class T, class Member> bool webGivesWay(const T &base, const T &edited, const T &into, Member member)
{
    return base.*member != edited.*member && into.*member != edited.*member && into.*member != base.*member;
}

// Whether the host's change of one value is there on `into`: made, or found
// made; false where the policy keeps the newer value.
template <class T, class Member>
bool takeField(const T &base, const T &edited, T &into, Member member, Policy policy)
{
    if (base.*member == edited.*member || into.*member == edited.*member)
        return true;
    if (policy == Policy::serviceWinsWhereChangedAgain && into.*member != base.*member)
        return false;
    into.*member = edited.*member;
    return true;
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

// The host's changes from one document to another, made on a newer one.
class Merge {
public:
    // A host change the newer document shows changed again.
    struct Again {
        Change change;
        // Whether a later result holds the host's value after all.
        std::function<bool(const HostSettings &)> hostHas;
    };

    // `host`: the host's settings as they are now; they name what is reported.
    Merge(Policy policy, const HostSettings &host) : m_policy(policy), m_host(host) {}

    HostSettings run(const HostSettings &base, const HostSettings &edited, const HostSettings &newer)
    {
        HostSettings merged = newer;
        setting(base, edited, merged, &HostSettings::owner, QStringLiteral("owner"));
        setting(base, edited, merged, &HostSettings::handle, QStringLiteral("handle"));
        setting(base, edited, merged, &HostSettings::timezone, QStringLiteral("timezone"));
        merged.eventTypes = mergeList(
            &HostSettings::eventTypes, Change::Kind::eventTypes, base, edited, newer,
            [&] { return typesCarryIDs(base) && typesCarryIDs(newer); }, Order::hosts, Deleted::newerWins,
            &report.deletedTypes);
        merged.availability = mergeList(
            &HostSettings::availability, Change::Kind::availability, base, edited, newer, [] { return true; },
            Order::newer);
        merged.focusBlocks = mergeList(
            &HostSettings::focusBlocks, Change::Kind::focusBlocks, base, edited, newer,
            [&] { return blocksCarryIDs(base.focusBlocks) && blocksCarryIDs(newer.focusBlocks); },
            Order::newer);
        setting(base, edited, merged, &HostSettings::maxMeetingsPerDay, QStringLiteral("maxMeetingsPerDay"));
        setting(base, edited, merged, &HostSettings::minNoticeMinutes, QStringLiteral("minNoticeMinutes"));
        setting(base, edited, merged, &HostSettings::horizonDays, QStringLiteral("horizonDays"));
        setting(base, edited, merged, &HostSettings::alertMinutesBefore,
                QStringLiteral("alertMinutesBefore"));
        // Membership has two values only: the newer one is either the host's or the one the host changed.
        merged.busyCalendarIDs =
            mergeMembers(base.busyCalendarIDs, edited.busyCalendarIDs, newer.busyCalendarIDs);
        setting(base, edited, merged, &HostSettings::bookingCalendarID, QStringLiteral("bookingCalendarID"));
        setting(base, edited, merged, &HostSettings::addMeet, QStringLiteral("addMeet"));
        return merged;
    }

    Report report;
    QList<Again> again;

private:
    template <class Member>
    void setting(const HostSettings &base, const HostSettings &edited, HostSettings &merged, Member member,
                 const QString &key)
    {
        if (m_policy == Policy::hostWins && webGivesWay(base, edited, merged, member))
            addOnce(report.overridden, {Change::Kind::setting, key});
        if (takeField(base, edited, merged, member, m_policy))
            return;
        again.append({{Change::Kind::setting, key}, [member, host = &m_host](const HostSettings &result) {
                          return result.*member == host->*member;
                      }});
    }

    Change changeOf(const EventType &type) const
    {
        const EventType *now = find(m_host.eventTypes, type.id);
        return {Change::Kind::eventType, (now ? now : &type)->title};
    }
    Change changeOf(const FocusBlock &block) const
    {
        const FocusBlock *now = find(m_host.focusBlocks, block.id);
        return {Change::Kind::focusBlock, (now ? now : &block)->label};
    }
    Change changeOf(const DayAvailability &day) const { return {Change::Kind::weekday, keyOf(day)}; }

    // The newer document's element stays; whether the end result holds the
    // host's change after all is told by what the host changed of it.
    // `base`: the element before the host's change; null for one the host added.
    template <class T>
    void changedAgain(QList<T> HostSettings::*field, const T &element, const std::type_identity_t<T> *base)
    {
        again.append({changeOf(element),
                      [field, key = keyOf(element), base = base ? std::optional(*base) : std::nullopt,
                       host = &m_host](const HostSettings &result) {
                          return holds(base, find(host->*field, key), find(result.*field, key));
                      }});
    }

    template <class T>
    T mergeElement(QList<T> HostSettings::*field, const T &base, const T &edited, const T &newer)
    {
        if (newer == base)
            return edited;
        if (m_policy == Policy::hostWins) {
            if (newer != edited)
                addOnce(report.overridden, changeOf(edited));
            return edited;
        }
        if (newer != edited)
            changedAgain(field, edited, &base);
        return newer;
    }

    EventType mergeElement(QList<EventType> HostSettings::*, const EventType &base, const EventType &edited,
                           const EventType &newer)
    {
        EventType merged = newer;
        const auto take = [&](auto member, const char *key) {
            if (m_policy == Policy::hostWins && webGivesWay(base, edited, merged, member)) {
                Change change = changeOf(edited);
                change.field = QLatin1String(key);
                addOnce(report.overridden, change);
            }
            if (takeField(base, edited, merged, member, m_policy))
                return;
            again.append(
                {changeOf(edited), [member, id = edited.id, host = &m_host](const HostSettings &result) {
                     const EventType *now = find(result.eventTypes, id);
                     const EventType *hosts = find(host->eventTypes, id);
                     return now && hosts ? (*now).*member == (*hosts).*member : !now && !hosts;
                 }});
        };
        take(&EventType::slug, "slug");
        take(&EventType::title, "title");
        take(&EventType::minutes, "minutes");
        take(&EventType::bufferBefore, "bufferBefore");
        take(&EventType::bufferAfter, "bufferAfter");
        take(&EventType::colorHex, "colorHex");
        take(&EventType::isActive, "isActive");
        take(&EventType::description, "description");
        take(&EventType::location, "location");
        take(&EventType::locationDetail, "locationDetail");
        take(&EventType::questions, "questions");
        return merged;
    }

    // A list merged element by element where its elements can be told apart,
    // and whole where they cannot. `ownKeys()` tells whether every element of
    // the base and newer lists carries a key of its own.
    template <class T, class OwnKeys>
    QList<T> mergeList(QList<T> HostSettings::*field, Change::Kind kind, const HostSettings &base,
                       const HostSettings &edited, const HostSettings &newer, OwnKeys ownKeys, Order order,
                       Deleted deleted = Deleted::hostWins, QList<T> *lost = nullptr)
    {
        const QList<T> &before = base.*field;
        const QList<T> &mine = edited.*field;
        const QList<T> &theirs = newer.*field;
        if (before == mine)
            return theirs;
        if (ownKeys() && keysAreUnique(before) && keysAreUnique(mine) && keysAreUnique(theirs))
            return mergeKeyed(field, before, mine, theirs, order, deleted, lost);
        // No telling which element is which: the list goes whole, and where
        // both sides changed it neither change may be undone in silence.
        const auto plainTheirs = withoutMadeUpIDs(theirs, newer);
        if (plainTheirs == withoutMadeUpIDs(before, base))
            return onNewerIDs(mine, before, theirs);
        if (plainTheirs != withoutMadeUpIDs(mine, edited))
            addOnce(report.unplaced, {kind, {}});
        return theirs;
    }

    // With `Deleted::newerWins`, `lost` receives the host's elements left out.
    template <class T>
    QList<T> mergeKeyed(QList<T> HostSettings::*field, const QList<T> &base, const QList<T> &edited,
                        const QList<T> &newer, Order order, Deleted deleted, QList<T> *lost)
    {
        QList<T> result = newer;
        for (const T &gone : base) {
            if (indexOf(edited, keyOf(gone)) >= 0)
                continue;
            const qsizetype at = indexOf(result, keyOf(gone));
            if (at < 0)
                continue;
            if (m_policy == Policy::serviceWinsWhereChangedAgain && result[at] != gone) {
                changedAgain(field, gone, &gone);
                continue;
            }
            if (result[at] != gone)
                addOnce(report.overridden, changeOf(gone));
            result.removeAt(at);
        }
        for (qsizetype i = 0; i < edited.size(); ++i) {
            const T &mine = edited[i];
            const qsizetype inBase = indexOf(base, keyOf(mine));
            const qsizetype inResult = indexOf(result, keyOf(mine));
            if (inBase >= 0 && base[inBase] == mine)
                continue;
            if (inResult >= 0) {
                if (inBase >= 0)
                    result[inResult] = mergeElement(field, base[inBase], mine, result[inResult]);
                else if (m_policy == Policy::hostWins)
                    result[inResult] = mine;
                else if (result[inResult] != mine)
                    changedAgain(field, mine, nullptr);
                continue;
            }
            if (inBase >= 0 && deleted == Deleted::newerWins) {
                if (lost)
                    lost->append(mine);
                continue;
            }
            if (inBase >= 0 && m_policy == Policy::serviceWinsWhereChangedAgain) {
                changedAgain(field, mine, &base[inBase]);
                continue;
            }
            // Changed by the host, removed on the web: the removal gives way.
            if (inBase >= 0)
                addOnce(report.overridden, changeOf(mine));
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
        if constexpr (std::is_same_v<T, DayAvailability>) {
            std::stable_sort(
                result.begin(), result.end(),
                [](const DayAvailability &a, const DayAvailability &b) { return a.weekday < b.weekday; });
        }
        return result;
    }

    Policy m_policy;
    const HostSettings &m_host;
};

} // namespace

namespace SettingsMerge {

bool Report::isEmpty() const
{
    return deletedTypes.isEmpty() && changedAgain.isEmpty() && unplaced.isEmpty() && overridden.isEmpty();
}

HostSettings rebase(const HostSettings &base, const HostSettings &edited, const HostSettings &newer,
                    Report *report)
{
    Merge merge(Policy::hostWins, edited);
    HostSettings merged = merge.run(base, edited, newer);
    if (report)
        *report = std::move(merge.report);
    return merged;
}

HostSettings rebase(const HostSettings &base, const HostSettings &edited, const HostSettings &newer,
                    QList<EventType> *lostTypes)
{
    Report report;
    HostSettings merged = rebase(base, edited, newer, &report);
    if (lostTypes)
        lostTypes->append(report.deletedTypes);
    return merged;
}

HostSettings rebaseAfterLostAnswer(const HostSettings &base, const HostSettings &sent,
                                   const HostSettings &edited, const HostSettings &newer, Report *report)
{
    Merge first(Policy::serviceWinsWhereChangedAgain, edited);
    const HostSettings taken = first.run(base, sent, newer);
    Merge then(Policy::hostWins, edited);
    HostSettings merged = then.run(sent, edited, taken);
    if (!report)
        return merged;

    Report made;
    // Lost as the host has them now; a type the host has since deleted is no loss.
    for (const EventType &lost : first.report.deletedTypes + then.report.deletedTypes) {
        const EventType *now = find(edited.eventTypes, lost.id);
        if (now && !find(made.deletedTypes, lost.id))
            made.deletedTypes.append(*now);
    }
    // A value changed again that the host changed once more since is the host's after all.
    for (const Merge::Again &again : std::as_const(first.again)) {
        if (!again.hostHas(merged))
            addOnce(made.changedAgain, again.change);
    }
    // Only the host's later changes can have replaced a value: what was sent gave way where changed again.
    made.overridden = then.report.overridden;
    for (const Change::Kind kind :
         {Change::Kind::eventTypes, Change::Kind::availability, Change::Kind::focusBlocks}) {
        const Change list{kind, {}};
        if (first.report.unplaced.contains(list) || then.report.unplaced.contains(list))
            made.unplaced.append(list);
    }
    *report = std::move(made);
    return merged;
}

bool holdsHoursChange(const QList<TimeRange> &base, const QList<TimeRange> &hosts,
                      const QList<TimeRange> &merged)
{
    // The host's change as ranges: those put in and those taken out.
    QList<TimeRange> changed;
    for (const TimeRange &range : hosts) {
        if (base.contains(range))
            continue;
        if (!merged.contains(range))
            return false;
        changed.append(range);
    }
    for (const TimeRange &range : base) {
        if (!hosts.contains(range))
            changed.append(range);
    }
    const auto overlap = [](const TimeRange &a, const TimeRange &b) {
        return a.start < b.end && b.start < a.end;
    };
    for (const TimeRange &range : merged) {
        if (hosts.contains(range))
            continue;
        if (std::any_of(changed.begin(), changed.end(),
                        [&](const TimeRange &mine) { return overlap(range, mine); }))
            return false;
    }
    return true;
}

bool holdsFocusBlockChange(const std::optional<FocusBlock> &base, const std::optional<FocusBlock> &hosts,
                           const std::optional<FocusBlock> &merged)
{
    if (!hosts || !merged || !base)
        return hosts == merged;
    const auto when = [](const FocusBlock &block) { return std::pair(block.weekday, block.range); };
    const bool whenHolds = when(*hosts) == when(*base) || when(*hosts) == when(*merged);
    const bool labelHolds = hosts->label == base->label || hosts->label == merged->label;
    return whenHolds && labelHolds;
}

} // namespace SettingsMerge
