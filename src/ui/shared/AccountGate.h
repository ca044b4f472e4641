#pragma once

class AppModel;
class QAbstractButton;
class QAction;

// Controls built for something of the account in use (a booking's menu, a
// confirmation): available while the model acts for that account (the same
// account on the same server), and never again once another account (or
// none) comes, even after the first one is back: what they were built for
// was the former account's.
namespace AccountGate {

void forThisAccount(QAction *action, AppModel *model);
void forThisAccount(QAbstractButton *button, AppModel *model);

} // namespace AccountGate
