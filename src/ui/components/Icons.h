#pragma once

#include "ui/components/Style.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QLabel;
class QWidget;

// The one table from the symbol names the views use ("sun.max", "calendar", ...) to
// glyphs of the Material Icons font, loaded at run time. Without the font every
// symbol degrades to a plain character in the normal font.
namespace Icons {

// Loads the icon font from the first readable candidate; false when none loads
// (the fallback is then in force). Called on first use with the installed paths.
bool load(const QStringList &candidates);
QStringList defaultFontPaths();
bool fontAvailable();

// The font's code point for a symbol name; 0 for a name outside the table.
char32_t codepoint(const QString &symbol);
// Every symbol name in the table.
QStringList symbols();

// What to draw for the symbol: the icon glyph, or its fallback character.
QString text(const QString &symbol);
// The icon font at this size, or the application font without the icon font.
QFont font(qreal pointSize);

// A label showing the symbol at this size, in `color` when valid. Screen readers
// hear `meaning` when given; otherwise the glyph is decorative and hidden from them.
void apply(QLabel *label, const QString &symbol, qreal pointSize, const QColor &color = QColor(),
           const QString &meaning = QString());
// The same in a tone of the palette around the label, followed as it changes.
void apply(QLabel *label, const QString &symbol, qreal pointSize, Style::Tone tone,
           const QString &meaning = QString());
// The symbol drawn into an icon (for buttons and actions); `color` invalid means the palette's text.
QIcon icon(const QString &symbol, const QColor &color = QColor(), int pixelSize = 32);

} // namespace Icons
