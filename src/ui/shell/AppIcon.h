#pragma once

#include <QIcon>

// The application's icon: the installed theme icon, else the one built in.
namespace AppIcon {

QIcon icon();

} // namespace AppIcon
