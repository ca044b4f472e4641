#pragma once

#include <QAbstractButton>
#include <QColor>

class Tween;

// A round colour button; the ring marks the chosen one. A swatch that is one
// of a set of choices reads to screen readers as a radio button, checked
// while its ring shows; every swatch's action clicks it.
class ColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    ColorSwatch(const QColor &color, int diameter, QWidget *parent = nullptr);

    bool isChoice() const { return m_choice; }
    void setChoice(bool choice) { m_choice = choice; }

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
    bool m_choice = false;
    bool m_ring = false;
    Tween *m_ringOpacity;
    Tween *m_fill;
};
