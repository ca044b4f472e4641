#pragma once

#include <QColor>
#include <QLabel>

// A capsule label of a status, tinted.
class Pill : public QLabel {
    Q_OBJECT
public:
    Pill(const QString &text, const QColor &tint, QWidget *parent = nullptr);

    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_tint;
};
