#pragma once

class QScrollArea;
class QWidget;

namespace PageScroll {

// Fills `page` with a frameless scroll area that scrolls only up and down; the
// caller sets its content widget.
QScrollArea *install(QWidget *page);

} // namespace PageScroll
