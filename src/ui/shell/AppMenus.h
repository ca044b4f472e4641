#pragma once

#include <QString>

class CommandRegistry;
class QMenuBar;

// The application menus, all made of the registry's actions.
namespace AppMenus {

// A build without a release feed says this where it offers no update check.
QString updatesFromSystem();

// File, Go and Help, in that order.
void fill(QMenuBar *bar, const CommandRegistry &commands);

} // namespace AppMenus
