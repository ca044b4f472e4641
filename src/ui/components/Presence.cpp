/*
 * Drives a widget through a Tween from 0, hidden, to 1, shown. Each level goes to `apply`, which
 * sets an opacity effect and, with a height slide, caps the maximum height. Showing makes the
 * widget visible before the tween rises. Hiding tweens down, and the settled handler hides it only
 * if it is still meant to be hidden. `enter` restarts from 0 unless motion is not allowed.
 */
#include "ui/components/Presence.h"

#include "ui/components/Motion.h"
#include "ui/components/Tween.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

#include <cmath>

Presence::Presence(QWidget *widget, Slide slide, bool shown)
    : QObject(widget)
    , m_widget(widget)
    , m_slide(slide)
    , m_shown(shown)
{
    m_widget->setVisible(shown);
    m_tween = new Tween(widget, shown ? 1.0 : 0.0, [this](const QVariant &level) { apply(level.toReal()); });
    connect(m_tween, &Tween::settled, this, [this] {
        // Read when the tween settles: a `setShown(true)` during a fade-out leaves the widget up.
        if (!m_shown)
            m_widget->hide();
    });
}

void Presence::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    // The widget is shown before the tween rises, so the fade-in can be seen.
    if (shown)
        m_widget->show();
    m_tween->setTarget(shown ? 1.0 : 0.0);
}

void Presence::enter()
{
    m_shown = true;
    m_widget->show();
    // Without motion the widget jumps straight to full opacity and natural height.
    if (!Motion::allowed(m_widget)) {
        m_tween->jump(1.0);
        return;
    }
    m_tween->jump(0.0);
    m_tween->setTarget(1.0);
}

void Presence::apply(qreal level)
{
    if (level >= 1.0) {
        // At rest the widget draws directly and takes its natural height.
        m_widget->setGraphicsEffect(nullptr);
        if (m_slide == Slide::height)
            m_widget->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_widget);
        m_widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(level);
    if (m_slide == Slide::height) {
        // The full height comes from height-for-width when the widget has a width, else from the
        // size hint. At level 0.5 with 80 full, the cap is 40.
        const int full = m_widget->hasHeightForWidth() && m_widget->width() > 0
                             ? m_widget->heightForWidth(m_widget->width())
                             : m_widget->sizeHint().height();
        m_widget->setMaximumHeight(int(std::lround(level * full)));
    }
}
