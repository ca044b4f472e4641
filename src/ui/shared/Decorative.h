#pragma once

class QWidget;

// Glyphs that only decorate: screen readers skip them, the text beside them says it all.
namespace Decorative {

void hide(QWidget *widget);
bool isHidden(const QWidget *widget);

} // namespace Decorative
