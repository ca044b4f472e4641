/*
 * Paints a bar, scaled to its width, of buffer-before, meeting and buffer-after segments for one
 * event type. setType saves the bar painted at that moment in m_from and drives m_ease from 0 to
 * 1. shown() blends m_from toward target() by that fraction, and paintEvent draws the blend.
 * segments() turns minutes into widths proportional to the widget's width.
 */
#include "ui/eventtypes/BufferPreview.h"

#include "ui/components/HexColor.h"
#include "ui/components/Style.h"
#include "ui/components/Tween.h"

#include <QPainter>
#include <QPainterPath>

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
    // An invalid start colour has nothing to blend from, so the end colour is used as is. Alpha is
    // not blended.
    if (!a.isValid())
        return b;
    return QColor::fromRgbF(float(mix(a.redF(), b.redF(), t)), float(mix(a.greenF(), b.greenF(), t)),
                            float(mix(a.blueF(), b.blueF(), t)));
}

} // namespace

BufferPreview::BufferPreview(QWidget *parent)
    : QWidget(parent)
    , m_ease(new Tween(this, 1.0, [this](const QVariant &) { update(); }))
{
    setObjectName(QStringLiteral("bufferPreview"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setType(m_type);
}

QList<BufferPreview::Segment> BufferPreview::segments(qint64 before, qint64 minutes, qint64 after, qreal width)
{
    // The total is at least 1, so a type with all zeros does not divide by zero. For example, 10,
    // 30 and 0 minutes over 300 pixels give widths 75 and 225, drawn 73 and 223, both labelled.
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
    // A buffer of zero minutes gives no segment. The meeting always gets one, even at zero
    // minutes.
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
    // The colour stays invalid until the first setType, so the constructor's call counts as first
    // and shows its bar without easing.
    const bool first = !m_from.color.isValid();
    // Only fields the bar shows can restart the ease. Other edits leave a running ease alone.
    if (!first && type.bufferBefore == m_type.bufferBefore && type.minutes == m_type.minutes
        && type.bufferAfter == m_type.bufferAfter && type.colorHex == m_type.colorHex)
        return;
    const Shown was = first ? Shown{} : shown(width());
    m_type = type;
    setAccessibleName(accessibleText(type.bufferBefore, type.minutes, type.bufferAfter));
    // Each change eases on from what is drawn at this moment.
    m_from = first ? target(width()) : was;
    // Dropping to 0 before easing to 1 restarts the blend from the new m_from, even in the middle
    // of a previous ease.
    m_ease->jump(0.0);
    if (first)
        m_ease->jump(1.0);
    else
        m_ease->setTarget(1.0);
}

BufferPreview::Shown BufferPreview::target(qreal width) const
{
    Shown s;
    // Every kind gets a slot, with width 0 when absent. A segment that appears or disappears then
    // blends from or to nothing.
    for (size_t i = 0; i < s.parts.size(); ++i)
        s.parts[i].kind = Kind(i);
    for (const Segment &seg : segments(m_type.bufferBefore, m_type.minutes, m_type.bufferAfter, width))
        s.parts[size_t(seg.kind)] = seg;
    s.color = HexColor::fromHex(m_type.colorHex);
    return s;
}

BufferPreview::Shown BufferPreview::shown(qreal width) const
{
    const Shown to = target(width);
    const qreal t = m_ease->value().toReal();
    // Once the ease has settled, the exact target, labels included, is returned.
    if (t >= 1.0)
        return to;
    Shown s = to;
    for (size_t i = 0; i < s.parts.size(); ++i) {
        s.parts[i].width = mix(m_from.parts[i].width, to.parts[i].width, t);
        s.parts[i].drawn = mix(m_from.parts[i].drawn, to.parts[i].drawn, t);
        // Labels cannot blend. The old ones show for the first half of the ease and the new ones
        // from the midpoint on.
        if (t < 0.5)
            s.parts[i].label = m_from.parts[i].label;
    }
    s.color = mix(m_from.color, to.color, t);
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

QColor BufferPreview::labelColor(const QColor &fill)
{
    // White where it reads; on a light fill (yellow, the grey of a buffer), a deep shade of the fill.
    if (Style::contrast(Qt::white, fill) >= 4.5)
        return Qt::white;
    return Style::readableOn(fill, fill);
}

void BufferPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(Style::weighted(Style::caption2(), QFont::Bold));
    const QColor gray = Style::withAlpha(Style::gray(), 0.35);
    // The bar lies on its card; the buffers' grey is seen over it.
    const QColor bufferFill = Style::composite(gray, Style::secondaryBackground(this));
    const Shown s = shown(width());
    qreal x = 0;
    for (const Segment &seg : s.parts) {
        // A segment coming or going eases from or to nothing.
        if (seg.drawn < 0.5)
            continue;
        const QRectF box(x, 0, seg.drawn, barHeight);
        QPainterPath path;
        path.addRoundedRect(box, 5, 5);
        p.fillPath(path, seg.kind == Kind::meeting ? s.color : gray);
        if (!seg.label.isEmpty()) {
            // The label is checked against the opaque colour actually seen. For a buffer that is
            // the grey laid over the card, not the translucent grey.
            p.setPen(labelColor(seg.kind == Kind::meeting ? s.color : bufferFill));
            p.drawText(box, Qt::AlignCenter, seg.label);
        }
        // Each next segment starts after the drawn width plus the gap.
        x += seg.drawn + gap;
    }
}
