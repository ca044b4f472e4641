#pragma once

class AppModel;
class QAbstractButton;
class QAction;

// Controls built for something of the account in use (a booking's menu, a
// confirmation): available while the model can act for that account, and
// never again once another account (or none) comes, even after that one is
// known: what they were built for was the former account's.
namespace AccountGate {

void forThisAccount(QAction *action, AppModel *model);
void forThisAccount(QAbstractButton *button, AppModel *model);

} // namespace AccountGate
