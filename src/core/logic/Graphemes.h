#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// User-perceived characters (extended grapheme clusters) of a text.
namespace Graphemes {

// Each cluster as a view into `text`, which must outlive the result.
QList<QStringView> split(QStringView text);

// The first code point of a cluster.
char32_t firstCodePoint(QStringView cluster);

} // namespace Graphemes
