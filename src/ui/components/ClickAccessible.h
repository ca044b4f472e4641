#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

// A button as screen readers meet it, under a role of its own, whose actions
// ("press", and "toggle" on a checkable one) do at once what a click does:
// Qt's own clicks a moment later, and only toggles a checkable button without
// a click, so a picker would not follow it.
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
};
