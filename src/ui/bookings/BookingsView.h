#pragma once

#include "ui/bookings/BookingFilters.h"

#include <QWidget>

class AppModel;
class BookingDetail;
class BookingListModel;
class CommandRegistry;
class QButtonGroup;
class QLineEdit;
class QListView;
class QMenu;
class QSplitter;
class QStackedWidget;
class QToolButton;

// The Bookings page: filters, the type menu and the search over a list of
// bookings grouped by day, and the selected booking's detail beside it.
// Filter, type and search start afresh with each page; the selection lives in
// AppModel::selectedBooking.
class BookingsView : public QWidget {
    Q_OBJECT
public:
    using Filter = BookingFilters::Filter;

    // `commands` may be null: the cancel key then does nothing.
    explicit BookingsView(AppModel *model, CommandRegistry *commands = nullptr, QWidget *parent = nullptr);

    Filter filter() const { return m_query.filter; }
    std::optional<QString> typeFilter() const { return m_query.typeFilter; }
    QString query() const { return m_query.text; }

    void setFilter(Filter filter);
    void setTypeFilter(const std::optional<QString> &slug);
    // The search text, used as typed; also what the page's search field sets.
    void setQuery(const QString &text);

    // The page's search field (prompt "Search bookings"); a window may move it to its toolbar.
    QLineEdit *searchField() const { return m_search; }
    BookingListModel *listModel() const { return m_list; }
    QListView *listView() const { return m_view; }
    // The booking the detail pane shows, if any.
    BookingDetail *detail() const { return m_detail; }

    // The bookings listed now (the filter, type and search over all bookings).
    QList<Booking> filtered() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void styleSegments();
    void scheduleRefresh();
    // Nothing of the account in use to list yet.
    bool showsPlaceholder() const;
    void refresh();
    void refreshList();
    void refreshDetail();
    void syncSelection();
    void showEmptyState();
    void fillTypeMenu();
    void updateTypeTitle();
    void showContextMenu(const QPoint &pos);

    AppModel *m_model;
    CommandRegistry *m_commands;
    BookingFilters::Query m_query;
    BookingListModel *m_list;
    QListView *m_view;
    QLineEdit *m_search;
    QButtonGroup *m_filters;
    QToolButton *m_typeButton;
    QMenu *m_typeMenu;
    QStackedWidget *m_listStack;
    QWidget *m_skeleton;
    QWidget *m_empty = nullptr;
    QStackedWidget *m_detailStack;
    QWidget *m_noSelection;
    BookingDetail *m_detail = nullptr;
    // AppModel::allBookings as of the last snapshot: filter, type and search
    // changes and the minute tick work on it without merging again.
    QList<Booking> m_all;
    bool m_allStale = true;
    const QList<Booking> &allBookings();
    // Each booking's folded search text, made at the first search after a snapshot.
    QStringList m_folded;
    bool m_foldedStale = true;
    QString m_emptyKey;
    bool m_refreshQueued = false;
    bool m_updating = false;
};
