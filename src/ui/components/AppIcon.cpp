#include "ui/components/AppIcon.h"

QIcon AppIcon::icon()
{
    // Drawn ahead at the sizes windows, the tray and the about box ask for, so
    // showing it needs no SVG renderer.
    static const QIcon icon = [] {
        QIcon drawn;
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            drawn.addFile(QStringLiteral(":/brindaro/%1/brindaro.png").arg(size), QSize(size, size));
        return drawn;
    }();
    return icon;
}
