/*
 * Provides a round button whose fill colour and ring opacity each ease through a Tween, plus a
 * custom accessible interface for it. The accessibility factory is installed when the first swatch
 * is built and answers only for ColorSwatch widgets. A swatch marked as a choice reports itself as
 * a radio button, checked while its ring flag is set. setRingShown sends a state-change event so
 * assistive tools hear the new state.
 */
#include "ui/eventtypes/ColorSwatch.h"

#include "ui/components/ClickAccessible.h"
#include "ui/components/Tween.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>

namespace {

constexpr qreal ringShownOpacity = 0.8;

class SwatchAccessible : public ClickAccessible {
public:
    explicit SwatchAccessible(ColorSwatch *swatch) : ClickAccessible(swatch, QAccessible::Button) {}

    QAccessible::Role role() const override
    {
        return swatch()->isChoice() ? QAccessible::RadioButton : QAccessible::Button;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = ClickAccessible::state();
        if (swatch()->isChoice()) {
            s.checkable = true;
            // Checked follows the ring flag, not the eased opacity, so it changes at once.
            s.checked = swatch()->ringShown();
        }
        return s;
    }

private:
    ColorSwatch *swatch() const { return static_cast<ColorSwatch *>(widget()); }
};

QAccessibleInterface *swatchFactory(const QString &className, QObject *object)
{
    // Qt offers every object to the factory. Returning null leaves other classes to other
    // factories and Qt's defaults.
    if (className == QLatin1String("ColorSwatch") && object && object->isWidgetType())
        return new SwatchAccessible(static_cast<ColorSwatch *>(object));
    return nullptr;
}

} // namespace

ColorSwatch::ColorSwatch(const QColor &color, int diameter, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_diameter(diameter)
    , m_ringOpacity(new Tween(this, 0.0, [this](const QVariant &) { update(); }))
    , m_fill(new Tween(this, color, [this](const QVariant &) { update(); }))
{
    // A function-local static runs the installation once per process, however many swatches are
    // built.
    static const bool installed = [] {
        QAccessible::installFactory(swatchFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The size is fixed at the hint. For example, a 22-pixel diameter gives 26 by 26.
    setFixedSize(sizeHint());
}

void ColorSwatch::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_fill->setTarget(color);
}

void ColorSwatch::setRingShown(bool shown)
{
    if (shown == m_ring)
        return;
    m_ring = shown;
    m_ringOpacity->setTarget(shown ? ringShownOpacity : 0.0);
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

qreal ColorSwatch::ringOpacity() const
{
    return m_ringOpacity->value().toReal();
}

QSize ColorSwatch::sizeHint() const
{
    return {m_diameter + 4, m_diameter + 4};
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle((width() - m_diameter) / 2.0, (height() - m_diameter) / 2.0, m_diameter, m_diameter);
    p.setPen(Qt::NoPen);
    p.setBrush(m_fill->value().value<QColor>());
    p.drawEllipse(circle);
    // Focus shows a ring of at least 0.4 even on a swatch that is not chosen. A chosen one keeps
    // its 0.8.
    const qreal opacity = hasFocus() ? std::max(ringOpacity(), 0.4) : ringOpacity();
    if (opacity > 0.0) {
        QColor ring = palette().color(QPalette::WindowText);
        ring.setAlphaF(float(opacity));
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        // Insetting by 1 with a 2-pixel pen puts the ring's outer edge on the edge of the filled
        // circle.
        p.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
}
