/*
 * Drives one shown value through a QVariantAnimation and hands every value to the apply callback
 * through show(), which also records it as m_value and emits stepped. setTarget starts a move from
 * whatever is shown now. Both jump and the animation's end show the exact target and emit settled.
 * If the motion switch turns off during a move, the move ends through jump.
 */
#include "ui/components/Tween.h"

#include <QVariantAnimation>
#include <QWidget>

Tween::Tween(QWidget *owner, const QVariant &initial, Apply apply, int millis)
    : QObject(owner)
    , m_owner(owner)
    , m_apply(std::move(apply))
    , m_animation(new QVariantAnimation(this))
    , m_target(initial)
{
    m_animation->setDuration(millis);
    m_animation->setEasingCurve(Motion::easing);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // setTarget sets this flag while it reconfigures the animation, so values emitted during
        // that step never reach the screen.
        if (!m_configuring)
            show(value);
    });
    connect(m_animation, &QAbstractAnimation::finished, this, [this] {
        // The last frame is the stored target itself, not the last interpolated step.
        show(m_target);
        Q_EMIT settled();
    });
    // Switched off halfway: the end at once.
    connect(Motion::notifier(), &Motion::Switch::changed, this, [this](bool on) {
        if (!on && isRunning())
            jump(m_target);
    });
    show(initial);
}

bool Tween::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

int Tween::duration() const
{
    return m_animation->duration();
}

void Tween::setTarget(const QVariant &target)
{
    // A repeated target is dropped while the move toward it runs or once it is shown. A stopped
    // move that fell short of it starts again.
    if (target == m_target && (isRunning() || target == m_value))
        return;
    // Values of different variant types cannot be interpolated, so they are shown at once. So is
    // any target when motion is not allowed for the owner.
    if (!Motion::allowed(m_owner) || target.metaType() != m_value.metaType()) {
        jump(target);
        return;
    }
    m_target = target;
    // Setting the ends recomputes the value at the old time; only the start counts.
    m_configuring = true;
    m_animation->stop();
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(target);
    m_configuring = false;
    m_animation->start();
}

void Tween::jump(const QVariant &target)
{
    m_target = target;
    m_animation->stop();
    show(target);
    Q_EMIT settled();
}

void Tween::show(const QVariant &value)
{
    m_value = value;
    m_apply(value);
    Q_EMIT stepped();
}
