#pragma once

#include "ui/components/KeyedChildren.h"
#include "ui/components/ViewRefresh.h"

#include "core/models/Poll.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>

class AdaptiveGrid;
class AppModel;
class CommandRegistry;
class PollCard;
class QPushButton;
class QTimer;
class SkeletonList;

// The polls page: a header with New Poll, then a placeholder, the empty
// state or a reflowing grid of poll cards kept by poll id.
class PollsView : public QWidget {
    Q_OBJECT
public:
    // `commands` may be null: New Poll then sets the model's flag itself.
    PollsView(AppModel *model, CommandRegistry *commands = nullptr, QWidget *parent = nullptr);

    static constexpr int minimumColumnWidth = 320;
    static constexpr int spacing = 14;

    struct Content {
        bool loaded = false;
        QList<Poll> polls;
        // Delete and New Poll: only for the account in use, once known.
        bool canAct = false;
        bool operator==(const Content &) const = default;
    };
    static Content content(const AppModel &model);

    void refresh();
    // The poll whose deletion awaits the host's answer.
    std::optional<Poll> confirmDelete() const { return m_confirmDelete; }
    QMessageBox *confirmation() const { return m_confirmation; }
    QList<PollCard *> cards() const;

private:
    void display(const Content &content);
    void askToDelete(const Poll &poll);

    AppModel *m_model;
    ViewRefresh *m_pending;
    std::optional<Content> m_shown;
    std::optional<Poll> m_confirmDelete;
    QPointer<QMessageBox> m_confirmation;

    SkeletonList *m_placeholder;
    QWidget *m_empty;
    AdaptiveGrid *m_grid;
    KeyedChildren<QString, PollCard> m_cards;
    // New Poll and Create a Poll when no command holds them.
    QPointer<QPushButton> m_newPoll;
    QPointer<QPushButton> m_createPoll;
};
