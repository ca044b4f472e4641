#pragma once

#include <QIcon>

// The application's icon, built in. Desktop shells show the theme's icon named
// in the desktop file; this one is for the windows, the tray and the about box.
namespace AppIcon {

QIcon icon();

} // namespace AppIcon
