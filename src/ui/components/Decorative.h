#pragma once

class QWidget;

// Purely visual widgets (an icon glyph, a dot) kept away from screen readers.
namespace Decorative {

// Hides `widget` from screen readers. An accessible name set on it later
// still reaches them.
void mark(QWidget *widget);
bool is(const QWidget *widget);

} // namespace Decorative
