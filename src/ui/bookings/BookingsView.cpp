/*
 * Builds the bookings page. Above a stack that shows a loading skeleton, the bookings list or an
 * empty state sit a search field, a segmented status filter and an event type menu, with a detail
 * pane beside them for the selected booking. Query changes go through setFilter, setTypeFilter and
 * setQuery into m_query and rerun refreshList. Model signals are gathered by scheduleRefresh into
 * one deferred refresh, which also redoes the type title and the detail pane. The model's selected
 * booking leads: a user selection in the list writes to it, and syncSelection mirrors it back,
 * with m_updating stopping the write-back. The booking list is cached in m_all and search texts in
 * m_folded, each rebuilt only after its stale flag is set.
 */
#include "ui/bookings/BookingsView.h"

#include "app/AppModel.h"
#include "ui/bookings/BookingActions.h"
#include "ui/bookings/BookingDetail.h"
#include "ui/bookings/BookingListModel.h"
#include "ui/bookings/BookingRow.h"
#include "ui/bookings/ElidedButton.h"
#include "ui/bookings/FilterBar.h"
#include "ui/components/AccessibleRole.h"
#include "ui/components/Decorative.h"
#include "ui/components/EmptyState.h"
#include "ui/components/Icons.h"
#include "ui/components/ListFocus.h"
#include "ui/components/ServiceText.h"
#include "ui/components/SkeletonList.h"
#include "ui/components/Style.h"
#include "ui/shared/PageLoading.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>


BookingsView::BookingsView(AppModel *model, CommandRegistry *commands, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_commands(commands)
    , m_list(new BookingListModel(this))
{
    setObjectName(QStringLiteral("bookingsView"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    outer->addWidget(split);

    // List pane.
    auto *listPane = new QWidget(split);
    listPane->setObjectName(QStringLiteral("bookingsListPane"));
    auto *listColumn = new QVBoxLayout(listPane);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    // At least this wide, and wider where a larger font needs it for the filter bar.
    listColumn->addStrut(320);

    m_search = new QLineEdit(listPane);
    m_search->setObjectName(QStringLiteral("bookingSearch"));
    m_search->setPlaceholderText(tr("Search bookings"));
    m_search->setAccessibleName(tr("Search bookings"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(Icons::icon(QStringLiteral("magnifyingglass")), QLineEdit::LeadingPosition);
    // The line edit's own buttons: the clear button gets a name, the magnifier says nothing.
    for (QToolButton *button : m_search->findChildren<QToolButton *>()) {
        QAction *action = button->defaultAction();
        if (action && action->objectName() == QLatin1String("_q_qlineeditclearaction")) {
            action->setText(tr("Clear search"));
            action->setToolTip(tr("Clear search"));
            button->setAccessibleName(tr("Clear search"));
        } else {
            Decorative::mark(button);
        }
    }
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(10, 10, 10, 0);
    searchRow->addWidget(m_search);
    listColumn->addLayout(searchRow);
    // setQuery compares texts before acting, so this connection does not loop.
    connect(m_search, &QLineEdit::textChanged, this, &BookingsView::setQuery);

    // One segmented control, each segment as wide as its title.
    auto *segments = new QWidget(listPane);
    segments->setObjectName(QStringLiteral("filterPicker"));
    AccessibleRole::makeChoiceGroup(segments, tr("Show"));
    segments->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    m_filters = new QButtonGroup(this);
    m_filters->setExclusive(true);
    // Segments follow the order of allFilters. Each button's id is the Filter's int value, so
    // idClicked maps back with Filter(id).
    const QList<Filter> filters = BookingFilters::allFilters();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const Filter f = filters.at(i);
        auto *button = new ElidedButton(BookingFilters::rawValue(f), segments);
        button->setObjectName(QStringLiteral("filter") + BookingFilters::rawValue(f));
        AccessibleRole::makeChoice(button);
        button->setChecked(f == m_query.filter);
        // Tab focus only: clicking a segment does not take keyboard focus away from the list.
        button->setFocusPolicy(Qt::TabFocus);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        segmentRow->addWidget(button);
        m_filters->addButton(button, int(f));
    }
    // Styled after all buttons exist, because the first and last segments are told apart by the
    // button count.
    styleSegments();
    connect(m_filters, &QButtonGroup::idClicked, this, [this](int id) { setFilter(Filter(id)); });

    m_typeButton = new QToolButton(listPane);
    m_typeButton->setObjectName(QStringLiteral("typeFilterMenu"));
    m_typeButton->setAccessibleName(tr("Filter by event type"));
    m_typeButton->setIcon(Icons::icon(QStringLiteral("line.3.horizontal.decrease.circle")));
    m_typeButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_typeButton->setPopupMode(QToolButton::InstantPopup);
    m_typeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Room for the menu arrow inside the button, beside the title rather than over the border.
    m_typeButton->setStyleSheet(QStringLiteral("QToolButton { padding-right: 16px; }"
                                               "QToolButton::menu-indicator { subcontrol-origin: padding;"
                                               " subcontrol-position: center right; right: 4px; }"));
    m_typeMenu = new QMenu(m_typeButton);
    m_typeMenu->setObjectName(QStringLiteral("typeMenu"));
    // The menu is refilled each time it opens, so it lists the model's current event types.
    connect(m_typeMenu, &QMenu::aboutToShow, this, &BookingsView::fillTypeMenu);
    m_typeButton->setMenu(m_typeMenu);
    AccessibleRole::makeMenuButton(m_typeButton);
    auto *filterBar = new FilterBar(segments, m_typeButton, listPane);
    listColumn->addWidget(filterBar);
    fillTypeMenu();

    m_listStack = new QStackedWidget(listPane);
    m_skeleton = new QWidget(m_listStack);
    m_skeleton->setObjectName(QStringLiteral("bookingsPlaceholder"));
    auto *skeletonColumn = new QVBoxLayout(m_skeleton);
    skeletonColumn->setContentsMargins(0, 0, 0, 0);
    skeletonColumn->addWidget(new SkeletonList(5, m_skeleton));
    skeletonColumn->addStretch();
    m_listStack->addWidget(m_skeleton);

    m_view = new QListView(m_listStack);
    m_view->setObjectName(QStringLiteral("bookingsList"));
    m_view->setAccessibleName(tr("Bookings"));
    ListFocus::install(m_view);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setItemDelegate(new BookingRow(m_view));
    m_view->setModel(m_list);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setMouseTracking(true);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list lies on the window itself, in whatever palette is in force.
    m_view->viewport()->setBackgroundRole(QPalette::Window);
    connect(m_view, &QWidget::customContextMenuRequested, this, &BookingsView::showContextMenu);
    // Ignores selection changes made while m_updating is set, which come from list updates and
    // syncSelection. Otherwise the first selected row's id is written to the model, and no row or
    // an empty id clears it with nullopt.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_updating)
            return;
        const QModelIndexList rows = m_view->selectionModel()->selectedRows();
        const QString id = rows.isEmpty() ? QString() : m_list->idAt(rows.first().row());
        m_model->setSelectedBooking(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    m_listStack->addWidget(m_view);
    listColumn->addWidget(m_listStack, 1);

    // Detail pane.
    m_detailStack = new QStackedWidget(split);
    m_detailStack->setObjectName(QStringLiteral("bookingDetailPane"));
    m_detailStack->setMinimumWidth(340);
    m_noSelection = new EmptyState(tr("Select a booking"), QStringLiteral("sidebar.right"),
                                   tr("Details, notes and actions appear here."), m_detailStack);
    m_noSelection->setObjectName(QStringLiteral("noSelection"));
    m_detailStack->addWidget(m_noSelection);

    split->addWidget(listPane);
    split->addWidget(m_detailStack);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // The list pane opens wide enough for its whole filter bar.
    split->setSizes({std::max(380, filterBar->sizeHint().width()), 520});

    // Only marks the cache stale; the second connection below queues the refresh that reads it.
    connect(m_model, &AppModel::snapshotChanged, this, [this] { m_allStale = true; });
    // Only what the page shows: the snapshot, the first load and the clock.
    connect(m_model, &AppModel::snapshotChanged, this, &BookingsView::scheduleRefresh);
    // History changes also invalidate the cached booking list before refreshing.
    connect(m_model, &AppModel::historyChanged, this, [this] {
        m_allStale = true;
        scheduleRefresh();
    });
    // Loading states decide whether the skeleton shows, and ticked moves now; none of them touches
    // the cache.
    connect(m_model, &AppModel::firstLoadDoneChanged, this, &BookingsView::scheduleRefresh);
    connect(m_model, &AppModel::accountLoadingChanged, this, &BookingsView::scheduleRefresh);
    connect(m_model, &AppModel::ticked, this, &BookingsView::scheduleRefresh);
    // Acts at once rather than through scheduleRefresh, since only the selection and the detail
    // pane depend on it.
    connect(m_model, &AppModel::selectedBookingChanged, this, [this] {
        syncSelection();
        refreshDetail();
    });
    // Refreshes synchronously, so the page has content before it is first shown.
    refresh();
}

void BookingsView::styleSegments()
{
    // The chosen segment wears the one selection fill, readable in either palette.
    const QList<QAbstractButton *> buttons = m_filters->buttons();
    const QColor fill = Style::selectionFill(this);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        // Only the first segment draws a left border, so neighbouring borders do not double. With
        // three segments, the first gets left radii of 6, the last right radii of 6 and the middle
        // none; a lone button gets both.
        const bool firstSegment = i == 0;
        const bool lastSegment = i == buttons.size() - 1;
        buttons.at(i)->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid palette(mid); border-left-width: %1px; "
                           "border-top-left-radius: %2px; border-bottom-left-radius: %2px; "
                           "border-top-right-radius: %3px; border-bottom-right-radius: %3px; "
                           "background: palette(button); color: palette(button-text); padding: 3px 8px; }"
                           "QPushButton:checked { background: %4; color: palette(highlighted-text); }")
                .arg(QString::number(firstSegment ? 1 : 0), QString::number(firstSegment ? 6 : 0),
                     QString::number(lastSegment ? 6 : 0), fill.name()));
    }
}

void BookingsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The stylesheet holds the selection fill as a fixed colour name, so a palette change must
    // rebuild it.
    if (event->type() == QEvent::PaletteChange)
        styleSegments();
}

void BookingsView::setFilter(Filter filter)
{
    // The button is checked even when the filter is unchanged, keeping the segment in step when
    // the call comes from elsewhere.
    if (auto *button = m_filters->button(int(filter)))
        button->setChecked(true);
    if (m_query.filter == filter)
        return;
    m_query.filter = filter;
    refreshList();
}

void BookingsView::setTypeFilter(const std::optional<QString> &slug)
{
    if (m_query.typeFilter == slug)
        return;
    m_query.typeFilter = slug;
    updateTypeTitle();
    refreshList();
}

void BookingsView::setQuery(const QString &text)
{
    // Traced for an outside call with "x": setText emits textChanged, and the nested setQuery("x")
    // sets m_query.text and refreshes. The outer call then finds the texts equal and returns, so
    // only one refresh runs.
    if (m_search->text() != text)
        m_search->setText(text); // comes back through textChanged
    if (m_query.text == text)
        return;
    m_query.text = text;
    refreshList();
}

const QList<Booking> &BookingsView::allBookings()
{
    // A new list makes the folded search texts stale too, since they are derived from it.
    if (m_allStale) {
        m_all = m_model->allBookings();
        m_allStale = false;
        m_foldedStale = true;
    }
    return m_all;
}

QList<Booking> BookingsView::filtered() const
{
    // Filters the model's list directly, bypassing the cached list and folded texts that
    // refreshList uses.
    return BookingFilters::filtered(m_model->allBookings(), m_query, m_model->clock().now(),
                                    [this](const QString &slug) { return m_model->typeTitle(slug); });
}

void BookingsView::scheduleRefresh()
{
    // One model change often brings several signals: redo the page once.
    if (m_refreshQueued)
        return;
    // The flag is cleared before refresh runs, so signals emitted during the refresh queue a new
    // one.
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshQueued = false;
        refresh();
    });
}

void BookingsView::refresh()
{
    updateTypeTitle();
    refreshList();
    refreshDetail();
}

bool BookingsView::showsPlaceholder() const
{
    return PageLoading::showsPlaceholder(m_model->firstLoadDone(), m_model->accountLoading());
}

void BookingsView::refreshList()
{
    // While the placeholder shows, the list model and caches are left untouched.
    if (showsPlaceholder()) {
        m_listStack->setCurrentWidget(m_skeleton);
        return;
    }
    const QList<Booking> &all = allBookings();
    const QDateTime now = m_model->clock().now();
    const auto title = [this](const QString &slug) { return m_model->typeTitle(slug); };
    // Folded texts are built only while searching, and once per list change.
    if (!m_query.text.isEmpty() && m_foldedStale) {
        m_folded = BookingFilters::foldedSearchTexts(all, title);
        m_foldedStale = false;
    }
    // Without search text, the filter uses type titles; with text, it matches against the
    // precomputed folded texts.
    const auto indices = m_query.text.isEmpty() ? BookingFilters::filteredIndices(all, m_query, now, title)
                                                : BookingFilters::filteredIndices(all, m_folded, m_query, now);
    const auto groups = BookingFilters::groupedIndices(all, indices, m_query.filter);
    // Guards the row changes of update, so selection changes they cause are not written back to
    // the model.
    m_updating = true;
    m_list->update(all, groups, now, [this](const QString &slug) {
        return BookingListModel::TypeLook{m_model->typeTitle(slug), m_model->color(slug)};
    });
    m_updating = false;
    // After rows move, the model's selection is reapplied to its new row.
    syncSelection();
    if (indices.isEmpty())
        showEmptyState();
    else
        m_listStack->setCurrentWidget(m_view);
}

void BookingsView::showEmptyState()
{
    const QString title = BookingFilters::emptyTitle(m_query.filter, m_query.text);
    // The empty-state widget is reused while its title stays the same; otherwise it is replaced.
    if (!m_empty || m_emptyKey != title) {
        if (m_empty) {
            m_listStack->removeWidget(m_empty);
            // deleteLater defers destruction to the event loop rather than deleting the widget
            // immediately.
            m_empty->deleteLater();
        }
        m_empty = new EmptyState(title, BookingFilters::emptySymbol(m_query.text),
                                 BookingFilters::emptyDescription(m_query.text), m_listStack);
        m_empty->setObjectName(QStringLiteral("bookingsEmpty"));
        m_listStack->addWidget(m_empty);
        m_emptyKey = title;
    }
    m_listStack->setCurrentWidget(m_empty);
}

void BookingsView::syncSelection()
{
    // Reflect the model's selection without writing it back.
    const std::optional<QString> selected = m_model->selectedBooking();
    const int row = selected ? m_list->rowOf(*selected) : -1;
    QItemSelectionModel *selection = m_view->selectionModel();
    const QModelIndexList current = selection->selectedRows();
    // Returns early when the view already matches, so the selection is not reset needlessly. For
    // example, a model id on row 4 with row 4 already the only selection changes nothing.
    if (row >= 0 && current.size() == 1 && current.first().row() == row)
        return;
    if (row < 0 && current.isEmpty())
        return;
    m_updating = true;
    // When the id has no row, an invalid index is passed.
    ListFocus::select(m_view, row >= 0 ? m_list->index(row) : QModelIndex());
    m_updating = false;
}

void BookingsView::refreshDetail()
{
    std::optional<Booking> found;
    // Nothing listed, nothing detailed: a booking shown now may be the former account's.
    if (const auto id = m_model->selectedBooking(); id && !showsPlaceholder()) {
        // A linear scan of the cached list for the selected id.
        for (const Booking &b : allBookings()) {
            if (b.id == *id) {
                found = b;
                break;
            }
        }
    }
    if (!found) {
        m_detailStack->setCurrentWidget(m_noSelection);
        if (m_detail) {
            m_detailStack->removeWidget(m_detail);
            m_detail->deleteLater();
            m_detail = nullptr;
        }
        return;
    }
    // The same booking keeps its widget and only gets the new data; a different booking gets a new
    // BookingDetail.
    if (m_detail && m_detail->booking().id == found->id) {
        m_detail->setBooking(*found);
    } else {
        if (m_detail) {
            m_detailStack->removeWidget(m_detail);
            m_detail->deleteLater();
        }
        m_detail = new BookingDetail(m_model, *found, m_commands, m_detailStack);
        m_detailStack->addWidget(m_detail);
    }
    m_detailStack->setCurrentWidget(m_detail);
}

void BookingsView::fillTypeMenu()
{
    // clear deletes the actions the menu created, and their connections go with them.
    m_typeMenu->clear();
    QAction *all = m_typeMenu->addAction(tr("All event types"));
    connect(all, &QAction::triggered, this, [this] { setTypeFilter(std::nullopt); });
    m_typeMenu->addSeparator();
    for (const EventType &type : m_model->eventTypes()) {
        QAction *item = m_typeMenu->addAction(QString());
        ServiceText::setText(item, type.title);
        item->setData(type.slug);
        // The slug is captured by value, so each action keeps its own type after the loop.
        connect(item, &QAction::triggered, this, [this, slug = type.slug] { setTypeFilter(slug); });
    }
}

void BookingsView::updateTypeTitle()
{
    // With a type chosen, the button shows that type's title from the model.
    const QString title = m_query.typeFilter ? m_model->typeTitle(*m_query.typeFilter) : tr("All types");
    ServiceText::setText(m_typeButton, title);
}

void BookingsView::showContextMenu(const QPoint &pos)
{
    const QModelIndex index = m_view->indexAt(pos);
    if (!index.isValid())
        return;
    // Context menus open only on booking rows; empty space and day headers get none.
    if (index.data(BookingListModel::KindRole).value<BookingListModel::Kind>() != BookingListModel::Kind::booking)
        return;
    const Booking b = index.data(BookingListModel::BookingRole).value<Booking>();
    QMenu *menu = BookingActions::menu(m_model, b, this);
    // Each popup frees itself when closed; popup does not block.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->viewport()->mapToGlobal(pos));
}
