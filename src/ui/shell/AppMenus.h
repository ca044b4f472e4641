#pragma once

class CommandRegistry;
class QMenuBar;

// The application menus, all made of the registry's actions.
namespace AppMenus {

// File, Go and Help, in that order.
void fill(QMenuBar *bar, const CommandRegistry &commands);

} // namespace AppMenus
