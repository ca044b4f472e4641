#pragma once

#include <QAccessibleWidget>

class Block;

// What assistive technology sees of a block: a button whose first (default)
// action focuses it, as a click does, followed by Extend 30 minutes, Shorten
// 30 minutes and, last, Delete. A block the current mode locks is unavailable
// and offers nothing: the pointer and the keys cannot change it either.
class BlockAccessible : public QAccessibleWidget {
public:
    explicit BlockAccessible(Block *block);

    static QAccessibleInterface *factory(const QString &className, QObject *object);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

    static QString deleteAction();
    static QString extendAction();
    static QString shortenAction();

private:
    Block *block() const;
};
