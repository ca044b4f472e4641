/*
 * Draws one dot per step and moves the accent between them. setCurrent gives a Tween that starts
 * at 0 a new target, and each Tween change repaints the widget. paintEvent then colours each dot
 * by its distance from the tween's current value. The accessible name changes with the step so
 * screen readers announce it.
 */
#include "ui/onboarding/StepDots.h"

#include "ui/components/Style.h"
#include "ui/components/Tween.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Dot diameter and spacing in pixels, shared by sizeHint and paintEvent. Four dots span 4*7 + 3*6
// = 46 by 7.
constexpr int dot = 7;
constexpr int gap = 6;
} // namespace

StepDots::StepDots(int count, QWidget *parent)
    : QWidget(parent)
    , m_count(count)
    , m_position(new Tween(this, 0.0, [this](const QVariant &) { update(); }))
{
    setObjectName(QStringLiteral("stepDots"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label(0, m_count));
}

void StepDots::setCurrent(int step)
{
    // A repeated step leaves the tween alone, so no animation restarts.
    if (step == m_current)
        return;
    m_current = step;
    setAccessibleName(label(step, m_count));
    m_position->setTarget(qreal(step));
}

qreal StepDots::shownPosition() const
{
    return m_position->value().toReal();
}

QString StepDots::label(int step, int count)
{
    // Steps count from 0 here but are spoken from 1, so step 1 of 4 reads "Step 2 of 4".
    return QStringLiteral("Step %1 of %2").arg(step + 1).arg(count);
}

QSize StepDots::sizeHint() const
{
    return QSize(m_count * dot + (m_count - 1) * gap, dot);
}

void StepDots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal top = (height() - dot) / 2.0;
    // The resting colour is composited over the window colour so it is opaque, and the accent is
    // then blended onto it.
    const QColor rest = Style::composite(Style::withAlpha(Style::secondaryText(this), 0.3), palette().color(QPalette::Window));
    const qreal position = shownPosition();
    for (int i = 0; i < m_count; ++i) {
        // The accent passes from dot to dot as the step changes.
        QColor accent = palette().color(QPalette::Highlight);
        // Alpha falls with distance. At position 1.4, dot 1 gets 0.6, dot 2 gets 0.4 and every
        // other dot gets 0.
        accent.setAlphaF(float(std::max(0.0, 1.0 - std::abs(position - i))));
        painter.setBrush(Style::composite(accent, rest));
        painter.drawEllipse(QRectF(i * (dot + gap), top, dot, dot));
    }
}
