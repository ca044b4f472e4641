#include "ui/components/Style.h"

#include "ui/components/PaletteFollow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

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
    // As faint as reads at 4.5:1 on the window and on the cards it holds.
    const QColor grounds[] = {palette.color(QPalette::Window), secondaryBackground(widget)};
    for (qreal alpha = 0.55; alpha < 1.0; alpha += 0.05) {
        text.setAlphaF(float(alpha));
        bool reads = true;
        for (const QColor &ground : grounds)
            reads = reads && contrast(composite(text, ground), ground) >= 4.5;
        if (reads)
            return text;
    }
    text.setAlphaF(1);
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

namespace {

void paintText(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace

void setForeground(QWidget *widget, const QColor &color)
{
    PaletteFollow::follow(widget, PaletteFollow::Aspect::text, {});
    paintText(widget, color);
}

void setForeground(QWidget *widget, Tone tone)
{
    PaletteFollow::follow(widget, PaletteFollow::Aspect::text,
                          [tone = std::move(tone)](QWidget *label, const QWidget *surroundings) {
                              paintText(label, tone(surroundings));
                          });
}

namespace {

qreal luminance(const QColor &color)
{
    const auto channel = [](qreal c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// White text on it reaches 4.5:1, so a filled button's title reads.
QColor filled(const QColor &tint)
{
    return readableOn(tint, Qt::white);
}

// Paints a button's panel in one exact colour and its title in white, in the
// platform button's own shape and size: styles shade a palette's button colour
// on their own (lighter, greyer), which would cost the title its contrast.
class FilledPainter : public QObject {
public:
    FilledPainter(QAbstractButton *button, const QColor &fill)
        : QObject(button)
        , m_fill(fill)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *button = static_cast<QAbstractButton *>(watched);
        if (event->type() != QEvent::Paint || !button->isEnabled())
            return false;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        if (button->isDown())
            option.state |= QStyle::State_Sunken;
        if (button->isChecked())
            option.state |= QStyle::State_On;
        option.palette.setColor(QPalette::ButtonText, Qt::white);

        QStylePainter painter(button);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_fill;
        if (button->isDown())
            fill = fill.darker(115);
        else if (option.state & QStyle::State_MouseOver)
            fill = fill.lighter(110);
        // The rounded panel the desktop's default style draws, a pixel in from the top.
        const QRectF panel = QRectF(button->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(fill.darker(125), 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(panel, 2.5, 2.5);
        painter.drawControl(QStyle::CE_PushButtonLabel, option);
        return true;
    }

private:
    QColor m_fill;
};

void applyFilled(QAbstractButton *button, const QColor &fill)
{
    for (QObject *child : button->children()) {
        if (auto *earlier = dynamic_cast<FilledPainter *>(child)) {
            button->removeEventFilter(earlier);
            delete earlier;
        }
    }
    button->installEventFilter(new FilledPainter(button, fill));
    button->setCursor(Qt::PointingHandCursor);
    button->update();
}

} // namespace

qreal contrast(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a.toRgb());
    const qreal lb = luminance(b.toRgb());
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor composite(const QColor &over, const QColor &under)
{
    const QColor top = over.toRgb();
    const QColor bottom = under.toRgb();
    const qreal a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

QColor readableOn(const QColor &tint, const QColor &background, qreal ratio)
{
    QColor color = tint.toRgb();
    color.setAlphaF(1);
    if (contrast(color, background) >= ratio)
        return color;
    // Mix towards black on a light background, towards white on a dark one, in small steps.
    const QColor end = luminance(background.toRgb()) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    for (int step = 1; step <= 20; ++step) {
        QColor mixed = end;
        mixed.setAlphaF(step / 20.0f);
        const QColor candidate = composite(mixed, color);
        if (contrast(candidate, background) >= ratio)
            return candidate;
    }
    return end;
}

QColor pillText(const QColor &tint, const QColor &background)
{
    return readableOn(tint, composite(withAlpha(tint, 0.15), background));
}

QColor selectionFill(const QWidget *widget)
{
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    return readableOn(palette.color(QPalette::Highlight), palette.color(QPalette::HighlightedText));
}

namespace {

// `tint`, or the nearest shade of it that reads on every surface text of the
// window sits on: the window itself, its cards and its buttons.
QColor readableOnSurfaces(const QColor &tint, const QWidget *widget, qreal ratio = 4.5)
{
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    // Styles shade a button's face up to some 40 % lighter than the palette's button colour.
    const QList<QColor> surfaces{palette.color(QPalette::Window), palette.color(QPalette::Button),
                                 palette.color(QPalette::Button).lighter(140), secondaryBackground(widget)};
    // The surface nearest the tint is the hardest: what reads there reads on the others.
    QColor hardest = surfaces.first();
    for (const QColor &surface : surfaces) {
        if (contrast(tint, surface) < contrast(tint, hardest))
            hardest = surface;
    }
    return readableOn(tint, hardest, ratio);
}

} // namespace

QColor linkText(const QWidget *widget)
{
    return readableOnSurfaces(blue(), widget);
}

QColor destructiveText(const QWidget *widget)
{
    return readableOnSurfaces(red(), widget);
}

QColor successText(const QWidget *widget)
{
    return readableOnSurfaces(green(), widget);
}

QColor warningText(const QWidget *widget)
{
    return readableOnSurfaces(orange(), widget);
}

void makeFilled(QAbstractButton *button, const QColor &tint)
{
    applyFilled(button, filled(tint));
}

void makeProminent(QAbstractButton *button)
{
    makeFilled(button, blue());
}

void makeDestructive(QAbstractButton *button)
{
    makeFilled(button, red());
}

QColor focusRingColor(const QWidget *widget)
{
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    // Against the window's own surfaces: a control styled with a fill of its
    // own carries that fill in its palette, and the ring stands around it.
    const QWidget *window = widget ? widget->window() : nullptr;
    // In whole steps of 8 bits, as it is drawn.
    return QColor(readableOnSurfaces(palette.color(QPalette::Highlight), window, 3.0).rgb());
}

void paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius, const QWidget *widget)
{
    const QPalette window = widget ? widget->window()->palette() : QApplication::palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(focusRingColor(widget), 2));
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), std::max<qreal>(0, radius - 1), std::max<qreal>(0, radius - 1));
    // A line inside it keeps the ring apart from a control filled with the
    // accent (the selected row, a chosen segment, a prominent button): the
    // window's colour, or where that comes near the accent's fill (a dark
    // window), black or white, whichever stands further from it.
    const QColor accent = selectionFill(widget ? widget->window() : nullptr);
    QColor gap = window.color(QPalette::Window);
    if (contrast(gap, accent) < 3.0)
        gap = contrast(Qt::black, accent) >= contrast(Qt::white, accent) ? Qt::black : Qt::white;
    painter.setPen(QPen(gap, 1));
    painter.drawRoundedRect(rect.adjusted(2.5, 2.5, -2.5, -2.5), std::max<qreal>(0, radius - 2.5),
                            std::max<qreal>(0, radius - 2.5));
    painter.restore();
}

} // namespace Style
