#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// The panel style of cards: 16 points of padding on a rounded, slightly offset background.
// With a heading, the card stacks its headline above what its user adds to `body()`.
class Card : public QWidget {
    Q_OBJECT
public:
    explicit Card(QWidget *parent = nullptr);
    Card(const QString &heading, QWidget *parent = nullptr);

    static constexpr int padding = 16;
    static constexpr qreal radius = 14;
    static constexpr int spacing = 10;

    // Null for a card without a heading (its user lays it out).
    QVBoxLayout *body() const { return m_body; }
    QLabel *heading() const { return m_heading; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_body = nullptr;
    QLabel *m_heading = nullptr;
};
