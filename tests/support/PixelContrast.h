#pragma once

#include "ui/components/Style.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QWidget>

// Contrast read from rendered pixels, as a person sees it.
namespace PixelContrast {

// While it lives, text made from here on is drawn twice as large, so the
// core of its strokes carries the colour it was given (small smoothed text
// never quite reaches it); the application's font again after.
class SolidText {
public:
    SolidText()
        : m_font(QApplication::font())
    {
        QFont large = m_font;
        large.setPointSizeF(m_font.pointSizeF() * 2);
        QApplication::setFont(large);
    }
    ~SolidText() { QApplication::setFont(m_font); }
    SolidText(const SolidText &) = delete;
    SolidText &operator=(const SolidText &) = delete;

private:
    QFont m_font;
};

inline QImage grab(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The ratio of the pixel inside `area` that stands out most from `background`:
// the core of a text's strokes or of a line.
inline qreal strongest(const QImage &image, const QRect &area, const QColor &background)
{
    qreal best = 1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, Style::contrast(image.pixelColor(x, y), background));
    return best;
}

} // namespace PixelContrast
