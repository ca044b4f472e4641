/*
 * Passes an event type's hex colour text unchanged to HexColor::fromHex.
 */
#include "ui/components/ViewColor.h"

#include "app/services/HexColor.h"

QColor viewColor(const QString &hex)
{
    return HexColor::fromHex(hex);
}
