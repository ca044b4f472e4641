#pragma once

#include "core/models/EventType.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <array>

class Tween;

// The bar that shows, to scale, what one booking blocks: buffer, meeting, buffer.
class BufferPreview : public QWidget {
    Q_OBJECT
public:
    explicit BufferPreview(QWidget *parent = nullptr);

    enum class Kind { before, meeting, after };
    struct Segment {
        Kind kind = Kind::meeting;
        qreal width = 0;     // by share of the whole bar
        qreal drawn = 0;     // what is painted: the share less the gap, never under 4
        QString label;       // empty when the segment is too narrow for one
        bool operator==(const Segment &) const = default;
    };
    static constexpr int barHeight = 22;
    static constexpr qreal gap = 2;

    // The segments of a bar `width` wide, left to right; hidden buffers are left out.
    static QList<Segment> segments(qint64 before, qint64 minutes, qint64 after, qreal width);
    static QString accessibleText(qint64 before, qint64 minutes, qint64 after);
    // A segment's label on the opaque `fill`: readable at 4.5:1.
    static QColor labelColor(const QColor &fill);

    void setType(const EventType &type);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // A bar as painted: the segments by kind (an absent one has width 0) and the meeting colour.
    struct Shown {
        std::array<Segment, 3> parts{};
        QColor color;
    };
    Shown target(qreal width) const;
    // Partway from what was shown when the last change came to the type's bar.
    Shown shown(qreal width) const;

    EventType m_type;
    Shown m_from;
    Tween *m_ease;  // 0 at the last change, 1 at the type's bar
};
