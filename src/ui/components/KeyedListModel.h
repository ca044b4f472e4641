#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

// A flat list model whose rows carry keys. A new list is applied by difference
// (rows removed, moved, inserted and changed, never a reset), so views keep
// their selection, current row and scroll position.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // The steps that turn the old rows into the new ones. Removals and moves name
    // rows as they stand when the step runs; so do inserts (`at`), whose rows
    // are new[from .. from + count).
    struct Plan {
        struct Range {
            int first;
            int last;
        };
        struct Move {
            int first;
            int last;
            int to; // as beginMoveRows's destination row
        };
        struct Insert {
            int at;
            int from;
            int count;
        };
        QList<Range> removals; // bottom up
        QList<Move> moves;
        QList<Insert> inserts;
        std::vector<bool> arrives; // per new row: inserted rather than kept
    };

    // `match[i]` is the new position of old row i, or -1. Rows kept out of
    // order are moved; when that and the removed and inserted runs add up to
    // more than `maxRuns` (0: no limit), only rows in `pinned` are kept at all.
    static Plan plan(const std::vector<int> &match, int newCount, int maxRuns = 0,
                     const std::vector<bool> &pinned = {});

protected:
    // Brings `rows` to `next` by difference. `key(row)` names a row; the n-th
    // row of a key matches the n-th of that key in the other list. `same(old,
    // new)` tells whether a kept row shows the same. Past `maxRuns` separate
    // steps, only rows someone holds an index on are kept; the others leave and
    // come back in a few large runs.
    template <typename Rows, typename KeyOf, typename Same>
    void applyRows(Rows &rows, Rows next, KeyOf key, Same same, int maxRuns = 0)
    {
        using Key = std::decay_t<decltype(key(*std::begin(next)))>;
        QHash<Key, QList<int>> newAt;
        const int newCount = int(std::size(next));
        for (int i = 0; i < newCount; ++i)
            newAt[key(next[i])].append(i);
        std::vector<int> match(std::size(rows), -1);
        {
            QHash<Key, int> used;
            for (int i = 0; i < int(match.size()); ++i) {
                const Key k = key(rows[i]);
                const auto found = newAt.constFind(k);
                int &n = used[k];
                if (found != newAt.cend() && n < found->size())
                    match[i] = found->at(n++);
            }
        }
        std::vector<bool> pinned;
        if (maxRuns > 0) {
            pinned.assign(match.size(), false);
            for (const QModelIndex &held : persistentIndexList())
                if (held.isValid() && held.row() < int(pinned.size()))
                    pinned[held.row()] = true;
        }
        const Plan steps = plan(match, newCount, maxRuns, pinned);

        for (const Plan::Range &r : steps.removals) {
            beginRemoveRows({}, r.first, r.last);
            rows.erase(std::begin(rows) + r.first, std::begin(rows) + r.last + 1);
            endRemoveRows();
        }
        for (const Plan::Move &m : steps.moves) {
            beginMoveRows({}, m.first, m.last, {}, m.to);
            const auto first = std::begin(rows) + m.first;
            const auto end = std::begin(rows) + m.last + 1;
            if (m.to < m.first)
                std::rotate(std::begin(rows) + m.to, first, end);
            else
                std::rotate(first, end, std::begin(rows) + m.to);
            endMoveRows();
        }
        for (const Plan::Insert &in : steps.inserts) {
            beginInsertRows({}, in.at, in.at + in.count - 1);
            for (int k = 0; k < in.count; ++k)
                rows.insert(std::begin(rows) + in.at + k, std::move(next[in.from + k]));
            endInsertRows();
        }
        // Every row now has its key in place; kept rows take their new content.
        std::vector<std::pair<int, int>> changed;
        for (int i = 0; i < newCount; ++i) {
            if (steps.arrives[i])
                continue;
            const bool unchanged = same(std::as_const(rows[i]), std::as_const(next[i]));
            rows[i] = std::move(next[i]);
            if (unchanged)
                continue;
            if (!changed.empty() && changed.back().second == i - 1)
                changed.back().second = i;
            else
                changed.emplace_back(i, i);
        }
        afterRows();
        for (const auto &[first, last] : changed)
            Q_EMIT dataChanged(index(first), index(last));
    }

    // Runs once the rows are in place, before their changes are announced.
    virtual void afterRows() {}
};
