/*
 * Swaps the toolbar extension button arrows for glyphs from Icons, picking the horizontal arrow's
 * direction from the widget's layout direction, and leaves every other standard icon to the
 * proxied style.
 */
#include "ui/components/AppStyle.h"

#include "ui/components/Icons.h"

#include <QWidget>

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
        // Right to left, the hidden actions still lie past the trailing edge.
        return Icons::icon(widget && widget->isRightToLeft() ? QStringLiteral("chevron.left.2")
                                                             : QStringLiteral("chevron.right.2"));
    case SP_ToolBarVerticalExtensionButton:
        return Icons::icon(QStringLiteral("chevron.down.2"));
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}
