#pragma once

#include <QStringList>

// The event-type colours; a new type takes the one at (number of types) modulo 9.
namespace Palette {

inline const QStringList colors{
    QStringLiteral("#0A84FF"), QStringLiteral("#34C759"), QStringLiteral("#BF5AF2"),
    QStringLiteral("#FF9F0A"), QStringLiteral("#FF375F"), QStringLiteral("#64D2FF"),
    QStringLiteral("#FFD60A"), QStringLiteral("#5E5CE6"), QStringLiteral("#AC8E68"),
};

} // namespace Palette
