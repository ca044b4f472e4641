#include "ui/components/ClickAccessible.h"

#include "ui/components/FocusRing.h"

#include <QAbstractButton>
#include <QMenu>
#include <QToolButton>

ClickAccessible::ClickAccessible(QAbstractButton *button, QAccessible::Role role)
    : QAccessibleWidget(button, role)
{
}

QAbstractButton *ClickAccessible::button() const
{
    return static_cast<QAbstractButton *>(widget());
}

QToolButton *ClickAccessible::menuButton() const
{
    auto *tool = qobject_cast<QToolButton *>(widget());
    return tool && tool->menu() ? tool : nullptr;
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
    if (QToolButton *tool = menuButton()) {
        s.hasPopup = true;
        s.expandable = true;
        s.expanded = tool->menu()->isVisible();
        s.collapsed = !s.expanded;
    }
    return s;
}

QStringList ClickAccessible::actionNames() const
{
    if (!button()->isEnabled())
        return {};
    QToolButton *tool = menuButton();
    // A press on a button whose menu pops up at once does nothing else.
    if (tool && tool->popupMode() == QToolButton::InstantPopup)
        return {showMenuAction()};
    QStringList names;
    if (button()->isCheckable())
        names.append(toggleAction());
    names.append(pressAction());
    if (tool)
        names.append(showMenuAction());
    return names;
}

void ClickAccessible::doAction(const QString &action)
{
    if (!actionNames().contains(action))
        return;
    // Where the keyboard would be after pressing it: the button, before
    // whatever its click opens takes focus on.
    FocusRing::focusByKeyboard(button());
    if (action == showMenuAction()) {
        // The menu runs a loop of its own until it closes: the screen reader
        // has its answer first, as a key press would.
        QMetaObject::invokeMethod(menuButton(), &QToolButton::showMenu, Qt::QueuedConnection);
    } else {
        button()->click();
    }
}

QStringList ClickAccessible::keyBindingsForAction(const QString &) const
{
    return {};
}
