/*
 * Decides which bookings the list shows and in what order. filtered keeps those that fit the time
 * or status filter and the optional type, sorts upcoming ones by start, and then narrows them by a
 * text query over name, e-mail, notes and type title. grouped then splits that result into days in
 * a time zone. rawValue and fromRawValue turn filters to and from their English names, and the
 * empty* functions give the empty-state title, symbol and text for a filter and query.
 */
#include "BookingFilters.h"

#include <QCoreApplication>

#include <algorithm>

namespace BookingFilters {

QList<Filter> allFilters()
{
    return {Filter::upcoming, Filter::past, Filter::cancelled, Filter::all};
}

QString rawValue(Filter filter)
{
    switch (filter) {
    case Filter::upcoming:
        return QStringLiteral("Upcoming");
    case Filter::past:
        return QStringLiteral("Past");
    case Filter::cancelled:
        return QStringLiteral("Cancelled");
    case Filter::all:
        return QStringLiteral("All");
    }
    return {};
}

std::optional<Filter> fromRawValue(const QString &raw)
{
    for (Filter f : allFilters())
        if (rawValue(f) == raw)
            return f;
    return std::nullopt;
}

bool belongs(const Booking &b, Filter filter, const QDateTime &now)
{
    switch (filter) {
    case Filter::upcoming:
        // A booking still under way (end after now) counts as upcoming. At end == now it leaves
        // upcoming and, if confirmed, enters past.
        return b.isActive() && b.end > now;
    case Filter::past:
        return b.status == BookingStatus::confirmed && b.end <= now;
    case Filter::cancelled:
        return b.status == BookingStatus::cancelled;
    case Filter::all:
        return true;
    }
    return false;
}

QString searchText(const Booking &b, const QString &typeTitle)
{
    const QString notes = b.notes.value_or(QString());
    QString text;
    // The three spaces keep the end of one field from running into the start of the next in a
    // match.
    text.reserve(b.name.size() + b.email.size() + notes.size() + typeTitle.size() + 3);
    text += b.name;
    text += QLatin1Char(' ');
    text += b.email;
    text += QLatin1Char(' ');
    text += notes;
    text += QLatin1Char(' ');
    text += typeTitle;
    return text;
}

bool contains(const QString &text, const QString &query, const QLocale &locale)
{
    // An empty query matches every booking.
    if (query.isEmpty())
        return true;
    if (text.contains(query, Qt::CaseInsensitive))
        return true;
    // The locale's own case mapping catches what simple folding misses (a Turkish
    // dotted capital I, for one); only worth it when plain folding failed.
    const QString lowerQuery = locale.toLower(query);
    return locale.toLower(text).contains(lowerQuery, Qt::CaseInsensitive);
}

QList<Booking> filtered(const QList<Booking> &all, const Query &query, const QDateTime &now,
                        const TypeTitle &typeTitle, const QLocale &locale)
{
    QList<Booking> out;
    out.reserve(all.size());
    for (const Booking &b : all) {
        if (!belongs(b, query.filter, now))
            continue;
        if (query.typeFilter && b.type != *query.typeFilter)
            continue;
        out.append(b);
    }
    // Only upcoming is reordered, soonest first. The sort is stable, so bookings with equal starts
    // keep their input order; every other filter keeps the input order.
    if (query.filter == Filter::upcoming)
        std::stable_sort(out.begin(), out.end(),
                         [](const Booking &a, const Booking &b) { return a.start < b.start; });
    if (query.text.isEmpty())
        return out;

    // Few slugs, many bookings: ask for each title once.
    QHash<QString, QString> titles;
    QList<Booking> matched;
    for (const Booking &b : std::as_const(out)) {
        auto it = titles.constFind(b.type);
        if (it == titles.cend())
            it = titles.insert(b.type, typeTitle(b.type));
        if (contains(searchText(b, *it), query.text, locale))
            matched.append(b);
    }
    return matched;
}

QList<DayGroup> grouped(const QList<Booking> &filtered, Filter filter, const QTimeZone &zone)
{
    QList<DayGroup> groups;
    QHash<QDate, qsizetype> index;
    for (const Booking &b : filtered) {
        // Days are taken in `zone`, so a booking at 23:30 UTC falls on the next day in a zone
        // ahead of UTC.
        const QDate day = b.start.toTimeZone(zone).date();
        auto it = index.constFind(day);
        if (it == index.cend()) {
            // index maps each day to the position of its group as first met; within a day,
            // bookings keep their order from filtered.
            it = index.insert(day, groups.size());
            groups.append(DayGroup{day, {}});
        }
        groups[*it].bookings.append(b);
    }
    const bool ascending = filter == Filter::upcoming;
    // Upcoming days run from the earliest; every other filter shows the latest day first.
    std::sort(groups.begin(), groups.end(), [ascending](const DayGroup &a, const DayGroup &b) {
        return ascending ? a.day < b.day : a.day > b.day;
    });
    return groups;
}

QString emptyTitle(Filter filter, const QString &query)
{
    // A query wins over the filter: searching "x" under Past reports no results for "x", not "No
    // past bookings".
    if (!query.isEmpty())
        return QCoreApplication::translate("BookingsView", "No results for \u201C%1\u201D").arg(query);
    if (filter == Filter::all)
        return QCoreApplication::translate("BookingsView", "No bookings yet");
    // For example, cancelled gives "No cancelled bookings".
    return QCoreApplication::translate("BookingsView", "No %1 bookings").arg(rawValue(filter).toLower());
}

QString emptySymbol(const QString &query)
{
    return query.isEmpty() ? QStringLiteral("calendar") : QStringLiteral("magnifyingglass");
}

QString emptyDescription(const QString &query)
{
    return query.isEmpty() ? QCoreApplication::translate("BookingsView", "Bookings made through your links appear here.")
                           : QCoreApplication::translate("BookingsView", "Try a name, email or event type.");
}

} // namespace BookingFilters
