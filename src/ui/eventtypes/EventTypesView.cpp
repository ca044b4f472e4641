/*
 * Builds the event types page inside a splitter. On the left is a stacked list area (skeleton
 * placeholder or the list) and a footer with add, remove and a busy bar; on the right is a stack
 * holding the editor or an empty state. Every change goes through the model's editSettings on the
 * draft, using EventTypesLogic. draftSettingsChanged drives followDraft, which reloads the list
 * model and re-applies the held selection id. showSelection mirrors that id into the view's
 * selection model, guarded by m_applying so the selectionChanged it causes is not taken as a user
 * choice. It also swaps the editor when the shown type's id changes.
 */
#include "ui/eventtypes/EventTypesView.h"

#include "app/AppModel.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/EmptyState.h"
#include "ui/components/Icons.h"
#include "ui/components/ListFocus.h"
#include "ui/components/SkeletonList.h"
#include "ui/components/TabOrder.h"
#include "ui/eventtypes/EventTypeEditor.h"
#include "ui/eventtypes/EventTypeListModel.h"
#include "ui/eventtypes/EventTypeListView.h"
#include "ui/eventtypes/EventTypeRowDelegate.h"
#include "ui/eventtypes/EventTypesLogic.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *footerButton(const QString &symbol, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(Icons::icon(symbol));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    return button;
}

} // namespace

EventTypesView::EventTypesView(AppModel *model, CommandRegistry *commands, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_list(new EventTypeListModel(this))
{
    setObjectName(QStringLiteral("eventTypesPage"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("typesSplit"));
    split->setChildrenCollapsible(false);
    outer->addWidget(split);

    // Left: the list, a divider and the footer.
    auto *left = new QWidget(split);
    left->setObjectName(QStringLiteral("typesLeft"));
    // The left pane stays between 240 and 340 px wide. The right pane needs at least 420 px, and
    // only it takes extra width (stretch 1 against 0) as the window grows.
    left->setMinimumWidth(240);
    left->setMaximumWidth(340);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);

    // Page 0 is the loading placeholder and page 1 the list; showLoading switches between them by
    // these indexes.
    m_listArea = new QStackedWidget(left);
    auto *loading = new QWidget(m_listArea);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    m_placeholder = new SkeletonList(3, loading);
    m_placeholder->setObjectName(QStringLiteral("typesPlaceholder"));
    loadingLayout->addWidget(m_placeholder);
    loadingLayout->addStretch(1);
    m_listArea->addWidget(loading);

    m_view = new EventTypeListView(m_listArea);
    m_view->setObjectName(QStringLiteral("typesList"));
    m_view->setAccessibleName(QStringLiteral("Event types"));
    ListFocus::install(m_view);
    m_view->setModel(m_list);
    m_view->setItemDelegate(new EventTypeRowDelegate(m_view));
    m_view->setFrameShape(QFrame::NoFrame);
    // A custom policy makes the view emit customContextMenuRequested, handled by showContextMenu
    // with viewport coordinates.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_listArea->addWidget(m_view);
    leftLayout->addWidget(m_listArea, 1);

    auto *divider = new QFrame(left);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setEnabled(false);
    leftLayout->addWidget(divider);

    auto *footer = new QWidget(left);
    footer->setObjectName(QStringLiteral("typesFooter"));
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(8, 8, 8, 8);
    m_add = footerButton(QStringLiteral("plus"), QStringLiteral("addType"), footer);
    m_add->setToolTip(QStringLiteral("New event type (%1)").arg(CommandRegistry::shortcutLabel(Command::newEventType)));
    m_add->setAccessibleName(QStringLiteral("New event type"));
    m_remove = footerButton(QStringLiteral("minus"), QStringLiteral("removeType"), footer);
    m_remove->setAccessibleName(QStringLiteral("Delete event type"));
    m_busy = new QProgressBar(footer);
    m_busy->setObjectName(QStringLiteral("typesSaving"));
    // A range of 0 to 0 turns the bar into an indeterminate busy indicator. It is visible only
    // while the model is saving.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedSize(40, 6);
    m_busy->setAccessibleName(QStringLiteral("Saving"));
    footerLayout->addWidget(m_add);
    footerLayout->addWidget(m_remove);
    footerLayout->addStretch(1);
    footerLayout->addWidget(m_busy);
    leftLayout->addWidget(footer);

    // Right: the editor of the selected type, or the empty state.
    m_right = new QStackedWidget(split);
    m_right->setObjectName(QStringLiteral("typesDetail"));
    m_right->setMinimumWidth(420);
    m_empty = new EmptyState(QStringLiteral("No event type selected"), QStringLiteral("square.stack.3d.up"),
                             QStringLiteral("Pick one on the left, or press %1 to create one.")
                                 .arg(CommandRegistry::shortcutLabel(Command::newEventType)),
                             m_right);
    m_empty->setObjectName(QStringLiteral("typesEmpty"));
    m_right->addWidget(m_empty);

    split->addWidget(left);
    split->addWidget(m_right);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // Initial widths; the left one still obeys its 240 to 340 px limits.
    split->setSizes({270, 600});

    connect(m_add, &QToolButton::clicked, this, &EventTypesView::add);
    // Deletes the type whose id is held, if the draft still has it. deleteType itself does nothing
    // when only one type remains.
    connect(m_remove, &QToolButton::clicked, this, [this] {
        if (const std::optional<EventType> t = current())
            deleteType(*t);
    });
    // commands may be null, in which case the new-type shortcut is not claimed for the add button.
    if (commands)
        commands->claim(Command::newEventType, m_add);
    // Drag moves from the list model are applied to the draft through reorder, not to the list
    // model itself.
    connect(m_list, &EventTypeListModel::moveRequested, this, &EventTypesView::reorder);
    // A row is chosen by a click or a key, not by the list taking focus, which
    // only marks its current row.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList chosen = m_view->selectionModel()->selectedIndexes();
        // Changes made while m_applying is set (by followDraft or showSelection) are ignored. An
        // emptied selection never clears m_selection.
        if (m_applying || chosen.isEmpty())
            return;
        select(chosen.first().data(EventTypeListModel::IdRole).toString());
    });
    connect(m_view, &QWidget::customContextMenuRequested, this, &EventTypesView::showContextMenu);

    connect(model, &AppModel::draftSettingsChanged, this, &EventTypesView::followDraft);
    connect(model, &AppModel::firstLoadDoneChanged, this, &EventTypesView::showLoading);
    connect(model, &AppModel::needsSignInChanged, this, &EventTypesView::showLoading);
    connect(model, &AppModel::savingChanged, this, [this] { m_busy->setVisible(m_model->saving()); });
    // Sets the initial visibility, since savingChanged reports only later changes.
    m_busy->setVisible(model->saving());
    // Fills the list and the right pane from the draft as it stands now.
    followDraft();
}

QList<EventType> EventTypesView::types() const
{
    const std::optional<HostSettings> &draft = m_model->draftSettings();
    return draft ? draft->eventTypes : QList<EventType>();
}

std::optional<EventType> EventTypesView::current() const
{
    return EventTypesLogic::find(types(), m_selection);
}

void EventTypesView::add()
{
    // The id is made before the edit so the same id can be selected afterwards.
    const QString id = EventType::newID();
    // Computed against the list the edit really starts from.
    m_model->editSettings([&id](HostSettings &s) { s.eventTypes.append(EventTypesLogic::newType(s.eventTypes, id)); });
    select(id);
}

void EventTypesView::duplicate(const EventType &type)
{
    const QString id = EventType::newID();
    m_model->editSettings(
        [&](HostSettings &s) { s.eventTypes.append(EventTypesLogic::duplicate(type, s.eventTypes, id)); });
    select(id);
}

void EventTypesView::deleteType(const EventType &type)
{
    // Checked against the current draft: with a single type, deleting does nothing.
    if (!EventTypesLogic::canDelete(types()))
        return;
    const QString id = type.id;
    m_model->editSettings([&id](HostSettings &s) { EventTypesLogic::remove(s.eventTypes, id); });
    // The draft is read again after the edit, so the next selection comes from what remains; with
    // nothing left the selection becomes empty.
    select(EventTypesLogic::selectionAfterDelete(types(), id));
}

void EventTypesView::selectFirst()
{
    // A held selection, even of a type that no longer exists, is kept. Otherwise the first type is
    // chosen, or none when the draft is empty.
    select(EventTypesLogic::selectFirst(m_selection, types()));
}

void EventTypesView::reorder(const QList<int> &sources, int destination)
{
    m_model->editSettings([&](HostSettings &s) { EventTypesLogic::move(s.eventTypes, sources, destination); });
}

void EventTypesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the page is shown, an empty selection falls to the first type.
    selectFirst();
}

void EventTypesView::select(const std::optional<QString> &id)
{
    m_selection = id;
    showSelection();
}

void EventTypesView::showLoading()
{
    // The placeholder shows only while there is no draft and settings are still loading. Otherwise
    // the list shows, possibly empty.
    const bool loading = !m_model->draftSettings() && m_model->settingsLoading();
    m_listArea->setCurrentIndex(loading ? 0 : 1);
    // Without a draft there is nothing to add to.
    m_add->setEnabled(m_model->draftSettings().has_value());
}

void EventTypesView::followDraft()
{
    showLoading();
    // setTypes resets the list model, which can change the view's selection; m_applying keeps that
    // from being read as a user choice. showSelection then re-selects the held id among the new
    // rows.
    m_applying = true;
    m_list->setTypes(types());
    m_applying = false;
    showSelection();
}

void EventTypesView::showSelection()
{
    // Empty when nothing is selected or the id is no longer in the draft.
    const std::optional<EventType> shown = current();

    m_applying = true;
    // -1 when nothing is selected or the list model lacks the id; then any current row or
    // selection in the view is cleared.
    const int row = m_selection ? m_list->rowOf(*m_selection) : -1;
    if (row >= 0) {
        // The row is current only while the list has the keyboard: a screen
        // reader hears the current row as focused, the editor's field beside it too.
        if (!m_view->selectionModel()->isRowSelected(row) ||
            (m_view->hasFocus() && m_view->currentIndex().row() != row)) {
            ListFocus::select(m_view, m_list->index(row));
            m_view->scrollTo(m_list->index(row));
        }
    } else if (m_view->currentIndex().isValid() || m_view->selectionModel()->hasSelection()) {
        m_view->selectionModel()->clear();
    }
    m_applying = false;

    // Remove is enabled only for a shown type, and only while at least two types exist.
    m_remove->setEnabled(shown.has_value() && EventTypesLogic::canDelete(types()));

    // The editor is kept while the same type stays shown, so draft updates do not rebuild it. A
    // different id, or no shown type, discards it.
    if (m_editor && (!shown || m_editor->typeId() != shown->id)) {
        // Hidden with the keyboard, the editor would pass it on as Tab does:
        // from the window's last stop round to its first, the sidebar.
        TabOrder::leave(this, m_editor);
        m_right->removeWidget(m_editor);
        m_editor->hide();
        // Deferred deletion keeps the object alive until control returns to the event loop.
        // m_editor is a QPointer but is cleared explicitly here, so the check below sees it gone.
        m_editor->deleteLater();
        m_editor = nullptr;
    }
    if (shown && !m_editor) {
        // Built from a copy of the type as it is shown now.
        m_editor = new EventTypeEditor(m_model, *shown, m_right);
        m_right->addWidget(m_editor);
    }
    m_right->setCurrentWidget(m_editor ? static_cast<QWidget *>(m_editor) : m_empty);
}

void EventTypesView::showContextMenu(const QPoint &pos)
{
    const QModelIndex index = m_view->indexAt(pos);
    if (!index.isValid())
        return;
    // The row's type is copied and captured by value, so each action works on that snapshot even
    // if the list changes while the menu is open.
    const EventType type = m_list->types().at(index.row());
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("typeMenu"));
    // The menu deletes itself when closed; popup returns without waiting.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Copy Link"), this, [this, type] { m_model->copyLink(type); });
    menu->addAction(QStringLiteral("Duplicate"), this, [this, type] { duplicate(type); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Delete"), this, [this, type] { deleteType(type); });
    // pos is in viewport coordinates and is mapped to the screen from the viewport.
    menu->popup(m_view->viewport()->mapToGlobal(pos));
}
