#pragma once

class QScrollArea;
class QWidget;

namespace PageScroll {

// Fills `page` with a frameless scroll area that scrolls only up and down; the
// caller sets its content widget.
QScrollArea *install(QWidget *page);

// Makes `scroll` such a page scroller: frameless, up and down only, and no Tab
// stop of its own (it has neither a name nor a mark to show; the controls
// inside are the stops, and the area scrolls to the one that takes focus).
void prepare(QScrollArea *scroll);

} // namespace PageScroll
