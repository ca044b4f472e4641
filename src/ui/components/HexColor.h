#pragma once

#include <QColor>
#include <QString>

// Event-type colours travel as "#RRGGBB" texts. Both directions are total and
// fall back to the same blue.
namespace HexColor {

inline constexpr const char *fallback = "#0A84FF";

// Number signs are trimmed at both ends; the rest is read as one base-16
// number (an optional sign, then digits) whose low 24 bits are red, green and
// blue. Empty or unreadable text gives the fallback blue.
QColor fromHex(const QString &hex);

// "#RRGGBB" in upper case from the colour's sRGB components; the fallback
// text when the colour has none (an invalid colour).
QString toHex(const QColor &color);

} // namespace HexColor
