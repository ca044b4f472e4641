#include "ui/components/Style.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace Style {

namespace {

// Sizes follow a 13-point body text; scale them to the desktop's own body size.
QFont scaled(qreal points, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    const qreal base = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    font.setPointSizeF(base * points / 13.0);
    font.setWeight(weight);
    return font;
}

bool darkPalette(const QWidget *widget)
{
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

} // namespace

QFont body() { return scaled(13); }
QFont headline() { return scaled(13, QFont::DemiBold); }
QFont callout() { return scaled(12); }
namespace {

// Asking the font database means a fontconfig match each time, and every row
// with a caption asks; the desktop's answer holds for the session.
qreal smallestReadablePoints()
{
    static const qreal points = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont).pointSizeF();
    return points;
}

// Captions never go below what the desktop calls its smallest readable size.
QFont readable(QFont font)
{
    // Capped at body size: a desktop whose floor is its body size gets captions as large as body text, never larger.
    const qreal floor = std::min(smallestReadablePoints(), body().pointSizeF());
    if (floor > 0 && font.pointSizeF() < floor)
        font.setPointSizeF(floor);
    return font;
}

} // namespace

QFont caption() { return readable(scaled(10)); }
QFont caption2() { return readable(scaled(10)); }
QFont title() { return scaled(22); }
QFont title2() { return scaled(17); }
QFont title3() { return scaled(15); }
QFont largeTitle() { return scaled(26); }

QFont weighted(QFont font, QFont::Weight weight)
{
    font.setWeight(weight);
    return font;
}

QColor orange() { return QColor(0xFF, 0x95, 0x00); }
QColor green() { return QColor(0x34, 0xC7, 0x59); }
QColor red() { return QColor(0xFF, 0x3B, 0x30); }
QColor blue() { return QColor(0x00, 0x7A, 0xFF); }
QColor purple() { return QColor(0xAF, 0x52, 0xDE); }
QColor pink() { return QColor(0xFF, 0x2D, 0x55); }
QColor gray() { return QColor(0x8E, 0x8E, 0x93); }

QColor secondaryText(const QWidget *widget)
{
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    QColor text = palette.color(QPalette::WindowText);
    text.setAlphaF(0.55);
    return text;
}

QColor quaternaryFill(const QWidget *widget)
{
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    QColor text = palette.color(QPalette::WindowText);
    text.setAlphaF(darkPalette(widget) ? 0.16 : 0.10);
    return text;
}

QColor secondaryBackground(const QWidget *widget)
{
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    const QColor window = palette.color(QPalette::Window);
    return darkPalette(widget) ? window.lighter(125) : window.darker(106);
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

void setForeground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace Style
