#pragma once

#include <QStyledItemDelegate>

// A row of the event type list: the colour tile with the location glyph, the
// title over "30 min · /intro", and "Off" for inactive types.
class EventTypeRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int tileSize = 28;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
