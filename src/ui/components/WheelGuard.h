#pragma once

class QWidget;

namespace WheelGuard {

// For a control that edits a setting or a type: it takes focus by click or Tab
// only, and a wheel turned over it while unfocused scrolls the page instead.
void install(QWidget *control);

} // namespace WheelGuard
