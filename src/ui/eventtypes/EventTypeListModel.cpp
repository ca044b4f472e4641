/*
 * Exposes the draft's event types to views as one row per type, with custom roles read by the row
 * delegate. setTypes updates rows through KeyedListModel keyed by id, and rowOf finds a row by id.
 * moveRows never reorders m_types itself: it checks the request and emits moveRequested, and the
 * new order arrives with a later setTypes call.
 */
#include "ui/eventtypes/EventTypeListModel.h"

EventTypeListModel::EventTypeListModel(QObject *parent)
    : KeyedListModel(parent)
{
}

QString EventTypeListModel::subtitle(const EventType &type)
{
    return QString::number(type.minutes) + QStringLiteral(" min \u00B7 /") + type.slug;
}

// This is a linear search by id and returns -1 when no row holds it.
int EventTypeListModel::rowOf(const QString &id) const
{
    for (int i = 0; i < m_types.size(); ++i) {
        if (m_types.at(i).id == id)
            return i;
    }
    return -1;
}

void EventTypeListModel::setTypes(const QList<EventType> &types)
{
    // Rows are matched by id, and a kept row counts as changed only when the whole EventType
    // differs.
    applyRows(
        m_types, types, [](const EventType &t) -> const QString & { return t.id; },
        [](const EventType &old, const EventType &now) { return old == now; });
}

int EventTypeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_types.size());
}

QVariant EventTypeListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const EventType &t = m_types.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return t.title;
    case Qt::AccessibleTextRole: {
        QString text = t.title + QStringLiteral(", ") + subtitle(t);
        if (!t.isActive)
            text += QStringLiteral(", Off");
        return text;
    }
    // An explicit empty value, so views show no tooltip for a row.
    case Qt::ToolTipRole:
        return QVariant();
    case IdRole:
        return t.id;
    case ColorRole:
        return t.colorHex;
    case SymbolRole:
        return t.location.symbol();
    case SubtitleRole:
        return subtitle(t);
    case ActiveRole:
        return t.isActive;
    default:
        return {};
    }
}

Qt::ItemFlags EventTypeListModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the list itself. Accepting drops there lets a row be dropped
    // between rows or after the last one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

Qt::DropActions EventTypeListModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

bool EventTypeListModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                                  const QModelIndex &destinationParent, int destinationChild)
{
    if (sourceParent.isValid() || destinationParent.isValid() || count < 1 || sourceRow < 0
        || sourceRow + count > m_types.size() || destinationChild < 0 || destinationChild > m_types.size())
        return false;
    // Destinations from sourceRow through sourceRow + count leave the order unchanged. Moving row
    // 2 alone to 2 or 3 is refused; moving it to 4 places it after row 3.
    if (destinationChild >= sourceRow && destinationChild <= sourceRow + count)
        return false; // lands where it already is
    QList<int> sources;
    for (int i = 0; i < count; ++i)
        sources.append(sourceRow + i);
    Q_EMIT moveRequested(sources, destinationChild);
    return true;
}
