#include "ui/components/ClickAccessible.h"

#include <QAbstractButton>

ClickAccessible::ClickAccessible(QAbstractButton *button, QAccessible::Role role)
    : QAccessibleWidget(button, role)
{
}

QAbstractButton *ClickAccessible::button() const
{
    return static_cast<QAbstractButton *>(widget());
}

QStringList ClickAccessible::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void ClickAccessible::doAction(const QString &action)
{
    if (action == pressAction())
        button()->click();
    else
        QAccessibleWidget::doAction(action);
}

QStringList ClickAccessible::keyBindingsForAction(const QString &) const
{
    return {};
}
