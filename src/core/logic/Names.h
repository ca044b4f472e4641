#pragma once

#include <QString>

namespace Names {

// The first word of a person's name, split at plain spaces only; `fallback`
// when the name holds no word.
QString firstName(const QString &name, const QString &fallback = QString());

} // namespace Names
