#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// A grid whose column count follows its width: as many columns of at least
// `minimumColumnWidth` as fit, sharing the spare width; rows as tall as their
// tallest item. Items keep their widgets, so reordering moves them, never rebuilds them.
class AdaptiveGrid : public QWidget {
    Q_OBJECT
public:
    AdaptiveGrid(int minimumColumnWidth, int spacing, QWidget *parent = nullptr);

    static int columnsFor(int width, int minimumColumnWidth, int spacing);

    // Shows exactly `items`, in this order; widgets left out are not deleted here.
    void setItems(const QList<QWidget *> &items);
    QList<QWidget *> items() const;
    int columns() const;
    // Never more columns than items: a short list shares the whole row instead
    // of leaving empty columns at its end.
    void setFillRow(bool fill);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    int columnsAt(int width) const;
    // Places the items for `width`; returns the height they take.
    int arrange(int width, bool apply) const;

    int m_minimum;
    int m_spacing;
    bool m_fillRow = false;
    QList<QPointer<QWidget>> m_items;
};
