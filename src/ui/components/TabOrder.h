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
// `root` has no stop.
bool move(QWidget *root, bool next);

} // namespace TabOrder
