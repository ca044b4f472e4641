#pragma once

#include <QSet>
#include <QString>

// Address-safe slugs of event-type titles.
namespace Slug {

// Lower-cased letters and numbers of any script, every other run of characters
// one hyphen, no hyphen at either end, "meeting" when nothing is left, at most
// 40 characters.
QString make(const QString &text);

// make(text), or with "-2", "-3", ... appended until it is not in `existing`.
QString unique(const QString &text, const QSet<QString> &existing);

} // namespace Slug
