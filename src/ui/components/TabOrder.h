#pragma once

#include <QList>

class QWidget;

// Tab in the order a person reads a window, whatever order its parts were
// made in: a page built after its banner, rows added later, a pane that
// comes and goes.
namespace TabOrder {

// The Tab stops inside `root` in reading order: a splitter's panes left to
// right, a layout's items in turn, loose children top to bottom, then left to
// right. Only stops that can take focus now; of a group of exclusive choices,
// the chosen one.
QList<QWidget *> stops(QWidget *root);

// Moves the keyboard from the focused widget to the next (or previous) stop
// inside `root`, round at the ends, and scrolls the stop into view; false when
// `root` has no stop. A focused widget that is no stop any more (just hidden)
// is left for the stop after the place where it was, not for the first.
bool move(QWidget *root, bool next);

// When the keyboard is inside `leaving` (a part about to go), moves it to the
// first stop after the place of `leaving` in `root`, as if Tab had been
// pressed on its last stop; the ring shows there if it showed before.
void leave(QWidget *root, QWidget *leaving);

} // namespace TabOrder
