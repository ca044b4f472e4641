/*
 * Decides which bookings the list shows and under which day headings. A private helper keeps
 * bookings by filter and type, then one of two `filteredIndices` overloads narrows them by search
 * text, either folding each text on every call or reading texts folded earlier by
 * `foldedSearchTexts`. `groupedIndices` then buckets the survivors by local day through a
 * `LocalDay`, which caches the zone's offset between transitions. `filtered` and `grouped` copy
 * bookings out of the index versions. All case folding asks `hasOwnCaseRules`, whose per-locale
 * answers sit in one static table shared by every call.
 */
#include "ui/bookings/BookingFilters.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>
#include <numeric>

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
    // Reached only for a value outside the four enumerators, which gets an empty string.
    return {};
}

std::optional<Filter> fromRawValue(const QString &raw)
{
    // A linear scan over the four filters; the comparison is exact, so "upcoming" yields none.
    for (Filter f : allFilters())
        if (rawValue(f) == raw)
            return f;
    return std::nullopt;
}

bool belongs(const Booking &b, Filter filter, const QDateTime &now)
{
    switch (filter) {
    case Filter::upcoming:
        // Past needs a confirmed status and an end at or before now, so a confirmed booking ending
        // exactly at `now` is listed under Past, not Upcoming.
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
    const QString notes = b.notes().value_or(QString());
    QString text;
    // The 3 counts the separating spaces, so the appends below never regrow the buffer.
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

namespace {

// Whether the locale maps letter case differently from the default rules
// (Turkish and Azerbaijani dotted and dotless i, for one). Asked once per locale.
bool hasOwnCaseRules(const QLocale &locale)
{
    // Keyed by `QLocale::name()`, so locales sharing a name share one cached answer.
    static QHash<QString, bool> known;
    const QString key = locale.name();
    auto it = known.constFind(key);
    if (it != known.cend())
        return *it;
    const QString probe = QStringLiteral("Ii\u0130\u0131\u00CC\u00CD");
    // Any difference from the default mapping, lowering or raising, marks the locale as having its
    // own rules.
    const bool own = locale.toLower(probe) != probe.toLower() || locale.toUpper(probe) != probe.toUpper();
    known.insert(key, own);
    return own;
}

} // namespace

bool contains(const QString &text, const QString &query, const QLocale &locale)
{
    if (query.isEmpty())
        return true;
    // Without locale rules, Qt's locale-independent case-insensitive comparison already matches.
    if (!hasOwnCaseRules(locale))
        return text.contains(query, Qt::CaseInsensitive);
    // Lowering both sides by the locale first makes its special letters map as it expects before
    // the insensitive comparison.
    return locale.toLower(text).contains(locale.toLower(query), Qt::CaseInsensitive);
}

QString folded(const QString &text, const QLocale &locale)
{
    // After this, a plain case-sensitive `contains` between two folded strings matches as
    // `contains` above does.
    return (hasOwnCaseRules(locale) ? locale.toLower(text) : text).toCaseFolded();
}

QStringList foldedSearchTexts(const QList<Booking> &all, const TypeTitle &typeTitle, const QLocale &locale)
{
    // Few slugs, many bookings: ask for each title once.
    QHash<QString, QString> titles;
    QStringList texts;
    texts.reserve(all.size());
    for (const Booking &b : all) {
        auto it = titles.constFind(b.type);
        if (it == titles.cend())
            it = titles.insert(b.type, typeTitle(b.type));
        texts.append(folded(searchText(b, *it), locale));
    }
    return texts;
}

namespace {

QList<qsizetype> byFilterAndType(const QList<Booking> &all, const Query &query, const QDateTime &now)
{
    QList<qsizetype> out;
    out.reserve(all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Booking &b = all.at(i);
        if (!belongs(b, query.filter, now))
            continue;
        if (query.typeFilter && b.type != *query.typeFilter)
            continue;
        out.append(i);
    }
    // Only Upcoming is re-sorted; the stable sort keeps the incoming order for equal starts, and
    // the other filters keep the order of `all`.
    if (query.filter == Filter::upcoming)
        std::stable_sort(out.begin(), out.end(),
                         [&all](qsizetype a, qsizetype b) { return all.at(a).start < all.at(b).start; });
    return out;
}

} // namespace

QList<qsizetype> filteredIndices(const QList<Booking> &all, const Query &query, const QDateTime &now,
                                 const TypeTitle &typeTitle, const QLocale &locale)
{
    QList<qsizetype> out = byFilterAndType(all, query, now);
    if (query.text.isEmpty())
        return out;
    QHash<QString, QString> titles;
    // The needle must be folded with the same locale as the texts, or containment would compare
    // differently mapped strings.
    const QString needle = folded(query.text, locale);
    QList<qsizetype> matched;
    matched.reserve(out.size());
    for (qsizetype i : std::as_const(out)) {
        const Booking &b = all.at(i);
        auto it = titles.constFind(b.type);
        if (it == titles.cend())
            it = titles.insert(b.type, typeTitle(b.type));
        // Each candidate is folded anew on every call; the overload below skips this by reading
        // texts folded once.
        if (folded(searchText(b, *it), locale).contains(needle))
            matched.append(i);
    }
    return matched;
}

QList<qsizetype> filteredIndices(const QList<Booking> &all, const QStringList &foldedTexts, const Query &query,
                                 const QDateTime &now, const QLocale &locale)
{
    // The texts must be parallel to `all`: index i reads `foldedTexts.at(i)`.
    Q_ASSERT(foldedTexts.size() == all.size());
    QList<qsizetype> out = byFilterAndType(all, query, now);
    if (query.text.isEmpty())
        return out;
    const QString needle = folded(query.text, locale);
    const auto unmatched = [&](qsizetype i) { return !foldedTexts.at(i).contains(needle); };
    // Erase-remove keeps the surviving indices in their sorted order.
    out.erase(std::remove_if(out.begin(), out.end(), unmatched), out.end());
    return out;
}

QList<Booking> filtered(const QList<Booking> &all, const Query &query, const QDateTime &now,
                        const TypeTitle &typeTitle, const QLocale &locale)
{
    QList<Booking> out;
    for (qsizetype i : filteredIndices(all, query, now, typeTitle, locale))
        out.append(all.at(i));
    return out;
}

QDate LocalDay::operator()(const QDateTime &moment)
{
    const qint64 ms = moment.toMSecsSinceEpoch();
    // The initial range (from 1, until 0) misses for every moment, so the first call always
    // computes the offset.
    if (ms < m_from || ms >= m_until) {
        // The offset holds between two transitions of the zone; look them up
        // only when a moment falls outside the interval already known.
        m_offsetMs = qint64(m_zone.offsetFromUtc(moment)) * 1000;
        m_from = std::numeric_limits<qint64>::min();
        m_until = std::numeric_limits<qint64>::max();
        if (m_zone.hasTransitions()) {
            // Asking just after the moment lets a transition exactly at the moment count as the
            // range's start; `nextTransition` gives one strictly after.
            const auto before = m_zone.previousTransition(moment.addMSecs(1));
            const auto after = m_zone.nextTransition(moment);
            if (before.atUtc.isValid())
                m_from = before.atUtc.toMSecsSinceEpoch();
            if (after.atUtc.isValid())
                m_until = after.atUtc.toMSecsSinceEpoch();
            if (m_from > ms || m_until <= ms) { // an answer that does not frame the moment: no caching
                // The range shrinks to the single millisecond [ms, ms+1), so only this exact
                // moment reuses the offset.
                m_from = m_until = ms;
                ++m_until;
            }
        }
    }
    const qint64 local = ms + m_offsetMs;
    // Floor division for moments before the epoch: local = -1 gives -((0)/86400000)-1 = -1, the
    // day before; local = -86400000 also gives -1.
    const qint64 day = local >= 0 ? local / 86400000 : -((-local - 1) / 86400000) - 1;
    // Day 0 counted from the Unix epoch is Julian day 2440588, 1970-01-01.
    return QDate::fromJulianDay(2440588 + day);
}

QList<IndexGroup> groupedIndices(const QList<Booking> &all, const QList<qsizetype> &indices, Filter filter,
                                 const QTimeZone &zone)
{
    QList<IndexGroup> groups;
    QHash<QDate, qsizetype> index;
    LocalDay dayOf(zone);
    for (qsizetype i : indices) {
        const QDate day = dayOf(all.at(i).start);
        auto it = index.constFind(day);
        // Groups are created in order of first appearance; `index` maps each day to its group's
        // position.
        if (it == index.cend()) {
            it = index.insert(day, groups.size());
            groups.append(IndexGroup{day, {}});
        }
        groups[*it].indices.append(i);
    }
    const bool ascending = filter == Filter::upcoming;
    // Each day has one group, so the sort only orders days; it never touches the indices inside a
    // group.
    std::stable_sort(groups.begin(), groups.end(), [ascending](const IndexGroup &a, const IndexGroup &b) {
        return ascending ? a.day < b.day : a.day > b.day;
    });
    return groups;
}

QList<DayGroup> grouped(const QList<Booking> &filtered, Filter filter, const QTimeZone &zone)
{
    // The identity list 0, 1, 2… lets the booking version reuse the index grouping.
    QList<qsizetype> all(filtered.size());
    std::iota(all.begin(), all.end(), qsizetype(0));
    QList<DayGroup> out;
    for (const IndexGroup &g : groupedIndices(filtered, all, filter, zone)) {
        DayGroup group{g.day, {}};
        for (qsizetype i : g.indices)
            group.bookings.append(filtered.at(i));
        out.append(group);
    }
    return out;
}

QString emptyTitle(Filter filter, const QString &query)
{
    if (!query.isEmpty())
        return QCoreApplication::translate("BookingsView", "No results for \u201C%1\u201D").arg(query);
    if (filter == Filter::all)
        return QCoreApplication::translate("BookingsView", "No bookings yet");
    // The raw value is lowered, so the past filter reads "No past bookings".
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
