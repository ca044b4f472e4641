#pragma once

#include "core/models/EventType.h"
#include "ui/components/KeyedListModel.h"

#include <QList>

// The draft's event types as a list, one row per type, kept by id: a new list
// is applied as removals, moves, inserts and changed rows, never as a reset.
// A move asked of the model (a drop) is only reported; the draft's next list
// carries it out.
class EventTypeListModel : public KeyedListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        ColorRole,    // "#RRGGBB" text
        SymbolRole,   // the location's symbol name
        SubtitleRole, // "30 min · /intro"
        ActiveRole,
    };

    explicit EventTypeListModel(QObject *parent = nullptr);

    void setTypes(const QList<EventType> &types);
    const QList<EventType> &types() const { return m_types; }
    int rowOf(const QString &id) const;

    static QString subtitle(const EventType &type);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count, const QModelIndex &destinationParent,
                  int destinationChild) override;

Q_SIGNALS:
    // Rows [first, first + count) should go before the row that is now at `destination`.
    void moveRequested(const QList<int> &sources, int destination);

private:
    QList<EventType> m_types;
};
