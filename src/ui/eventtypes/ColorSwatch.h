#pragma once

#include <QAbstractButton>
#include <QColor>

class Tween;

// A round colour button; the ring marks the chosen one.
class ColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    ColorSwatch(const QColor &color, int diameter, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    // A new colour eases in from the one drawn.
    void setColor(const QColor &color);
    bool ringShown() const { return m_ring; }
    void setRingShown(bool shown);
    // The ring's opacity as drawn now; it eases to its end when the choice changes.
    qreal ringOpacity() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    int m_diameter;
    bool m_ring = false;
    Tween *m_ringOpacity;
    Tween *m_fill;
};
