/*
 * Builds the polls page: a header with New Poll, a loading placeholder, an empty state with its
 * own create button, and a reflowing grid of poll cards. Model signals only schedule a
 * ViewRefresh, which later calls refresh; refresh reads a Content value from the model and display
 * applies it only when it differs from the last one shown. display switches between placeholder,
 * empty state and grid, syncs the cards by poll id and passes their delete requests to
 * askToDelete, which keeps one confirmation open at a time and deletes through the model only when
 * its destroy button closed it.
 */
#include "ui/polls/PollsView.h"

#include "app/AppModel.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/AdaptiveGrid.h"
#include "ui/components/Confirmation.h"
#include "ui/components/EmptyState.h"
#include "ui/components/Icons.h"
#include "ui/components/PageScroll.h"
#include "ui/components/SkeletonList.h"
#include "ui/components/Style.h"
#include "ui/polls/PollCard.h"
#include "ui/polls/PollsLogic.h"
#include "ui/shared/AccountGate.h"
#include "ui/shared/PageLoading.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

PollsView::PollsView(AppModel *model, CommandRegistry *commands, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pending(new ViewRefresh(this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("pollsView"));
    QScrollArea *scroll = PageScroll::install(this);

    auto *column = new QWidget(scroll);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(14);
    scroll->setWidget(column);

    auto *header = new QHBoxLayout;
    auto *intro = new QLabel(QStringLiteral("Group polls offer your best few times. Guests vote, and you pick the winner."),
                             column);
    intro->setObjectName(QStringLiteral("pollsIntro"));
    intro->setWordWrap(true);
    Style::setForeground(intro, Style::secondaryText);
    header->addWidget(intro, 1);
    auto *newPoll = new QPushButton(Icons::icon(QStringLiteral("plus"), Qt::white), QStringLiteral("New Poll"), column);
    newPoll->setObjectName(QStringLiteral("newPollButton"));
    Style::makeProminent(newPoll);
    // With a registry, the button triggers the shared command action; without one it sets the
    // model's flag directly and is remembered so display can enable it by canAct.
    if (commands) {
        // The menu's action holds Ctrl+Shift+N; the button only shows it.
        CommandRegistry::attach(newPoll, commands->action(Command::newPoll));
    } else {
        connect(newPoll, &QPushButton::clicked, model, [model] { model->setShowNewPoll(true); });
        m_newPoll = newPoll;
    }
    header->addWidget(newPoll);
    stack->addLayout(header);

    m_placeholder = new SkeletonList(3, column);
    m_placeholder->setObjectName(QStringLiteral("pollsPlaceholder"));
    stack->addWidget(m_placeholder);

    auto *empty = new EmptyState(QStringLiteral("No polls yet"), QStringLiteral("chart.bar.doc.horizontal"),
                                 QStringLiteral("Create one to find a time that works for a whole group."), column);
    empty->setObjectName(QStringLiteral("pollsEmpty"));
    empty->setFixedHeight(300);
    auto *create = new QPushButton(QStringLiteral("Create a Poll"), empty);
    create->setObjectName(QStringLiteral("createPollButton"));
    auto *emptyLayout = static_cast<QVBoxLayout *>(empty->layout());
    // Puts the button just before the empty state layout's last item.
    emptyLayout->insertWidget(emptyLayout->count() - 1, create, 0, Qt::AlignHCenter);
    if (commands) {
        CommandRegistry::attach(create, commands->action(Command::newPoll));
    } else {
        connect(create, &QPushButton::clicked, model, [model] { model->setShowNewPoll(true); });
        m_createPoll = create;
    }
    m_empty = empty;
    stack->addWidget(m_empty);

    m_grid = new AdaptiveGrid(minimumColumnWidth, spacing, column);
    m_grid->setObjectName(QStringLiteral("pollGrid"));
    stack->addWidget(m_grid);
    stack->addStretch();

    // Several model changes arrive together; look once after them.
    connect(model, &AppModel::snapshotChanged, m_pending, &ViewRefresh::schedule);
    connect(model, &AppModel::firstLoadDoneChanged, m_pending, &ViewRefresh::schedule);
    connect(model, &AppModel::accountLoadingChanged, m_pending, &ViewRefresh::schedule);
    connect(model, &AppModel::canActChanged, m_pending, &ViewRefresh::schedule);
    // Shows the current state at once; the connections above only react to later changes.
    refresh();
}

PollsView::Content PollsView::content(const AppModel &model)
{
    Content c;
    // Loaded is simply the opposite of the placeholder decision made from the first load and
    // account loading flags.
    c.loaded = !PageLoading::showsPlaceholder(model.firstLoadDone(), model.accountLoading());
    c.canAct = model.canAct();
    // Kept behind the placeholder: a card of the same poll stays the same widget.
    c.polls = model.snapshot().polls;
    return c;
}

QList<PollCard *> PollsView::cards() const
{
    QList<PollCard *> result;
    for (QWidget *item : m_grid->items())
        result.append(static_cast<PollCard *>(item));
    return result;
}

void PollsView::refresh()
{
    display(content(*m_model));
}

void PollsView::display(const Content &content)
{
    // m_shown is empty on the first call, so the first content is always applied; after that,
    // equal content (same flags and same polls) does nothing.
    if (m_shown && *m_shown == content)
        return;
    m_shown = content;
    // With the command, these follow its enabled state.
    for (QPushButton *button : {m_newPoll.data(), m_createPoll.data()}) {
        if (button)
            button->setEnabled(content.canAct);
    }
    m_placeholder->setVisible(!content.loaded);
    // Exactly one of the three is visible: not loaded shows the placeholder, loaded with no polls
    // the empty state, otherwise the grid.
    m_empty->setVisible(content.loaded && content.polls.isEmpty());
    m_grid->setVisible(content.loaded && !content.polls.isEmpty());

    // Cards are kept by poll id, so a vote or a new poll never rebuilds the others.
    QList<QString> ids;
    for (const Poll &poll : content.polls)
        ids.append(poll.id);
    const QList<Poll> &polls = content.polls;
    // The first lambda builds a card for a new id; its delete handler reads card->poll() at click
    // time, so it gets the poll as last set by setPoll, not the one it was built with. The second
    // lambda updates the card at index i.
    m_cards.sync(
        ids,
        [this, &polls](qsizetype i) {
            auto *card = new PollCard(m_model, polls.at(i), m_grid);
            connect(card, &PollCard::deleteRequested, this, [this, card] { askToDelete(card->poll()); });
            return card;
        },
        [&polls, &content](PollCard *card, qsizetype i) {
            card->setPoll(polls.at(i));
            card->setCanDelete(content.canAct);
        });
    // The grid gets the card widgets in the order the keyed collection holds them.
    m_grid->setItems({m_cards.widgets().cbegin(), m_cards.widgets().cend()});
}

void PollsView::askToDelete(const Poll &poll)
{
    // While the QPointer still points at a box, further delete requests are ignored, so only one
    // question is asked at a time.
    if (m_confirmation)
        return;
    m_confirmDelete = poll;
    QMessageBox *box = Confirmation::make({QStringLiteral("Delete Poll"), PollsLogic::deleteQuestion(poll.title),
                                           QStringLiteral("The poll link stops working."), QStringLiteral("Delete Poll"),
                                           QStringLiteral("Keep Poll")},
                                          this);
    box->setObjectName(QStringLiteral("deletePollConfirmation"));
    QPushButton *confirm = Confirmation::destroyButton(box);
    confirm->setObjectName(QStringLiteral("confirmDeletePoll"));
    AccountGate::forThisAccount(confirm, m_model);
    connect(box, &QMessageBox::finished, this, [this, box, confirm] {
        // Copied and cleared first, so confirmDelete() is already empty when the model is asked;
        // only a close by the destroy button, with a poll waiting, deletes.
        const std::optional<Poll> poll = m_confirmDelete;
        m_confirmDelete.reset();
        if (box->clickedButton() == confirm && poll)
            m_model->deletePoll(*poll);
    });
    m_confirmation = box;
    // open() returns at once and shows the box window-modal; the answer arrives through the
    // finished signal above.
    box->open();
}
