#include "ui/components/TabOrder.h"

#include "ui/components/FocusRing.h"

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

// Where a widget that is no stop lies among the stops: the number of stops before it.
struct Place {
    const QWidget *widget = nullptr;
    qsizetype at = -1;
};

void collect(QWidget *widget, QList<QWidget *> &found, Place &place, bool shown = true);

void collectLayout(QLayout *layout, QList<QWidget *> &found, QList<QWidget *> &placed, Place &place,
                   bool shown)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *child = item->widget()) {
            placed.append(child);
            collect(child, found, place, shown);
        } else if (QLayout *inner = item->layout()) {
            collectLayout(inner, found, placed, place, shown);
        }
    }
}

// A hidden part is walked only on the way to the place: it holds no stop.
void collect(QWidget *widget, QList<QWidget *> &found, Place &place, bool shown)
{
    if (widget == place.widget) {
        place.at = found.size();
        return;
    }
    shown = shown && !widget->isHidden();
    if (!shown && !(place.widget && widget->isAncestorOf(place.widget)))
        return;
    if (shown && isStop(widget))
        found.append(widget);
    QList<QWidget *> placed;
    if (auto *splitter = qobject_cast<QSplitter *>(widget)) {
        for (int i = 0; i < splitter->count(); ++i) {
            placed.append(splitter->widget(i));
            collect(splitter->widget(i), found, place, shown);
        }
    } else if (QLayout *layout = widget->layout()) {
        collectLayout(layout, found, placed, place, shown);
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
        collect(part, found, place, shown);
}

// The stops inside `root` (not `root` itself), and where `place` lies among them.
QList<QWidget *> chainOf(QWidget *root, Place &place)
{
    QList<QWidget *> found;
    collect(root, found, place);
    if (!found.isEmpty() && found.first() == root) {
        found.removeFirst();
        if (place.at > 0)
            --place.at;
    }
    return found;
}

void focusStop(QWidget *root, QWidget *stop, Qt::FocusReason reason)
{
    stop->setFocus(reason);
    for (QWidget *w = stop->parentWidget(); w && w != root; w = w->parentWidget()) {
        auto *scroll = qobject_cast<QScrollArea *>(w);
        if (scroll && scroll->widget() && scroll->widget()->isAncestorOf(stop))
            scroll->ensureWidgetVisible(stop);
    }
}

// The keyboard leaves a part that goes: the ring follows only if it was shown.
Qt::FocusReason leavingReason(const QWidget *focused)
{
    return FocusRing::isOn(focused) ? Qt::TabFocusReason : Qt::OtherFocusReason;
}

} // namespace

QList<QWidget *> stops(QWidget *root)
{
    Place none;
    return chainOf(root, none);
}

bool move(QWidget *root, bool next)
{
    QWidget *focused = QApplication::focusWidget();
    // Not among the stops when hidden under the keyboard: then the place it had counts.
    Place place{focused && root->isAncestorOf(focused) && !focused->isVisibleTo(root) ? focused : nullptr};
    const QList<QWidget *> chain = chainOf(root, place);
    if (chain.isEmpty())
        return false;
    if (place.at >= 0) {
        const qsizetype to = next ? place.at % chain.size() : (place.at + chain.size() - 1) % chain.size();
        focusStop(root, chain.at(to), leavingReason(focused));
        return true;
    }
    // The stop the keyboard is on, or the one holding the focused part.
    qsizetype at = -1;
    for (QWidget *w = focused; w && at < 0 && w != root; w = w->parentWidget())
        at = chain.indexOf(w);
    qsizetype to = 0;
    if (at >= 0)
        to = (at + (next ? 1 : chain.size() - 1)) % chain.size();
    else if (!next)
        to = chain.size() - 1;
    focusStop(root, chain.at(to), next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void leave(QWidget *root, QWidget *leaving)
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused || (focused != leaving && !leaving->isAncestorOf(focused)))
        return;
    Place place{leaving};
    const QList<QWidget *> chain = chainOf(root, place);
    if (chain.isEmpty()) {
        focused->clearFocus();
        return;
    }
    focusStop(root, chain.at(std::max<qsizetype>(place.at, 0) % chain.size()), leavingReason(focused));
}

} // namespace TabOrder
