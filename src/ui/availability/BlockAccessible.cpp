/*
 * Shows a Block to assistive technology as a button, through a factory that Block's constructor
 * installs once. state marks a locked block disabled, and actionNames then offers nothing.
 * Otherwise the action names map one to one onto Block's requestDelete, extend and shorten, and
 * keyBindingsForAction reports the same keys Block::keyPressEvent takes.
 */
#include "ui/availability/BlockAccessible.h"

#include "ui/availability/Block.h"
#include "ui/components/FocusRing.h"

#include <QKeySequence>

BlockAccessible::BlockAccessible(Block *block)
    : QAccessibleWidget(block, QAccessible::Button)
{
}

QAccessibleInterface *BlockAccessible::factory(const QString &className, QObject *object)
{
    // Only objects whose class name is Block get this interface; for any other class the factory
    // returns null.
    if (className == QLatin1String("Block") && object && object->isWidgetType())
        return new BlockAccessible(static_cast<Block *>(object));
    return nullptr;
}

QString BlockAccessible::deleteAction()
{
    return QStringLiteral("Delete");
}

QString BlockAccessible::extendAction()
{
    return QStringLiteral("Extend 30 minutes");
}

QString BlockAccessible::shortenAction()
{
    return QStringLiteral("Shorten 30 minutes");
}

Block *BlockAccessible::block() const
{
    return static_cast<Block *>(widget());
}

QAccessible::State BlockAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    if (!block()->isEditable())
        s.disabled = true;
    return s;
}

QStringList BlockAccessible::actionNames() const
{
    if (!block()->isEditable())
        return {};
    // A screen reader's default action is the first: never the one that destroys.
    QStringList names{extendAction(), shortenAction(), deleteAction()};
    // The focus action is offered only while the block takes Tab focus; prepended, it becomes the
    // default action.
    if (block()->focusPolicy() & Qt::TabFocus)
        names.prepend(setFocusAction());
    return names;
}

void BlockAccessible::doAction(const QString &actionName)
{
    if (!block()->isEditable())
        return;
    // Every action first checks editability, since a screen reader can call an action it listed
    // before the block locked.
    if (actionName == setFocusAction())
        FocusRing::focusByKeyboard(block());
    else if (actionName == deleteAction())
        block()->requestDelete();
    else if (actionName == extendAction())
        block()->extend();
    else if (actionName == shortenAction())
        block()->shorten();
}

QStringList BlockAccessible::keyBindingsForAction(const QString &actionName) const
{
    // The keys the block itself takes while focused.
    QKeySequence keys;
    if (actionName == deleteAction())
        keys = QKeySequence(Qt::Key_Delete);
    else if (actionName == extendAction())
        keys = QKeySequence(Qt::ShiftModifier | Qt::Key_Down);
    else if (actionName == shortenAction())
        keys = QKeySequence(Qt::ShiftModifier | Qt::Key_Up);
    if (keys.isEmpty())
        return {};
    // Native text shows the keys the way the platform writes them.
    return {keys.toString(QKeySequence::NativeText)};
}
