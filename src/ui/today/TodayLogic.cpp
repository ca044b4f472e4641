/*
 * Works out the today page's three counts and whether to offer the calendar prompt, with no widget
 * involved. Both public `figures` entry points hand their arguments to the one `count` template,
 * so a plain QList and a BookingSelection are counted by the same code.
 */
#include "ui/today/TodayLogic.h"

#include <algorithm>

namespace TodayLogic {

namespace {

template <class Bookings>
Figures count(const QList<Booking> &today, const Bookings &upcoming, const QList<Poll> &polls, const QDateTime &now,
              const QLocale &locale, const QTimeZone &zone)
{
    Figures f;
    f.today = today.size();
    // The week as a span of moments: no zone conversion per booking.
    const QDate day = now.toTimeZone(zone).date();
    // This steps back to the locale's first weekday. With a Monday start (1) on a Wednesday (3),
    // (3 - 1 + 7) % 7 = 2 days back gives Monday. With a Sunday start (7) it is (3 - 7 + 7) % 7 =
    // 3, which gives Sunday.
    const QDate weekStart = day.addDays(-((day.dayOfWeek() - int(locale.firstDayOfWeek()) + 7) % 7));
    const QDateTime from = weekStart.startOfDay(zone);
    const QDateTime until = weekStart.addDays(7).startOfDay(zone);
    // The window is half open, so a booking that starts exactly at next week's first midnight is
    // not counted. QDateTime comparison works on moments, so a booking stored in another zone
    // still compares correctly.
    f.thisWeek = std::count_if(upcoming.cbegin(), upcoming.cend(),
                               [&](const Booking &b) { return b.start >= from && b.start < until; });
    f.openPolls = std::count_if(polls.cbegin(), polls.cend(), [](const Poll &p) { return !p.booked; });
    return f;
}

} // namespace

Figures figures(const QList<Booking> &today, const QList<Booking> &upcoming, const QList<Poll> &polls,
                const QDateTime &now, const QLocale &locale, const QTimeZone &zone)
{
    return count(today, upcoming, polls, now, locale, zone);
}

Figures figuresOfSelection(const QList<Booking> &today, const BookingSelection &upcoming, const QList<Poll> &polls,
                           const QDateTime &now, const QLocale &locale, const QTimeZone &zone)
{
    return count(today, upcoming, polls, now, locale, zone);
}

bool showsCalendarPrompt(bool googleConnected, bool hasAccount)
{
    return !googleConnected && hasAccount;
}

} // namespace TodayLogic
