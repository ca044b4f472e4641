/*
 * Takes a name's first space-separated word; an empty or all-space name yields the fallback.
 */
#include "core/logic/Names.h"

#include <QStringList>

namespace Names {

QString firstName(const QString &name, const QString &fallback)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? fallback : words.first();
}

} // namespace Names
