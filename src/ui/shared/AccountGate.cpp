#include "ui/shared/AccountGate.h"

#include "app/AppModel.h"
#include "ui/shared/OwnerInUse.h"

#include <QAbstractButton>
#include <QAction>
#include <QPointer>

namespace AccountGate {

namespace {

template <typename Control> void gate(Control *control, AppModel *model)
{
    const std::optional<OwnerInUse::Owner> builtFor = OwnerInUse::of(*model).owner;
    control->setEnabled(builtFor.has_value());
    if (!builtFor)
        return;
    // The account may go unknown first, or another one may come in one step
    // with its own snapshot.
    QPointer<AppModel> guard(model);
    const auto follow = [guard, control, owner = *builtFor] {
        if (guard && !OwnerInUse::same(OwnerInUse::of(*guard).owner, owner))
            control->setEnabled(false);
    };
    QObject::connect(model, &AppModel::canActChanged, control, follow);
    QObject::connect(model, &AppModel::snapshotChanged, control, follow);
}

} // namespace

void forThisAccount(QAction *action, AppModel *model)
{
    gate(action, model);
}

void forThisAccount(QAbstractButton *button, AppModel *model)
{
    gate(button, model);
}

} // namespace AccountGate
