/*
 * Looks up the icon once, preferring the theme's, else the bundled SVG.
 */
#include "ui/shell/AppIcon.h"

QIcon AppIcon::icon()
{
    static const QIcon icon = QIcon::fromTheme(QStringLiteral("brindaro"),
                                               QIcon(QStringLiteral(":/brindaro/brindaro.svg")));
    return icon;
}
