#pragma once

#include <QAccessibleWidget>

class QAbstractButton;
class QToolButton;

// A button as screen readers meet it, under a role of its own, whose actions
// ("press", "toggle" on a checkable one, "show menu" on one with a menu) do
// what a click does, keyboard focus moving to the button as it would by
// keyboard; a click at once, a menu on the next turn of the event loop. Qt's
// own clicks a moment later, only toggles a checkable button without a click,
// so a picker would not follow it, and opens no menu that a press pops up.
class ClickAccessible : public QAccessibleWidget {
public:
    ClickAccessible(QAbstractButton *button, QAccessible::Role role);

    // Named by the button's text without its mnemonic, unless it has a name of its own.
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &action) override;
    QStringList keyBindingsForAction(const QString &action) const override;

protected:
    QAbstractButton *button() const;

private:
    // The button's tool button when it has a menu, else null.
    QToolButton *menuButton() const;
};
