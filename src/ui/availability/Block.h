#pragma once

#include "core/logic/AvailabilityMath.h"
#include "core/models/TimeRange.h"

#include <QColor>
#include <QPair>
#include <QPointF>
#include <QRect>
#include <QWidget>

#include <optional>

class Tween;

// One working-hours range or focus block in a day column. A drag shows a
// preview and reports the new range only on release, and only when it moved.
// The block never edits settings: its column turns reports into edits.
class Block : public QWidget {
    Q_OBJECT
public:
    explicit Block(QWidget *parent = nullptr);

    static constexpr int handleHeight = 10;
    static constexpr int minimumHeight = 10;
    static constexpr int sidePadding = 3;

    void setRange(const TimeRange &range);
    void setColor(const QColor &color);
    void setLabel(const QString &label);
    void setEditable(bool editable);
    void setStriped(bool striped);

    TimeRange range() const { return m_range; }
    QString label() const { return m_label; }
    bool isEditable() const { return m_editable; }
    bool isStriped() const { return m_striped; }
    std::optional<TimeRange> preview() const { return m_preview; }
    bool isHovered() const { return m_hover; }
    // The range drawn: the preview during a drag, else the committed range.
    TimeRange shown() const { return m_preview.value_or(m_range); }
    bool showsLabel() const;
    // Where the label starts below the block's top edge; a label that no longer
    // fits inside the block is not drawn.
    void setLabelTop(int top);
    // A part of the block left unfilled, so that a label lying under it keeps its contrast.
    void setUncovered(const QRect &area);
    // The part of the block the label covers; empty when none is drawn.
    QRect labelRect() const;
    // The label's colour and the colour right behind it, as drawn.
    QColor labelColor() const;
    QColor labelBackground() const;
    int borderWidth() const;
    // The keyboard focus ring's colour: at least 3:1 against the fill.
    QColor ringColor() const;
    // The resize strip of an edge, in the block's coordinates.
    QRect handle(AvailabilityMath::Edge edge) const;

    // Follows the column's width and the range shown.
    void place();

    // The accessibility actions, also on Delete, Shift+Down and Shift+Up;
    // none of them changes a block that is not editable.
    void requestDelete();
    void extend();
    void shorten();

Q_SIGNALS:
    void changed(const TimeRange &range);
    void deleteRequested();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Drag { none, move, start, end };

    void updateRingColor();
    void setPreview(const std::optional<TimeRange> &preview);
    // A preview's step eases; other changes land at once unless a move is under way.
    void placeShown(bool eased);
    void commitPreview();
    void updateCursor(const QPointF &pos);
    // Where the label goes and the text drawn there.
    QPair<QRect, QString> labelLayout() const;

    TimeRange m_range;
    QColor m_color;
    QString m_label;
    bool m_editable = true;
    bool m_striped = false;
    int m_labelTop = -1;
    QRect m_uncovered;
    std::optional<TimeRange> m_preview;
    Tween *m_geometry;
    bool m_hover = false;

    Drag m_pressed = Drag::none;
    bool m_dragging = false;
    // In the column's coordinates, so moving the block does not move the origin.
    QPointF m_pressAt;
};
