#include "ui/components/KeyedListModel.h"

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

int runsOf(const std::vector<bool> &marked)
{
    int runs = 0;
    for (size_t i = 0; i < marked.size(); ++i)
        if (marked[i] && (i == 0 || !marked[i - 1]))
            ++runs;
    return runs;
}

} // namespace

KeyedListModel::Plan KeyedListModel::plan(const std::vector<int> &match, int newCount, int maxRuns,
                                          const std::vector<bool> &pinned)
{
    const int oldCount = int(match.size());
    // Rows that stay where they are: the longest run of kept rows already in the
    // new order. Other kept rows move.
    std::vector<int> keptPos;
    std::vector<int> keptRow;
    for (int i = 0; i < oldCount; ++i) {
        if (match[i] >= 0) {
            keptPos.push_back(match[i]);
            keptRow.push_back(i);
        }
    }
    const std::vector<bool> inOrder = longestIncreasing(keptPos);
    std::vector<bool> stays(oldCount, false);
    std::vector<bool> moves(oldCount, false);
    for (size_t k = 0; k < keptRow.size(); ++k)
        (inOrder[k] ? stays : moves)[keptRow[k]] = true;

    auto leaving = [&] {
        std::vector<bool> gone(oldCount);
        for (int i = 0; i < oldCount; ++i)
            gone[i] = !stays[i] && !moves[i];
        return gone;
    };
    auto arriving = [&] {
        std::vector<bool> arrives(newCount, true);
        for (int i = 0; i < oldCount; ++i)
            if (stays[i] || moves[i])
                arrives[match[i]] = false;
        return arrives;
    };

    // Many scattered runs (a filter switch, a search keystroke) would cost one
    // signal and one shift of the rows each. Then only held rows are kept; the
    // rest leave and come back in a few large runs.
    if (maxRuns > 0) {
        const int runs = runsOf(leaving()) + runsOf(moves) + runsOf(arriving());
        if (runs > maxRuns) {
            for (int i = 0; i < oldCount; ++i) {
                const bool held = i < int(pinned.size()) && pinned[i];
                stays[i] = stays[i] && held;
                moves[i] = moves[i] && held;
            }
        }
    }

    Plan result;
    const std::vector<bool> gone = leaving();
    result.arrives = arriving();
    for (int end = oldCount - 1; end >= 0;) {
        if (!gone[end]) {
            --end;
            continue;
        }
        int first = end;
        while (first > 0 && gone[first - 1])
            --first;
        result.removals.append({first, end});
        end = first - 1;
    }

    // What is left, as new positions; movers go right after the kept row that
    // precedes them in the new order, in that order.
    std::vector<int> current;
    for (int i = 0; i < oldCount; ++i)
        if (!gone[i])
            current.push_back(match[i]);
    std::vector<int> sorted = current;
    std::sort(sorted.begin(), sorted.end());
    std::vector<bool> mover(newCount, false);
    for (int i = 0; i < oldCount; ++i)
        if (moves[i])
            mover[match[i]] = true;
    for (size_t j = 0; j < sorted.size();) {
        if (!mover[sorted[j]]) {
            ++j;
            continue;
        }
        const int first = int(std::find(current.begin(), current.end(), sorted[j]) - current.begin());
        int count = 1;
        while (j + count < sorted.size() && mover[sorted[j + count]] && first + count < int(current.size()) &&
               current[first + count] == sorted[j + count])
            ++count;
        int to = 0;
        if (j > 0)
            to = int(std::find(current.begin(), current.end(), sorted[j - 1]) - current.begin()) + 1;
        if (to != first) {
            result.moves.append({first, first + count - 1, to});
            const auto begin = current.begin();
            if (to < first)
                std::rotate(begin + to, begin + first, begin + first + count);
            else
                std::rotate(begin + first, begin + first + count, begin + to);
        }
        j += count;
    }

    int at = 0;
    for (int i = 0; i < newCount;) {
        if (!result.arrives[i]) {
            ++at;
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < newCount && result.arrives[last + 1])
            ++last;
        result.inserts.append({at, i, last - i + 1});
        at += last - i + 1;
        i = last + 1;
    }
    return result;
}
