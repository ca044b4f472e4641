#pragma once

#include <QWidget>

// What a page shows when it has nothing to list: a large symbol, a title and one line of description.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    EmptyState(const QString &title, const QString &symbol, const QString &description, QWidget *parent = nullptr);
};
