#include "ui/bookings/BookingListModel.h"

#include "core/logic/DateText.h"
#include "ui/bookings/BookingMenu.h"
#include "ui/bookings/BookingRow.h"

#include <QLocale>

#include <algorithm>

namespace {

// Positions (into `seq`) of one longest strictly increasing subsequence.
std::vector<bool> longestIncreasing(const std::vector<int> &seq)
{
    std::vector<int> tailIndex; // index into seq of the smallest tail of each length
    std::vector<int> prev(seq.size(), -1);
    for (int i = 0; i < int(seq.size()); ++i) {
        auto it = std::lower_bound(tailIndex.begin(), tailIndex.end(), seq[i],
                                   [&seq](int idx, int value) { return seq[idx] < value; });
        if (it != tailIndex.begin())
            prev[i] = *(it - 1);
        if (it == tailIndex.end())
            tailIndex.push_back(i);
        else
            *it = i;
    }
    std::vector<bool> keep(seq.size(), false);
    for (int i = tailIndex.empty() ? -1 : tailIndex.back(); i >= 0; i = prev[i])
        keep[i] = true;
    return keep;
}

} // namespace

BookingListModel::BookingListModel(QObject *parent) : QAbstractListModel(parent) {}

void BookingListModel::update(const QList<BookingFilters::DayGroup> &groups, const QDateTime &now,
                              const TypeLookup &look)
{
    QList<Booking> all;
    QList<BookingFilters::IndexGroup> indexGroups;
    for (const auto &g : groups) {
        BookingFilters::IndexGroup group{g.day, {}};
        for (const Booking &b : g.bookings) {
            group.indices.append(all.size());
            all.append(b);
        }
        indexGroups.append(group);
    }
    update(all, indexGroups, now, look);
}

void BookingListModel::update(const QList<Booking> &all, const QList<BookingFilters::IndexGroup> &groups,
                              const QDateTime &now, const TypeLookup &look)
{
    m_now = now;

    // The rows wanted, each with a key unique in the list. A day's key starts
    // with a character no identifier from the service is expected to hold; a
    // clash would still only give a second, suffixed key.
    std::vector<Row> next;
    qsizetype total = groups.size();
    for (const auto &g : groups)
        total += g.indices.size();
    next.reserve(total);
    QHash<QString, TypeLook> looks;
    QHash<QString, int> nextPos;
    nextPos.reserve(total);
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
        day.key = uniqueKey(QChar(0) + g.day.toString(Qt::ISODate));
        day.day = g.day;
        nextPos.insert(day.key, int(next.size()));
        next.push_back(std::move(day));
        for (qsizetype source : g.indices) {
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
    for (Row &r : m_rows)
        r.fresh = false;
    auto sameContent = [&](const Row &old, const Row &row) {
        if (old.kind != row.kind || old.day != row.day || old.notOver != row.notOver || old.over != row.over ||
            !(old.look == row.look))
            return false;
        return old.kind == Kind::day || booking(old) == all.at(row.source);
    };

    // Rows that stay where they are: the longest run of kept rows already in the
    // new order. Everything else is removed, then inserted where it belongs.
    std::vector<int> keptPos;
    std::vector<int> keptRow;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        auto it = nextPos.constFind(m_rows[i].key);
        if (it != nextPos.cend()) {
            keptPos.push_back(*it);
            keptRow.push_back(i);
        }
    }
    const std::vector<bool> inOrder = longestIncreasing(keptPos);
    std::vector<bool> stays(m_rows.size(), false);
    for (size_t k = 0; k < keptRow.size(); ++k)
        if (inOrder[k])
            stays[keptRow[k]] = true;

    // Many scattered runs (a filter switch, a search keystroke) would cost one
    // signal and one shift of the rows each. Then only rows someone holds (the
    // selection, the current row) stay; the rest leave and come back in a few
    // large runs. The pinned rows are a part of an ordered run, so still ordered.
    int runs = 0;
    for (size_t r = 0; r < stays.size(); ++r)
        if (!stays[r] && (r == 0 || stays[r - 1]))
            ++runs;
    {
        int placed = 0;
        std::vector<bool> arrives(next.size(), true);
        for (size_t k = 0; k < keptRow.size(); ++k)
            if (inOrder[k])
                arrives[keptPos[k]] = false;
        for (size_t r = 0; r < arrives.size(); ++r)
            if (arrives[r] && (r == 0 || !arrives[r - 1]))
                ++placed;
        runs += placed;
    }
    if (runs > kMaxRuns) {
        std::vector<bool> pinned(m_rows.size(), false);
        for (const QModelIndex &held : persistentIndexList())
            if (held.isValid() && held.row() < int(pinned.size()))
                pinned[held.row()] = true;
        for (size_t r = 0; r < stays.size(); ++r)
            stays[r] = stays[r] && pinned[r];
    }

    for (int end = int(m_rows.size()) - 1; end >= 0;) {
        if (stays[end]) {
            --end;
            continue;
        }
        int first = end;
        while (first > 0 && !stays[first - 1])
            --first;
        beginRemoveRows({}, first, end);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + end + 1);
        endRemoveRows();
        end = first - 1;
    }

    // m_rows is now a subsequence of `next` in the same order.
    std::vector<std::pair<int, int>> changed;
    int at = 0;
    for (int i = 0; i < int(next.size());) {
        if (at < int(m_rows.size()) && m_rows[at].key == next[i].key) {
            const bool same = sameContent(m_rows[at], next[i]);
            m_rows[at] = std::move(next[i]); // its source now points into the new list
            if (!same) {
                if (!changed.empty() && changed.back().second == at - 1)
                    changed.back().second = at;
                else
                    changed.emplace_back(at, at);
            }
            ++at;
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < int(next.size()) && !(at < int(m_rows.size()) && m_rows[at].key == next[last + 1].key))
            ++last;
        beginInsertRows({}, at, at + (last - i));
        m_rows.insert(m_rows.begin() + at, std::make_move_iterator(next.begin() + i),
                      std::make_move_iterator(next.begin() + last + 1));
        endInsertRows();
        at += last - i + 1;
        i = last + 1;
    }
    m_previous = {};
    m_index = std::move(nextPos); // keys are the ids, and the rows now follow `next`
    for (const auto &[first, last] : changed)
        Q_EMIT dataChanged(index(first), index(last));
}

int BookingListModel::rowOf(const QString &id) const
{
    const int row = m_index.value(id, -1);
    return row >= 0 && m_rows[row].kind == Kind::booking ? row : -1;
}

QString BookingListModel::idAt(int row) const
{
    if (row < 0 || row >= int(m_rows.size()) || m_rows[row].kind != Kind::booking)
        return {};
    return booking(m_rows[row]).id;
}

int BookingListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant BookingListModel::data(const QModelIndex &index, int role) const
{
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
        return r.day;
    case TypeTitleRole:
        return r.kind == Kind::booking ? r.look.title : QString();
    case TypeColorRole:
        return r.kind == Kind::booking ? r.look.color : QString();
    case CameraRole:
        return r.kind == Kind::booking && BookingMenu::showsCamera(booking(r), m_now);
    case NowRole:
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
