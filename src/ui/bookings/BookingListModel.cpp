/*
 * Keeps a flat list of day header rows and booking rows in step with grouped booking indices, and
 * applies each new set of rows as a difference through the KeyedListModel base's applyRows. update
 * builds every wanted row with a unique key and a key-to-row map. It then swaps in the new booking
 * list while rows not yet replaced keep reading the old one through m_previous, and hands the rows
 * to applyRows. afterRows drops m_previous and makes the new map current for rowOf. data and flags
 * serve each row's roles to the view and delegate; day rows carry only a date and are never
 * selectable.
 */
#include "ui/bookings/BookingListModel.h"

#include "core/logic/DateText.h"
#include "ui/bookings/BookingMenu.h"
#include "ui/bookings/BookingRow.h"

#include <QLocale>


BookingListModel::BookingListModel(QObject *parent) : KeyedListModel(parent) {}

// Flattens the day groups into one booking list plus index groups pointing into it, then runs the
// index-based update. For example, two days holding 2 and 1 bookings give three entries in all,
// and the groups hold indices {0, 1} and {2}.
void BookingListModel::update(const QList<BookingFilters::DayGroup> &groups, const QDateTime &now,
                              const TypeLookup &look)
{
    QList<Booking> all;
    QList<BookingFilters::IndexGroup> indexGroups;
    for (const auto &g : groups) {
        BookingFilters::IndexGroup group{g.day, {}};
        for (const Booking &b : g.bookings) {
            // The index is taken before the append, so it is exactly the position the booking
            // lands at.
            group.indices.append(all.size());
            all.append(b);
        }
        indexGroups.append(group);
    }
    update(all, indexGroups, now, look);
}

// Builds the complete wanted row list on every call. applyRows then turns its difference from
// m_rows into removals, insertions and changes.
void BookingListModel::update(const QList<Booking> &all, const QList<BookingFilters::IndexGroup> &groups,
                              const QDateTime &now, const TypeLookup &look)
{
    m_now = now;

    // The rows wanted, each with a key unique in the list. A day's key starts
    // with a character no identifier from the service is expected to hold; a
    // clash would still only give a second, suffixed key.
    std::vector<Row> next;
    // Counts one day row per group plus one row per booking, so both reserves fit without
    // regrowth: groups with 3 and 1 indices give 2 + 4 = 6.
    qsizetype total = groups.size();
    for (const auto &g : groups)
        total += g.indices.size();
    next.reserve(total);
    // Caches the lookup per type slug, so the callback runs once per distinct type in an update
    // rather than once per booking.
    QHash<QString, TypeLook> looks;
    QHash<QString, int> nextPos;
    nextPos.reserve(total);
    // A key already taken gets the first free suffix: a second row for id "abc" becomes "abc#2"
    // and a third "abc#3". The check reads nextPos, so each key must be inserted there before the
    // next call, which both loops do right away.
    auto uniqueKey = [&nextPos](QString key) {
        if (nextPos.contains(key)) {
            const QString base = key;
            for (int n = 2; nextPos.contains(key); ++n)
                key = base + QStringLiteral("#%1").arg(n);
        }
        return key;
    };
    for (const auto &g : groups) {
        Row day;
        day.kind = Kind::day;
        // The ISO date gives each date one fixed key, so the same day keeps its key across updates
        // and its header is matched rather than reinserted.
        day.key = uniqueKey(QChar(0) + g.day.toString(Qt::ISODate));
        day.day = g.day;
        nextPos.insert(day.key, int(next.size()));
        next.push_back(std::move(day));
        for (qsizetype source : g.indices) {
            // source must be a valid position in all. The row stores that position instead of a
            // copy and reads its booking later through booking().
            const Booking &b = all.at(source);
            Row r;
            r.kind = Kind::booking;
            r.key = uniqueKey(b.id);
            r.day = g.day;
            r.source = source;
            auto it = looks.constFind(b.type);
            if (it == looks.cend())
                it = looks.insert(b.type, look(b.type));
            r.look = *it;
            // Both end flags are kept and compared in sameContent, so a booking whose end passes
            // now is reported as changed even when its data are equal.
            r.notOver = BookingFilters::notOver(b, now);
            r.over = BookingFilters::isOver(b, now);
            nextPos.insert(r.key, int(next.size()));
            next.push_back(std::move(r));
        }
    }
    // Rows still in the list read the previous bookings until they are replaced,
    // so the view sees consistent data between the steps below.
    m_previous = m_all;
    m_all = all;
    // Marking the old rows not fresh makes booking() read them from m_previous, where their source
    // positions still point. Rows built in next keep fresh set and read m_all.
    for (Row &r : m_rows)
        r.fresh = false;
    // Rows with equal keys count as unchanged only if kind, day, end flags and type look all
    // match. For a booking, the old booking (read through m_previous) must also equal the new one;
    // day rows compare no booking.
    auto sameContent = [&](const Row &old, const Row &row) {
        if (old.kind != row.kind || old.day != row.day || old.notOver != row.notOver || old.over != row.over ||
            !(old.look == row.look))
            return false;
        return old.kind == Kind::day || booking(old) == all.at(row.source);
    };

    // The new map is parked rather than put in m_index, so m_index keeps describing m_rows while
    // applyRows is still moving them.
    m_nextIndex = std::move(nextPos);
    applyRows(m_rows, std::move(next), [](const Row &r) -> const QString & { return r.key; }, sameContent, kMaxRuns);
}

void BookingListModel::afterRows()
{
    // m_previous is read only by rows marked not fresh during an update, so the old list is
    // released here.
    m_previous = {};
    m_index = std::move(m_nextIndex); // keys are the ids, and the rows now follow the new list
}

int BookingListModel::rowOf(const QString &id) const
{
    // The map also holds day keys and an unknown id yields -1. The kind test makes sure only a
    // booking row is ever returned.
    const int row = m_index.value(id, -1);
    return row >= 0 && m_rows[row].kind == Kind::booking ? row : -1;
}

QString BookingListModel::idAt(int row) const
{
    // Out-of-range rows and day rows give an empty id, which the view's selection handler treats
    // as no booking selected.
    if (row < 0 || row >= int(m_rows.size()) || m_rows[row].kind != Kind::booking)
        return {};
    return booking(m_rows[row]).id;
}

int BookingListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: no valid parent has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant BookingListModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes from other models and any column but 0, the only one this list has.
    if (!index.isValid() || index.model() != this || index.row() >= int(m_rows.size()) || index.column() != 0)
        return {};
    const Row &r = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        if (r.kind == Kind::day)
            return dayTitle(r.day);
        return booking(r).name;
    case Qt::AccessibleTextRole:
        if (r.kind == Kind::day)
            return dayTitle(r.day);
        // Built from the same booking, type title and m_now that the delegate paints, so the
        // spoken text matches the row on screen.
        return BookingRow::accessibleText(booking(r), r.look.title, BookingMenu::showsCamera(booking(r), m_now), m_now);
    case KindRole:
        return QVariant::fromValue(r.kind);
    case IdRole:
        return r.kind == Kind::booking ? booking(r).id : QString();
    case BookingRole:
        if (r.kind == Kind::booking)
            return QVariant::fromValue(booking(r));
        return {};
    case DayRole:
        // Served for both kinds, since every row stores the day of its group.
        return r.day;
    case TypeTitleRole:
        return r.kind == Kind::booking ? r.look.title : QString();
    case TypeColorRole:
        return r.kind == Kind::booking ? r.look.color : QString();
    case CameraRole:
        return r.kind == Kind::booking && BookingMenu::showsCamera(booking(r), m_now);
    case NowRole:
        // The instant the rows were evaluated at, so painting uses the same time as the stored end
        // flags rather than a fresh clock reading.
        return m_now;
    default:
        return {};
    }
}

Qt::ItemFlags BookingListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.row() >= int(m_rows.size()) || index.column() != 0)
        return Qt::NoItemFlags;
    // A day header is no row to land on: clicks and arrow keys pass it by, so
    // they never clear the selection.
    if (m_rows[index.row()].kind == Kind::day)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> BookingListModel::roleNames() const
{
    // Keeps Qt's default role names (such as display) next to the custom ones.
    auto names = QAbstractListModel::roleNames();
    names.insert(KindRole, "kind");
    names.insert(IdRole, "bookingId");
    names.insert(BookingRole, "booking");
    names.insert(DayRole, "day");
    names.insert(TypeTitleRole, "typeTitle");
    names.insert(TypeColorRole, "typeColor");
    names.insert(CameraRole, "camera");
    names.insert(NowRole, "now");
    return names;
}

QString BookingListModel::dayTitle(const QDate &day)
{
    // Midday keeps the date whatever the zone's daylight-saving jumps.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    return DateText::fromSkeleton(QDateTime(day, QTime(12, 0), zone), QStringLiteral("EEEEMMMMd"), QLocale(), zone);
}
