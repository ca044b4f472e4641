#pragma once

#include <QObject>

class QAbstractItemView;
class QModelIndex;

// Keyboard focus in a single-selection list as a person expects it: only the
// focused list has a current row (screen readers read the current row of a
// list as focused), Tab into the list lands on its selected row, and with
// nothing selected the first arrow key selects the row that shows the focus
// mark instead of skipping past it.
class ListFocus : public QObject {
    Q_OBJECT
public:
    // Owned by `view`.
    static void install(QAbstractItemView *view);
    // Selects `index` (nothing when invalid) without making it current unless
    // the list has focus.
    static void select(QAbstractItemView *view, const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ListFocus(QAbstractItemView *view);

    QAbstractItemView *m_view;
};
