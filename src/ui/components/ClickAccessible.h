#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

// A button as screen readers meet it, under a role of its own, whose one
// action does at once what a click does (Qt's own clicks a moment later, and
// only toggles a checkable button without a click).
class ClickAccessible : public QAccessibleWidget {
public:
    ClickAccessible(QAbstractButton *button, QAccessible::Role role);

    QStringList actionNames() const override;
    void doAction(const QString &action) override;
    QStringList keyBindingsForAction(const QString &action) const override;

protected:
    QAbstractButton *button() const;
};
