/*
 * Keeps each id's stamp from a running counter in a hash, so lookup is by hash and ids() sorts by
 * stamp to give oldest-first order; keepNewest rebuilds from that order.
 */
#include "core/logic/SeenIDs.h"

#include <algorithm>

SeenIDs::SeenIDs(std::initializer_list<QString> ids)
{
    for (const QString &id : ids)
        insert(id);
}

SeenIDs::SeenIDs(const QStringList &ids)
{
    for (const QString &id : ids)
        insert(id);
}

bool SeenIDs::insert(const QString &id)
{
    const bool isNew = !m_order.contains(id);
    // An id already there is restamped, so a, b, a gives the order b, a.
    m_order.insert(id, m_next++);
    return isNew;
}

QStringList SeenIDs::ids() const
{
    QList<std::pair<quint64, QString>> stamped;
    stamped.reserve(m_order.size());
    for (auto it = m_order.begin(); it != m_order.end(); ++it)
        stamped.append({it.value(), it.key()});
    std::sort(stamped.begin(), stamped.end());
    QStringList list;
    list.reserve(stamped.size());
    for (const auto &entry : std::as_const(stamped))
        list.append(entry.second);
    return list;
}

void SeenIDs::keepNewest(qsizetype count)
{
    if (m_order.size() <= count)
        return;
    // The rebuilt set restamps the kept tail from zero in the same order.
    const QStringList all = ids();
    *this = SeenIDs(all.mid(all.size() - count));
}
