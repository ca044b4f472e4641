/*
 * Puts a sibling widget over the target at its geometry, paints it in the window colour with an
 * alpha that falls as the fade goes on, then deletes it. fadeIn removes any visible cover of the
 * same target, makes a new one only when the target has a parent and motion is allowed, and sets
 * its tween toward 1. The tween only asks for repaints and deletes the cover once settled; level()
 * reads the time passed from the motion clock. An event filter on the target keeps the cover over
 * it and removes it when the target hides or is destroyed.
 */
#include "ui/components/FadeCover.h"

#include "ui/components/Motion.h"
#include "ui/components/Tween.h"

#include <QEasingCurve>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

FadeCover::FadeCover(QWidget *target)
    : QWidget(target->parentWidget())
    , m_target(target)
    , m_tween(new Tween(this, 0.0, [this](const QVariant &) { update(); }))
    , m_started(Motion::clockMillis())
{
    setObjectName(QStringLiteral("fadeCover"));
    // Clicks, the wheel and the keyboard reach the page through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    target->installEventFilter(this);
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
    connect(m_tween, &Tween::settled, this, &QObject::deleteLater);
    follow();
    show();
}

void FadeCover::fadeIn(QWidget *target)
{
    if (FadeCover *old = over(target)) {
        // Gone at once, not when the event loop comes round: nothing paints it again.
        old->m_target->removeEventFilter(old);
        old->hide();
        old->deleteLater();
    }
    if (!target->parentWidget() || !Motion::allowed(target))
        return;
    auto *cover = new FadeCover(target);
    cover->m_tween->setTarget(1.0);
}

FadeCover *FadeCover::over(const QWidget *target)
{
    if (!target || !target->parentWidget())
        return nullptr;
    const auto covers = target->parentWidget()->findChildren<FadeCover *>(QString(), Qt::FindDirectChildrenOnly);
    for (FadeCover *cover : covers) {
        if (cover->m_target == target && !cover->isHidden())
            return cover;
    }
    return nullptr;
}

qreal FadeCover::level() const
{
    // With 100 ms gone of a 250 ms duration, progress is 0.4 before easing; the clamp keeps a late
    // frame at 1.
    const qreal progress = std::clamp(qreal(Motion::clockMillis() - m_started) / m_tween->duration(), 0.0, 1.0);
    return QEasingCurve(Motion::easing).valueForProgress(progress);
}

void FadeCover::paintEvent(QPaintEvent *event)
{
    // The window's own background, as the parent shows it where the target does not paint.
    QColor colour = palette().color(QPalette::Window);
    // Opaque at level 0, clear at level 1.
    colour.setAlphaF(float(1.0 - level()));
    QPainter(this).fillRect(event->rect(), colour);
}

bool FadeCover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            follow();
            break;
        case QEvent::Hide:
            // The page left before its fade ended.
            hide();
            deleteLater();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FadeCover::follow()
{
    setGeometry(m_target->geometry());
    // Raised again each time, so the cover stays above the target among its siblings.
    raise();
}
