#pragma once

#include <QSpinBox>

// A number box that keeps to its step by every way in: the arrows and keys
// step by it, a typed value goes to the nearest step within the range before
// it counts, and screen readers' increase and decrease step by it too.
// (Qt's own reading of a spin box gives screen readers no step, and the
// desktop's bridge then steps by a tenth of the range.)
class Stepper : public QSpinBox {
    Q_OBJECT
public:
    explicit Stepper(QWidget *parent = nullptr);

    // The multiple of `step` nearest to `value` within [min, max], halves going
    // up; `value` kept within the range where no multiple lies in it.
    static int nearestStep(int value, int step, int min, int max);
    int nearestStep(int value) const { return nearestStep(value, singleStep(), minimum(), maximum()); }

    QLineEdit *field() const { return lineEdit(); }

    // From a value off the step (one the web stored), the first step goes to
    // the next step that way: keys, arrows, the wheel and screen readers alike.
    void stepBy(int steps) override;

protected:
    int valueFromText(const QString &text) const override;
};
