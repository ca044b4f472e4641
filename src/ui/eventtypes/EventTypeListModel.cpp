#include "ui/eventtypes/EventTypeListModel.h"

EventTypeListModel::EventTypeListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

QString EventTypeListModel::subtitle(const EventType &type)
{
    return QString::number(type.minutes) + QStringLiteral(" min \u00B7 /") + type.slug;
}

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
    QList<QString> wanted;
    for (const EventType &t : types)
        wanted.append(t.id);

    // Rows whose id is gone (or repeated past its first use), from the bottom up.
    for (int i = int(m_types.size()) - 1; i >= 0; --i) {
        const QString &id = m_types.at(i).id;
        const bool duplicateAbove = rowOf(id) != i;
        if (!wanted.contains(id) || duplicateAbove) {
            beginRemoveRows(QModelIndex(), i, i);
            m_types.removeAt(i);
            endRemoveRows();
        }
    }

    for (int i = 0; i < types.size(); ++i) {
        const EventType &t = types.at(i);
        int at = -1;
        for (int j = i; j < m_types.size(); ++j) {
            if (m_types.at(j).id == t.id) {
                at = j;
                break;
            }
        }
        if (at < 0) {
            beginInsertRows(QModelIndex(), i, i);
            m_types.insert(i, t);
            endInsertRows();
            continue;
        }
        if (at != i) {
            beginMoveRows(QModelIndex(), at, at, QModelIndex(), i);
            m_types.move(at, i);
            endMoveRows();
        }
        if (!(m_types.at(i) == t)) {
            m_types[i] = t;
            const QModelIndex changed = index(i);
            Q_EMIT dataChanged(changed, changed);
        }
    }
    // Anything left past the wanted list repeats an id used above.
    if (m_types.size() > types.size()) {
        beginRemoveRows(QModelIndex(), int(types.size()), int(m_types.size()) - 1);
        m_types.resize(types.size());
        endRemoveRows();
    }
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
    if (destinationChild >= sourceRow && destinationChild <= sourceRow + count)
        return false; // lands where it already is
    QList<int> sources;
    for (int i = 0; i < count; ++i)
        sources.append(sourceRow + i);
    Q_EMIT moveRequested(sources, destinationChild);
    return true;
}
