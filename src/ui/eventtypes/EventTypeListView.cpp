/*
 * Sets up a single-selection list for internal drag moves and replaces Qt's drop handling. A drop
 * becomes one moveRows call for the current row, at the index that dropDestination derives from
 * the pointer.
 */
#include "ui/eventtypes/EventTypeListView.h"

#include <QDropEvent>
#include <QKeyEvent>

EventTypeListView::EventTypeListView(QWidget *parent)
    : QListView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setUniformItemSizes(true);
}

int EventTypeListView::dropDestination(const QPoint &pos) const
{
    const QModelIndex under = indexAt(pos);
    if (!under.isValid())
        return model() ? model()->rowCount() : 0;
    // A point a few pixels below row 1's centre gives 2, and one above that centre gives 1.
    return pos.y() > visualRect(under).center().y() ? under.row() + 1 : under.row();
}

void EventTypeListView::dropEvent(QDropEvent *event)
{
    // Only drags that started in this list are taken. The dragged row is read from currentIndex,
    // so the move is always of that single row.
    if (event->source() != this || !model() || !currentIndex().isValid()) {
        event->ignore();
        return;
    }
    const int source = currentIndex().row();
    const int destination = dropDestination(event->position().toPoint());
    model()->moveRows(QModelIndex(), source, 1, QModelIndex(), destination);
    // Copy, not move: the dragging side must not remove the source row afterwards.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

void EventTypeListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    // The first plain Up or Down on a focused but unselected row selects that row in place instead
    // of moving on.
    if (arrow && event->modifiers() == Qt::NoModifier && current.isValid() && selectionModel() &&
        !selectionModel()->isSelected(current)) {
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
