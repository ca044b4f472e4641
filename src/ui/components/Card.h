#pragma once

#include <QWidget>

// The panel style of cards: 16 points of padding on a rounded, slightly offset background.
class Card : public QWidget {
    Q_OBJECT
public:
    explicit Card(QWidget *parent = nullptr);

    static constexpr int padding = 16;
    static constexpr qreal radius = 14;

protected:
    void paintEvent(QPaintEvent *event) override;
};
