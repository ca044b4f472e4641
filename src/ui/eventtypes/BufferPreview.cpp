#include "ui/eventtypes/BufferPreview.h"

#include "ui/components/Style.h"
#include "ui/components/ViewColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace {

QString bufferLabel()
{
    return QStringLiteral("Buffer");
}

qreal mix(qreal a, qreal b, qreal t)
{
    return a + (b - a) * t;
}

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    if (!a.isValid())
        return b;
    return QColor::fromRgbF(float(mix(a.redF(), b.redF(), t)), float(mix(a.greenF(), b.greenF(), t)),
                            float(mix(a.blueF(), b.blueF(), t)));
}

} // namespace

BufferPreview::BufferPreview(QWidget *parent)
    : QWidget(parent)
    , m_ease(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("bufferPreview"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_ease->setStartValue(0.0);
    m_ease->setEndValue(1.0);
    m_ease->setDuration(350);
    m_ease->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_ease, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    setType(m_type);
}

QList<BufferPreview::Segment> BufferPreview::segments(qint64 before, qint64 minutes, qint64 after, qreal width)
{
    const qreal total = qreal(std::max<qint64>(before + minutes + after, 1));
    QList<Segment> result;
    auto add = [&](Kind kind, qint64 share, const QString &label) {
        Segment s;
        s.kind = kind;
        s.width = width * qreal(share) / total;
        s.drawn = std::max(s.width - gap, 4.0);
        if (s.width > 50)
            s.label = label;
        result.append(s);
    };
    if (before >= 1)
        add(Kind::before, before, bufferLabel());
    add(Kind::meeting, minutes, QString::number(minutes) + QLatin1Char('m'));
    if (after >= 1)
        add(Kind::after, after, bufferLabel());
    return result;
}

QString BufferPreview::accessibleText(qint64 before, qint64 minutes, qint64 after)
{
    return QStringLiteral("Blocks %1 minutes before, %2 minute meeting, %3 minutes after").arg(before).arg(minutes).arg(after);
}

void BufferPreview::setType(const EventType &type)
{
    const bool first = !m_to.color.isValid();
    if (!first && type.bufferBefore == m_type.bufferBefore && type.minutes == m_type.minutes
        && type.bufferAfter == m_type.bufferAfter && type.colorHex == m_type.colorHex)
        return;
    m_type = type;
    setAccessibleName(accessibleText(type.bufferBefore, type.minutes, type.bufferAfter));
    const Shape target = shapeOf(type);
    if (first || !isVisible()) {
        m_ease->stop();
        m_from = target;
        m_to = target;
        update();
        return;
    }
    m_from = shown();
    m_to = target;
    m_ease->stop();
    m_ease->start();
}

BufferPreview::Shape BufferPreview::shapeOf(const EventType &type) const
{
    // Fractions of the width, so a resize needs no new animation.
    Shape s;
    for (const Segment &seg : segments(type.bufferBefore, type.minutes, type.bufferAfter, 1.0)) {
        switch (seg.kind) {
        case Kind::before:
            s.before = seg.width;
            break;
        case Kind::meeting:
            s.meeting = seg.width;
            break;
        case Kind::after:
            s.after = seg.width;
            break;
        }
    }
    s.color = viewColor(type.colorHex);
    return s;
}

BufferPreview::Shape BufferPreview::shown() const
{
    const qreal t = m_ease->state() == QAbstractAnimation::Running ? m_ease->currentValue().toReal() : 1.0;
    Shape s;
    s.before = mix(m_from.before, m_to.before, t);
    s.meeting = mix(m_from.meeting, m_to.meeting, t);
    s.after = mix(m_from.after, m_to.after, t);
    s.color = mix(m_from.color, m_to.color, t);
    return s;
}

QSize BufferPreview::sizeHint() const
{
    return {300, barHeight};
}

QSize BufferPreview::minimumSizeHint() const
{
    return {60, barHeight};
}

void BufferPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Shape s = shown();
    const qreal w = width();
    const QColor gray = Style::withAlpha(Style::gray(), 0.35);
    QFont font = Style::weighted(Style::caption2(), QFont::Bold);
    p.setFont(font);

    struct Part {
        qreal width;
        QColor color;
        QString label;
    };
    const QString meetingLabel = QString::number(m_type.minutes) + QLatin1Char('m');
    const QList<Part> parts{{s.before * w, gray, bufferLabel()},
                            {s.meeting * w, s.color, meetingLabel},
                            {s.after * w, gray, bufferLabel()}};
    qreal x = 0;
    for (const Part &part : parts) {
        // A part that is leaving fades out through the last points of its width.
        if (part.width < 0.5)
            continue;
        const qreal drawn = std::max(part.width - gap, std::min(4.0, part.width * 4));
        QPainterPath path;
        path.addRoundedRect(QRectF(x, 0, drawn, barHeight), 5, 5);
        p.fillPath(path, part.color);
        if (part.width > 50) {
            p.setPen(Qt::white);
            p.drawText(QRectF(x, 0, drawn, barHeight), Qt::AlignCenter, part.label);
        }
        x += std::max(part.width, drawn + gap);
    }
}
