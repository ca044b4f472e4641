/*
 * An event filter owned by a list view keeps a current row only while the list has focus.
 * `install` parents a new filter to the view, and `select` picks between making a row current or
 * only selected by checking focus. The filter sees each event before the view does. On focus in,
 * it moves the current index onto the first selected row. On focus out, it clears the current row
 * unless a popup is up. A bare Up or Down key with nothing selected selects the current row
 * instead of moving.
 */
#include "ui/components/ListFocus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

ListFocus::ListFocus(QAbstractItemView *view)
    : QObject(view)
    , m_view(view)
{
}

void ListFocus::install(QAbstractItemView *view)
{
    // The constructor parents the filter to `view`, so the filter is deleted along with it.
    view->installEventFilter(new ListFocus(view));
}

void ListFocus::select(QAbstractItemView *view, const QModelIndex &index)
{
    QItemSelectionModel *selection = view->selectionModel();
    if (!index.isValid()) {
        selection->clearSelection();
        return;
    }
    // `setCurrentIndex` also makes the row current, which only a focused list may have; `select`
    // changes the selection and leaves the current index alone.
    if (view->hasFocus())
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        selection->select(index, QItemSelectionModel::ClearAndSelect);
}

bool ListFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return false;
    QItemSelectionModel *selection = m_view->selectionModel();
    if (!selection)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn: {
        // Before the view's own handler, which would put the current row on the first one.
        const QModelIndexList selected = selection->selectedIndexes();
        // NoUpdate moves the current index without touching the selection; the check skips this
        // when the first selected row is already current.
        if (!selected.isEmpty() && selection->currentIndex() != selected.first())
            selection->setCurrentIndex(selected.first(), QItemSelectionModel::NoUpdate);
        break;
    }
    case QEvent::FocusOut:
        // A menu popping up keeps the row current: the keyboard stays with the list.
        if (!QApplication::activePopupWidget())
            selection->clearCurrentIndex();
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool arrow = key->key() == Qt::Key_Down || key->key() == Qt::Key_Up;
        const QModelIndex current = selection->currentIndex();
        // The keypad modifier is let through because arrow keys on the keypad carry it. Setting
        // the current index on the view selects that row, and returning true keeps the view from
        // moving past it.
        if (arrow && !(key->modifiers() & ~Qt::KeypadModifier) && !selection->hasSelection() && current.isValid()
            && (current.flags() & Qt::ItemIsSelectable)) {
            m_view->setCurrentIndex(current);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}
