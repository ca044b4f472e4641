/*
 * Declares a widget that paints a dot in an event type's colour. The diameter is fixed at
 * construction, and only the colour can change later.
 */
#pragma once

#include <QColor>
#include <QWidget>

// The small coloured dot of an event type.
class TypeDot : public QWidget {
    Q_OBJECT
public:
    explicit TypeDot(const QColor &color, qreal size = 9, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal diameter() const { return m_size; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    qreal m_size;
};
