#pragma once

#include <QWidget>

// One dot per step, the current one in the accent colour; screen readers hear "Step 2 of 4".
class StepDots : public QWidget {
    Q_OBJECT
public:
    StepDots(int count, QWidget *parent = nullptr);

    void setCurrent(int step);
    int current() const { return m_current; }
    static QString label(int step, int count);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count;
    int m_current = 0;
};
