#pragma once

#include <QBoxLayout>
#include <QGridLayout>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <functional>

// A widget's children kept by key: a list change creates what is new, updates
// what stays in place (same widget, so focus, selection and typed text stay),
// moves it to its new place and removes what left. Removed children are
// deleted later: the click that led here may still be on the stack.
//
// Children go into a box layout from position `first` on, into a grid layout
// row by row, or nowhere: then the owner places `widgets()` itself.
//
// With a leave step, a removed child is handed to it instead: it may stay
// where it is in a box layout while it goes (a slide), with the keyed
// children placed around it, until the owner deletes it later.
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

    // Runs for each removed child in place of hiding and deleting it; the
    // owner deletes it later.
    void setLeave(std::function<void(W *)> leave) { m_leave = std::move(leave); }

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
        if (m_leave) {
            if (m_grid)
                m_grid->removeWidget(child);
            m_leaving.removeAll(nullptr);
            m_leaving.append(child);
            m_leave(child);
            return;
        }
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
            if (m_box->indexOf(child) == boxIndex(at, child))
                return;
            m_box->removeWidget(child);
            m_box->insertWidget(boxIndex(at, child), child);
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

    // Right after the child before it (or at `first`), past children on their way out.
    int boxIndex(int at, const W *child) const
    {
        int index = at == 0 ? m_first : m_box->indexOf(m_widgets.at(at - 1)) + 1;
        while (index < m_box->count()) {
            QWidget *there = m_box->itemAt(index)->widget();
            if (!there || there == child || !m_leaving.contains(there))
                break;
            ++index;
        }
        return index;
    }

    QBoxLayout *m_box = nullptr;
    QGridLayout *m_grid = nullptr;
    int m_first = 0;
    int m_columns = 1;
    QHash<Key, W *> m_byKey;
    QList<W *> m_widgets;
    QList<Key> m_keys;
    std::function<void(W *)> m_leave;
    QList<QPointer<QWidget>> m_leaving;
};
