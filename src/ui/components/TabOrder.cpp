#include "ui/components/TabOrder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QSplitter>
#include <QWidget>

#include <algorithm>

namespace TabOrder {

namespace {

// An exclusive choice that is not the chosen one, while another one is.
bool unchosenChoice(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    if (!button || !button->autoExclusive() || !button->isCheckable() || button->isChecked())
        return false;
    for (QObject *sibling : button->parent()->children()) {
        const auto *other = qobject_cast<const QAbstractButton *>(sibling);
        if (other && other != button && other->autoExclusive() && other->isChecked())
            return true;
    }
    return false;
}

bool isStop(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && widget->isEnabled()
           && !unchosenChoice(widget);
}

void collect(QWidget *widget, QList<QWidget *> &found);

void collectLayout(QLayout *layout, QList<QWidget *> &found, QList<QWidget *> &placed)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *child = item->widget()) {
            placed.append(child);
            collect(child, found);
        } else if (QLayout *inner = item->layout()) {
            collectLayout(inner, found, placed);
        }
    }
}

void collect(QWidget *widget, QList<QWidget *> &found)
{
    if (widget->isHidden())
        return;
    if (isStop(widget))
        found.append(widget);
    QList<QWidget *> placed;
    if (auto *splitter = qobject_cast<QSplitter *>(widget)) {
        for (int i = 0; i < splitter->count(); ++i) {
            placed.append(splitter->widget(i));
            collect(splitter->widget(i), found);
        }
    } else if (QLayout *layout = widget->layout()) {
        collectLayout(layout, found, placed);
    }
    // What no layout places, by where it sits.
    QList<QWidget *> loose;
    for (QObject *child : widget->children()) {
        auto *part = qobject_cast<QWidget *>(child);
        if (part && !part->isWindow() && !placed.contains(part))
            loose.append(part);
    }
    std::stable_sort(loose.begin(), loose.end(), [](const QWidget *a, const QWidget *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    for (QWidget *part : std::as_const(loose))
        collect(part, found);
}

} // namespace

QList<QWidget *> stops(QWidget *root)
{
    QList<QWidget *> found;
    collect(root, found);
    found.removeAll(root);
    return found;
}

bool move(QWidget *root, bool next)
{
    const QList<QWidget *> chain = stops(root);
    if (chain.isEmpty())
        return false;
    // The stop the keyboard is on, or the one holding the focused part.
    QWidget *focused = QApplication::focusWidget();
    qsizetype at = -1;
    for (QWidget *w = focused; w && at < 0 && w != root; w = w->parentWidget())
        at = chain.indexOf(w);
    qsizetype to = 0;
    if (at >= 0)
        to = (at + (next ? 1 : chain.size() - 1)) % chain.size();
    else if (!next)
        to = chain.size() - 1;
    QWidget *stop = chain.at(to);
    stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    for (QWidget *w = stop->parentWidget(); w && w != root; w = w->parentWidget()) {
        auto *scroll = qobject_cast<QScrollArea *>(w);
        if (scroll && scroll->widget() && scroll->widget()->isAncestorOf(stop))
            scroll->ensureWidgetVisible(stop);
    }
    return true;
}

} // namespace TabOrder
