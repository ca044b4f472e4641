#pragma once

#include <QAccessibleWidget>

class Block;

// What assistive technology sees of a block: a button with the actions
// Delete, Extend 30 minutes and Shorten 30 minutes.
class BlockAccessible : public QAccessibleWidget {
public:
    explicit BlockAccessible(Block *block);

    static QAccessibleInterface *factory(const QString &className, QObject *object);

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

    static QString deleteAction();
    static QString extendAction();
    static QString shortenAction();

private:
    Block *block() const;
};
