#pragma once

#include "support/DarkPalette.h"
#include "ui/components/Style.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QTest>
#include <QWidget>

// Contrast read from rendered pixels, as a person sees it.
namespace PixelContrast {

// A bool column "dark" with the rows "light" and "dark": one run per palette.
inline void palettes()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The same, each palette once with a bool column `flag` false and once true
// (its row then named after it).
inline void palettesAnd(const char *flag)
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>(flag);
    for (const bool dark : {false, true}) {
        QTest::addRow("%s", dark ? "dark" : "light") << dark << false;
        QTest::addRow("%s, %s", dark ? "dark" : "light", flag) << dark << true;
    }
}

// While it lives: the dark palette when asked, and text made from here on
// drawn twice as large, so the core of its strokes carries the colour it was
// given (small smoothed text never quite reaches it). The application's
// palette and font again after.
class Measuring {
public:
    explicit Measuring(bool dark)
        : m_palette(QApplication::palette())
        , m_font(QApplication::font())
    {
        if (dark)
            QApplication::setPalette(darkPalette());
        QFont large = m_font;
        large.setPointSizeF(m_font.pointSizeF() * 2);
        QApplication::setFont(large);
    }
    ~Measuring()
    {
        QApplication::setFont(m_font);
        QApplication::setPalette(m_palette);
    }
    Measuring(const Measuring &) = delete;
    Measuring &operator=(const Measuring &) = delete;

private:
    QPalette m_palette;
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

// How well a focus mark shows around `control` (in the images' coordinates),
// from pictures of its window before and after focus came to it. On each of
// the control's four sides, near the edge, the mark (what changed) must
// stand out from what was there and apart from the control's own face just
// inside that edge (a ring of a filled control's colour only makes it look
// larger).
// The weakest side's ratio.
inline qreal focusMark(const QImage &before, const QImage &after, const QRect &control)
{
    const int reach = 4;
    const int middleX = control.center().x();
    const int middleY = control.center().y();
    struct Side {
        QRect strip;
        QPoint face;
    };
    const QList<Side> sides{
        {QRect(control.left() - reach, control.top() + control.height() / 4, reach + 2, control.height() / 2),
         QPoint(control.left() + 2, middleY)},
        {QRect(control.right() - 1, control.top() + control.height() / 4, reach + 2, control.height() / 2),
         QPoint(control.right() - 2, middleY)},
        {QRect(control.left() + control.width() / 4, control.top() - reach, control.width() / 2, reach + 2),
         QPoint(middleX, control.top() + 2)},
        {QRect(control.left() + control.width() / 4, control.bottom() - 1, control.width() / 2, reach + 2),
         QPoint(middleX, control.bottom() - 2)}};
    qreal weakest = 21;
    for (const Side &side : sides) {
        const QColor face = before.pixelColor(side.face);
        qreal changed = 1;
        qreal apart = 1;
        const QRect inside = side.strip.intersected(after.rect()).intersected(before.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor now = after.pixelColor(x, y);
                const QColor was = before.pixelColor(x, y);
                if (now == was)
                    continue;
                changed = std::max(changed, Style::contrast(now, was));
                apart = std::max(apart, Style::contrast(now, face));
            }
        }
        weakest = std::min({weakest, changed, apart});
    }
    return weakest;
}

} // namespace PixelContrast
