#include "ui/onboarding/StepDots.h"

#include "ui/components/Style.h"

#include <QPainter>

namespace {
constexpr int dot = 7;
constexpr int gap = 6;
} // namespace

StepDots::StepDots(int count, QWidget *parent)
    : QWidget(parent)
    , m_count(count)
{
    setObjectName(QStringLiteral("stepDots"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label(0, m_count));
}

void StepDots::setCurrent(int step)
{
    if (step == m_current)
        return;
    m_current = step;
    setAccessibleName(label(step, m_count));
    update();
}

QString StepDots::label(int step, int count)
{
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
    for (int i = 0; i < m_count; ++i) {
        painter.setBrush(i == m_current ? palette().color(QPalette::Highlight)
                                        : Style::withAlpha(Style::secondaryText(this), 0.3));
        painter.drawEllipse(QRectF(i * (dot + gap), top, dot, dot));
    }
}
