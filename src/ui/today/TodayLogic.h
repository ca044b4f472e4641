#pragma once

#include "app/BookingSelection.h"
#include "core/models/Booking.h"
#include "core/models/Poll.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QTimeZone>

#include <concepts>

// What the today page decides, apart from any widget.
namespace TodayLogic {

struct Figures {
    qsizetype today = 0;
    qsizetype thisWeek = 0;
    qsizetype openPolls = 0;
    bool operator==(const Figures &) const = default;
};

// "This week" counts upcoming bookings that start in the same week as now, by
// the locale's first weekday, in `zone`.
Figures figures(const QList<Booking> &today, const QList<Booking> &upcoming, const QList<Poll> &polls,
                const QDateTime &now, const QLocale &locale = QLocale(),
                const QTimeZone &zone = QTimeZone::systemTimeZone());
Figures figuresOfSelection(const QList<Booking> &today, const BookingSelection &upcoming, const QList<Poll> &polls,
                           const QDateTime &now, const QLocale &locale, const QTimeZone &zone);
// The same over the model's own upcoming selection, without copying it. A
// template, so that a braced list still picks the QList form.
template <std::same_as<BookingSelection> Selection>
Figures figures(const QList<Booking> &today, const Selection &upcoming, const QList<Poll> &polls,
                const QDateTime &now, const QLocale &locale = QLocale(),
                const QTimeZone &zone = QTimeZone::systemTimeZone())
{
    return figuresOfSelection(today, upcoming, polls, now, locale, zone);
}

// Shown while the calendar is not connected and an account is known.
bool showsCalendarPrompt(bool googleConnected, bool hasAccount);

} // namespace TodayLogic
