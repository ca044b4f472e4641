#include "ui/shared/AccountGate.h"

#include "app/AppModel.h"

#include <QAbstractButton>
#include <QAction>
#include <QPointer>

namespace AccountGate {

namespace {

template <typename Control> void gate(Control *control, AppModel *model)
{
    control->setEnabled(model->canAct());
    QPointer<AppModel> guard(model);
    QObject::connect(model, &AppModel::canActChanged, control, [guard, control] {
        if (guard && !guard->canAct())
            control->setEnabled(false);
    });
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
