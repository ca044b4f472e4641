#pragma once

#include <QWidget>

// The bookings list's filter bar: the segmented filter and the type menu on
// one line where the pane is wide enough for both, else the menu on a line
// of its own below. The segments keep their whole titles: the bar is never
// narrower than they are.
class FilterBar : public QWidget {
    Q_OBJECT
public:
    // Takes both as children.
    FilterBar(QWidget *segments, QWidget *menu, QWidget *parent = nullptr);

    // Whether the menu shares the segments' line at `width`.
    bool oneLineAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int gap(Qt::Orientation orientation) const;
    void place();

    QWidget *m_segments;
    QWidget *m_menu;
};
