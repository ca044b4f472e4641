#pragma once

#include <QBoxLayout>
#include <QGridLayout>
#include <QHash>
#include <QList>
#include <QWidget>

#include <algorithm>

// A widget's children kept by key: a list change creates what is new, updates
// what stays in place (same widget, so focus, selection and typed text stay),
// moves it to its new place and removes what left. Removed children are
// deleted later: the click that led here may still be on the stack.
//
// Children go into a box layout from position `first` on, into a grid layout
// row by row, or nowhere: then the owner places `widgets()` itself.
template <typename Key, typename W>
class KeyedChildren {
public:
    KeyedChildren() = default;
    explicit KeyedChildren(QBoxLayout *layout, int first = 0) : m_box(layout), m_first(first) {}
    KeyedChildren(QGridLayout *layout, int columns) : m_grid(layout), m_columns(std::max(1, columns)) {}

    // Shows one child per key, in this order; a repeated key counts at its first
    // place only. `make(i)` returns a new child for keys[i]; `update(child, i)`
    // runs for every child shown, new or kept.
    template <typename Make, typename Update>
    void sync(const QList<Key> &keys, Make make, Update update)
    {
        QHash<Key, W *> kept;
        QList<Key> order;
        QList<qsizetype> source;
        kept.reserve(keys.size());
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (kept.contains(keys[i]))
                continue;
            kept.insert(keys[i], m_byKey.take(keys[i]));
            order.append(keys[i]);
            source.append(i);
        }
        for (W *gone : std::as_const(m_byKey))
            drop(gone);
        m_widgets.clear();
        for (qsizetype at = 0; at < order.size(); ++at) {
            W *&child = kept[order[at]];
            if (!child)
                child = make(source[at]);
            place(child, int(at));
            update(child, source[at]);
            m_widgets.append(child);
        }
        m_byKey = std::move(kept);
        m_keys = std::move(order);
    }

    W *value(const Key &key) const { return m_byKey.value(key); }
    const QList<W *> &widgets() const { return m_widgets; }
    const QList<Key> &keys() const { return m_keys; }
    qsizetype size() const { return m_widgets.size(); }
    bool isEmpty() const { return m_widgets.isEmpty(); }

private:
    void drop(W *child)
    {
        if (!child)
            return;
        if (m_box)
            m_box->removeWidget(child);
        else if (m_grid)
            m_grid->removeWidget(child);
        child->hide();
        child->deleteLater();
    }

    void place(W *child, int at)
    {
        if (m_box) {
            const int index = m_first + at;
            if (m_box->indexOf(child) == index)
                return;
            m_box->removeWidget(child);
            m_box->insertWidget(index, child);
        } else if (m_grid) {
            const int row = at / m_columns;
            const int column = at % m_columns;
            const int index = m_grid->indexOf(child);
            if (index >= 0) {
                int r = 0, c = 0, rows = 0, columns = 0;
                m_grid->getItemPosition(index, &r, &c, &rows, &columns);
                if (r == row && c == column)
                    return;
                m_grid->removeWidget(child);
            }
            m_grid->addWidget(child, row, column);
        }
    }

    QBoxLayout *m_box = nullptr;
    QGridLayout *m_grid = nullptr;
    int m_first = 0;
    int m_columns = 1;
    QHash<Key, W *> m_byKey;
    QList<W *> m_widgets;
    QList<Key> m_keys;
};
