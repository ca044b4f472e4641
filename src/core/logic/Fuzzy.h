#pragma once

#include <QString>

#include <optional>

// In-order subsequence scoring of the command palette.
namespace Fuzzy {

// Nothing when the query's characters (white space removed) do not all occur
// in the text in order; otherwise points for consecutive and word-start
// matches, times ten, minus the text's length. An empty query scores 0.
std::optional<qint64> score(const QString &query, const QString &text);

} // namespace Fuzzy
