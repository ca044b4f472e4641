#include "ViewColor.h"

#include "HexColor.h"

QColor viewColor(const QString &hex)
{
    return HexColor::fromHex(hex);
}
