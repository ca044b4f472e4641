/*
 * Turns the service's open slots into what the quick share window shows and picks, with no widgets
 * involved. Slots are grouped by the calendar date of their start in the given zone; byDay and
 * shownChips both keep the earliest maxDays dates and, within each, order slots by start.
 * suggestBest ranks only the chips shownChips keeps, one per day. The other functions build the
 * link, share text, picker label and screen reader name from plain values.
 */
#include "ui/quickshare/QuickShareLogic.h"

#include "core/logic/DateText.h"
#include "core/logic/ShareFormatter.h"

#include <QHash>
#include <QMap>

#include <algorithm>

namespace QuickShareLogic {

namespace {
// The date of the start as seen in `zone`: a start at 23:30 UTC falls on the next date in a zone
// one hour ahead.
QDate dayOf(const Slot &slot, const QTimeZone &zone)
{
    return slot.start.toTimeZone(zone).date();
}
} // namespace

QList<Day> byDay(const QList<Slot> &slots, const QTimeZone &zone)
{
    // QMap keeps dates ascending, so the loop below meets the earliest day first and stops once
    // maxDays (7) days are taken; an eighth and later date is dropped.
    QMap<QDate, QList<Slot>> groups;
    for (const Slot &slot : slots)
        groups[dayOf(slot, zone)].append(slot);

    QList<Day> days;
    for (auto it = groups.begin(); it != groups.end() && days.size() < maxDays; ++it) {
        QList<Slot> sorted = it.value();
        // Stable, so slots with equal starts keep the order they had in `slots`.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Slot &a, const Slot &b) { return a.start < b.start; });
        days.append(Day{it.key(), it.key().startOfDay(zone), std::move(sorted)});
    }
    return days;
}

QSet<QDateTime> bestIDs(const QList<Slot> &slots, const QTimeZone &zone)
{
    QHash<QDate, Slot> best;
    for (const Slot &slot : slots) {
        const QDate day = dayOf(slot, zone);
        // A day's first entry needs a score above -1; after that a slot replaces it only with a
        // strictly higher score, so of equal top scores the one met first in `slots` stays. A day
        // whose slots all score -1 or lower gets no entry.
        const auto found = best.find(day);
        if (found != best.end()) {
            if (slot.score > found->score)
                *found = slot;
        } else if (slot.score > -1) {
            best.insert(day, slot);
        }
    }
    QSet<QDateTime> ids;
    for (const Slot &slot : std::as_const(best))
        ids.insert(slot.start);
    return ids;
}

Toggle toggle(const QList<Slot> &picked, const Slot &slot)
{
    Toggle result{picked, false};
    // indexOf finds the first slot equal to `slot`: picking it again removes it, a new slot is
    // added while fewer than maxPicks (3) are picked, and with three picked a fourth is refused
    // and the list comes back unchanged.
    const qsizetype at = picked.indexOf(slot);
    if (at >= 0)
        result.picked.removeAt(at);
    else if (picked.size() < maxPicks)
        result.picked.append(slot);
    else
        result.refused = true;
    return result;
}

QList<Slot> shownChips(const QList<Slot> &slots, const QTimeZone &zone)
{
    // Positions into `slots`, grouped by date in ascending order.
    QMap<QDate, QList<qsizetype>> groups;
    for (qsizetype i = 0; i < slots.size(); ++i)
        groups[dayOf(slots[i], zone)].append(i);
    // The same choice as byDay and the view's cut, kept by position so that
    // equal slots and the service's order survive.
    QList<bool> shown(slots.size(), false);
    int dayCount = 0;
    for (auto it = groups.begin(); it != groups.end() && dayCount < maxDays; ++it, ++dayCount) {
        QList<qsizetype> byStart = it.value();
        std::stable_sort(byStart.begin(), byStart.end(),
                         [&slots](qsizetype a, qsizetype b) { return slots[a].start < slots[b].start; });
        // Marks the first chipsPerDay (12) positions by start: a day of 15 slots shows its 12
        // earliest and leaves 3 out.
        for (qsizetype i : byStart.mid(0, chipsPerDay))
            shown[i] = true;
    }
    QList<Slot> result;
    for (qsizetype i = 0; i < slots.size(); ++i) {
        if (shown[i])
            result.append(slots[i]);
    }
    return result;
}

QList<Slot> suggestBest(const QList<Slot> &slots, const QTimeZone &zone)
{
    QList<Slot> ranked = shownChips(slots, zone);
    // Stable, so equal scores keep the order of `slots`. Example: scores 5 and 4 on Monday and 3
    // on Tuesday rank 5, 4, 3; the loop takes 5, skips 4 because Monday is taken, then takes 3.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Slot &a, const Slot &b) { return a.score > b.score; });
    QList<Slot> taken;
    QSet<QDate> days;
    for (const Slot &slot : std::as_const(ranked)) {
        if (taken.size() >= maxPicks)
            break;
        const QDate day = dayOf(slot, zone);
        if (days.contains(day))
            continue;
        days.insert(day);
        taken.append(slot);
    }
    return taken;
}

QString answerLink(const std::optional<QString> &served, const std::optional<QString> &typeLink)
{
    if (served)
        return *served;
    return typeLink.value_or(QString());
}

QString shareText(const QList<Slot> &picked, const std::optional<EventType> &type, const QString &link,
                  const QTimeZone &zone, const QLocale &locale, const QDateTime &now)
{
    return ShareFormatter::text(picked, type ? type->title : QStringLiteral("meeting"), type ? type->minutes : 30,
                                link, zone, locale, now);
}

bool waitsForAccount(bool keyringAnswered, bool accountLoading, bool refreshing)
{
    return !keyringAnswered || (accountLoading && refreshing);
}

QString typeLabel(const EventType &type)
{
    return type.title + QStringLiteral(" \u00B7 ") + QString::number(type.minutes) + QStringLiteral("m");
}

QString chipName(const Slot &slot, bool best, const QTimeZone &zone, const QLocale &locale)
{
    QString name = DateText::fromSkeleton(slot.start, QStringLiteral("EEEEMMMMd"), locale, zone) +
                   QStringLiteral(", ") + DateText::shortTime(slot.start, locale, zone);
    if (best)
        name += QStringLiteral(", best of the day");
    return name;
}

} // namespace QuickShareLogic
