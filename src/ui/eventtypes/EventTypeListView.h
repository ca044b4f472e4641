#pragma once

#include <QListView>

// The event type list. A drop inside the list asks the model for one move of
// the dragged row, so the draft sees a reorder rather than an insert and a removal.
// Up or Down on a row that shows focus but is not chosen chooses that row.
class EventTypeListView : public QListView {
    Q_OBJECT
public:
    explicit EventTypeListView(QWidget *parent = nullptr);

    // Where a row dropped at `pos` goes: before the row under the pointer, or
    // after it in the row's lower half; the end below the last row.
    int dropDestination(const QPoint &pos) const;

protected:
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
