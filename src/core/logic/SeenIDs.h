#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <initializer_list>

// Identifiers with set lookup that remember the order they were last seen
// in, so a cut can keep the newest ones.
class SeenIDs {
public:
    SeenIDs() = default;
    // Oldest first.
    SeenIDs(std::initializer_list<QString> ids);
    explicit SeenIDs(const QStringList &ids);

    bool contains(const QString &id) const { return m_order.contains(id); }
    // Records `id` as the most recently seen; true when it was not there before.
    bool insert(const QString &id);
    qsizetype size() const { return m_order.size(); }
    bool isEmpty() const { return m_order.isEmpty(); }

    // Oldest first.
    QStringList ids() const;
    // Keeps the `count` most recently seen.
    void keepNewest(qsizetype count);

    bool operator==(const SeenIDs &other) const { return ids() == other.ids(); }

private:
    QHash<QString, quint64> m_order;
    quint64 m_next = 0;
};
