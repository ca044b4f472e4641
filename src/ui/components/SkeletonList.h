#pragma once

#include <QWidget>

class QVariantAnimation;

// The shimmering placeholder shown until the first snapshot arrives.
class SkeletonList : public QWidget {
    Q_OBJECT
public:
    explicit SkeletonList(int rows = 5, QWidget *parent = nullptr);

    int rows() const { return m_rows; }
    // Position of the shimmer sweep: -1 enters from the left, 1 leaves at the right.
    qreal phase() const { return m_phase; }
    bool isShimmering() const;

    // Widths of a row's two bars; they follow from the index alone.
    static int firstBarWidth(int index) { return 140 + (index * 37 % 90); }
    static int secondBarWidth(int index) { return 90 + (index * 53 % 70); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    static constexpr int rowHeight = 38;
    static constexpr int rowSpacing = 14;
    static constexpr int margin = 12;

    int m_rows;
    qreal m_phase = -1.0;
    QVariantAnimation *m_sweep;
};
