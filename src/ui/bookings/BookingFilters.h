#pragma once

#include "core/models/Booking.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <optional>

// What the bookings page lists: the filter, the type menu and the search, and
// the grouping by day. Pure: every function takes "now" and the data.
namespace BookingFilters {

enum class Filter { upcoming, past, cancelled, all };

// The four filters in picker order.
QList<Filter> allFilters();
// "Upcoming", "Past", "Cancelled", "All": also the picker text.
QString rawValue(Filter filter);
// Exactly one of the four raw values (case-sensitive), else none.
std::optional<Filter> fromRawValue(const QString &raw);

// Title of an event type by slug ("Meeting" for a slug that names none).
using TypeTitle = std::function<QString(const QString &slug)>;

// End later than now: still to come. End earlier than now: over. A booking
// that ends exactly now is neither.
inline bool notOver(const Booking &b, const QDateTime &now) { return b.end > now; }
inline bool isOver(const Booking &b, const QDateTime &now) { return b.end < now; }

// Whether a booking belongs under a filter at `now`.
bool belongs(const Booking &b, Filter filter, const QDateTime &now);

// Name, e-mail, notes and type title joined by single spaces.
QString searchText(const Booking &b, const QString &typeTitle);
// Localized case-insensitive containment; the query is used as typed.
bool contains(const QString &text, const QString &query, const QLocale &locale = QLocale());

struct Query {
    Filter filter = Filter::upcoming;
    std::optional<QString> typeFilter;
    QString text;
};

// Text folded so that plain containment matches as `contains` does: the
// locale's lower case where it has its own rules, then Unicode case folding.
QString folded(const QString &text, const QLocale &locale = QLocale());
// Each booking's search text, folded, in the order of `all`: worked out once
// per list, so a keystroke only compares.
QStringList foldedSearchTexts(const QList<Booking> &all, const TypeTitle &typeTitle, const QLocale &locale = QLocale());

// The bookings to list, from `all` (latest start first): the filter, then the
// type, then the search. Upcoming is re-sorted by start, earliest first (stable).
QList<Booking> filtered(const QList<Booking> &all, const Query &query, const QDateTime &now,
                        const TypeTitle &typeTitle, const QLocale &locale = QLocale());
// The same as positions in `all`; a long list is never copied.
QList<qsizetype> filteredIndices(const QList<Booking> &all, const Query &query, const QDateTime &now,
                                 const TypeTitle &typeTitle, const QLocale &locale = QLocale());
// The same with the search texts of `foldedSearchTexts(all, ...)`.
QList<qsizetype> filteredIndices(const QList<Booking> &all, const QStringList &foldedTexts, const Query &query,
                                 const QDateTime &now, const QLocale &locale = QLocale());

struct DayGroup {
    QDate day;
    QList<Booking> bookings;
    bool operator==(const DayGroup &) const = default;
};
struct IndexGroup {
    QDate day;
    QList<qsizetype> indices; // positions in the list the indices came from
    bool operator==(const IndexGroup &) const = default;
};

// Groups by the local day of each start (in `zone`), keeping the order within a
// day; days earliest first for Upcoming, latest first for the others.
QList<DayGroup> grouped(const QList<Booking> &filtered, Filter filter,
                        const QTimeZone &zone = QTimeZone::systemTimeZone());
QList<IndexGroup> groupedIndices(const QList<Booking> &all, const QList<qsizetype> &indices, Filter filter,
                                 const QTimeZone &zone = QTimeZone::systemTimeZone());

// The local day of moments in one zone; fast for many moments close together.
class LocalDay {
public:
    explicit LocalDay(QTimeZone zone) : m_zone(std::move(zone)) {}
    QDate operator()(const QDateTime &moment);

private:
    QTimeZone m_zone;
    qint64 m_from = 1; // the cached offset holds from m_from up to m_until
    qint64 m_until = 0;
    qint64 m_offsetMs = 0;
};

// Title of the list's empty state ("No upcoming bookings", "No results for “x”").
QString emptyTitle(Filter filter, const QString &query);
QString emptySymbol(const QString &query);
QString emptyDescription(const QString &query);

} // namespace BookingFilters
