#pragma once

#include <QWidget>

class Tween;

// One dot per step, the current one in the accent colour; screen readers hear "Step 2 of 4".
class StepDots : public QWidget {
    Q_OBJECT
public:
    StepDots(int count, QWidget *parent = nullptr);

    void setCurrent(int step);
    int current() const { return m_current; }
    // Where the accent is drawn now: eases from the last step to the current one.
    qreal shownPosition() const;
    static QString label(int step, int count);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count;
    int m_current = 0;
    Tween *m_position;
};
