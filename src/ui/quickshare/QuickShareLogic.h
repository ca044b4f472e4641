#pragma once

#include "core/models/EventType.h"
#include "core/models/Slot.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <optional>

// What the quick share window decides, free of widgets. Calendar days are
// taken in `zone`, the host's zone in the window.
namespace QuickShareLogic {

constexpr int maxPicks = 3;
constexpr int maxDays = 7;
constexpr int chipsPerDay = 12;
constexpr int loadDays = 14;

struct Day {
    QDate date;
    QDateTime start;
    QList<Slot> slots; // by start, equal starts in the service's order

    bool operator==(const Day &) const = default;
};

// The earliest `maxDays` calendar days with their slots.
QList<Day> byDay(const QList<Slot> &slots, const QTimeZone &zone);

// Start dates of each day's best slot: the first of the highest score, and
// only a score of 0 or more.
QSet<QDateTime> bestIDs(const QList<Slot> &slots, const QTimeZone &zone);

struct Toggle {
    QList<Slot> picked;
    bool refused = false; // a fourth pick: nothing changed
};
Toggle toggle(const QList<Slot> &picked, const Slot &slot);

// The slots that show as chips (the first `chipsPerDay` of each of the
// `maxDays` days), in the order of `slots`.
QList<Slot> shownChips(const QList<Slot> &slots, const QTimeZone &zone);

// The best shown chip of up to three different days, highest score first:
// a pick the host cannot see could not be unpicked either.
QList<Slot> suggestBest(const QList<Slot> &slots, const QTimeZone &zone);

// The link of a successful answer: the service's link when it sent one (even
// empty), else the type's booking link, else empty.
QString answerLink(const std::optional<QString> &served, const std::optional<QString> &typeLink);

// The text "Copy Times" copies: "meeting" and 30 minutes for an unknown type.
QString shareText(const QList<Slot> &picked, const std::optional<EventType> &type, const QString &link,
                  const QTimeZone &zone, const QLocale &locale, const QDateTime &now = QDateTime());

// A load waits while the keyring has not answered (asked now, the times would
// go without the token and come back "not signed in"), and while the account
// in use has not answered and a refresh is on its way to it (asked now, they
// could be the former account's). A refresh that ended without reaching the
// account lets the load go: it says what is wrong itself.
bool waitsForAccount(bool keyringAnswered, bool accountLoading, bool refreshing);

// A picker item: "Intro · 30m".
QString typeLabel(const EventType &type);

// What a screen reader reads for a chip: the date of its day, with the month
// written out, then its time ("Thursday 17 December, 10:30 AM"), and ", best of
// the day" on the day's best. The same weekday comes twice in the window's days.
QString chipName(const Slot &slot, bool best, const QTimeZone &zone, const QLocale &locale);

} // namespace QuickShareLogic
