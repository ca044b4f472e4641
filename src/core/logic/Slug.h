#pragma once

#include <QSet>
#include <QString>

// Address-safe slugs of event-type titles.
namespace Slug {

// In user-perceived characters.
inline constexpr qsizetype maxLength = 40;

// Lower-cased letters and numbers of any script, every other run of characters
// one hyphen, no hyphen at either end (also after the cut to `maxLength`),
// "meeting" when nothing is left.
QString make(const QString &text);

// make(text), or with "-2", "-3", ... appended until it is not in `existing`.
QString unique(const QString &text, const QSet<QString> &existing);

} // namespace Slug
