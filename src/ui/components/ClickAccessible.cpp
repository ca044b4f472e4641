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

QString ClickAccessible::text(QAccessible::Text kind) const
{
    if (kind != QAccessible::Name || !button()->accessibleName().isEmpty())
        return QAccessibleWidget::text(kind);
    QString text = button()->text();
    text.replace(QLatin1String("&&"), QChar(0x1));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

QAccessible::State ClickAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    if (button()->isCheckable()) {
        s.checkable = true;
        s.checked = button()->isChecked();
    }
    if (button()->isDown())
        s.pressed = true;
    return s;
}

QStringList ClickAccessible::actionNames() const
{
    if (!button()->isEnabled())
        return {};
    return button()->isCheckable() ? QStringList{toggleAction(), pressAction()} : QStringList{pressAction()};
}

void ClickAccessible::doAction(const QString &action)
{
    if (button()->isEnabled() && (action == pressAction() || action == toggleAction()))
        button()->click();
}

QStringList ClickAccessible::keyBindingsForAction(const QString &) const
{
    return {};
}
