#pragma once

#include <QString>

#include <functional>

class QWidget;

// What a widget works out from the palette around it (a text colour, an icon
// drawn in a colour, a style sheet with colours in it) is worked out again
// whenever that palette changes: a desktop turning dark at sunset changes it
// under open windows.
namespace PaletteFollow {

// Once for the application; later calls do nothing. Qt 6.4 hands a change of
// the application's palette from each window down to its children, but passes
// over every widget with a style sheet, and all below it: they would keep
// the palette they were polished in. This hands it to them too.
void install();

enum class Aspect { text, fill, icon, styleSheet };

// `surroundings` is the widget's parent, or null for a window: the palette to
// read, as the widget's own holds what `derive` sets.
using Derive = std::function<void(QWidget *widget, const QWidget *surroundings)>;

// Runs `derive` now and after every change of the widget's palette, for as
// long as the widget lives. One per aspect: a later call replaces it, and an
// empty `derive` ends it.
void follow(QWidget *widget, Aspect aspect, Derive derive);

// A style sheet made from the palette around the widget, followed.
void setStyleSheet(QWidget *widget, std::function<QString(const QWidget *surroundings)> sheet);

} // namespace PaletteFollow
