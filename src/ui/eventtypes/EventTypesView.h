#pragma once

#include "core/models/EventType.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppModel;
class CommandRegistry;
class EmptyState;
class EventTypeEditor;
class EventTypeListModel;
class EventTypeListView;
class QProgressBar;
class QStackedWidget;
class QToolButton;
class SkeletonList;

// The event types page: the draft's types on the left with add and remove,
// the editor of the selected type on the right. The selection is an id held
// here; only a click, add, duplicate, delete and selectFirst move it.
class EventTypesView : public QWidget {
    Q_OBJECT
public:
    EventTypesView(AppModel *model, CommandRegistry *commands, QWidget *parent = nullptr);

    std::optional<QString> selection() const { return m_selection; }
    // The draft's types in their order; empty without a draft.
    QList<EventType> types() const;
    std::optional<EventType> current() const;

    void add();
    void duplicate(const EventType &type);
    void deleteType(const EventType &type);
    void selectFirst();
    void reorder(const QList<int> &sources, int destination);

    EventTypeListModel *listModel() const { return m_list; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void select(const std::optional<QString> &id);
    // The placeholder while the draft is on its way.
    void showLoading();
    void followDraft();
    void showSelection();
    void showContextMenu(const QPoint &pos);

    AppModel *m_model;
    std::optional<QString> m_selection;
    bool m_applying = false;

    EventTypeListModel *m_list;
    QStackedWidget *m_listArea;
    SkeletonList *m_placeholder;
    EventTypeListView *m_view;
    QToolButton *m_add;
    QToolButton *m_remove;
    QProgressBar *m_busy;
    QStackedWidget *m_right;
    EmptyState *m_empty;
    QPointer<EventTypeEditor> m_editor;
};
