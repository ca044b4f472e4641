#pragma once

#include "ui/bookings/BookingFilters.h"
#include "ui/components/KeyedListModel.h"

#include <QDateTime>

#include <functional>
#include <vector>

// The bookings list as one flat list: a day row, then that day's bookings.
// Each update is applied by difference (rows removed, inserted and changed, never
// a reset), so the view keeps its selection and scroll position.
class BookingListModel : public KeyedListModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // Kind
        IdRole,                      // booking id; empty for a day row
        BookingRole,                 // Booking
        DayRole,                     // QDate of a day row
        TypeTitleRole,               // QString
        TypeColorRole,               // QString hex
        CameraRole,                  // bool: link, active, not over
        NowRole,                     // QDateTime the rows were evaluated at
    };
    enum class Kind { day, booking };
    Q_ENUM(Kind)

    // Title and colour of an event type by slug.
    struct TypeLook {
        QString title;
        QString color;
        bool operator==(const TypeLook &) const = default;
    };
    using TypeLookup = std::function<TypeLook(const QString &slug)>;

    explicit BookingListModel(QObject *parent = nullptr);

    // Brings the rows to `groups` (positions in `all`) at `now` by difference.
    void update(const QList<Booking> &all, const QList<BookingFilters::IndexGroup> &groups, const QDateTime &now,
                const TypeLookup &look);
    void update(const QList<BookingFilters::DayGroup> &groups, const QDateTime &now, const TypeLookup &look);

    // Row of the booking with this id, or -1.
    int rowOf(const QString &id) const;
    QString idAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Day header text: full weekday, full month and day, no year, current locale.
    static QString dayTitle(const QDate &day);

protected:
    void afterRows() override;

private:
    struct Row {
        Kind kind = Kind::booking;
        QString key;
        QDate day;
        qsizetype source = -1; // position in m_all, or in m_previous while an update runs
        bool fresh = true;
        TypeLook look;
        // What time changes about a row: its end passing now.
        bool notOver = false;
        bool over = false;
    };

    const Booking &booking(const Row &row) const
    {
        return row.fresh ? m_all.at(row.source) : m_previous.at(row.source);
    }

    QList<Booking> m_all;
    QList<Booking> m_previous;
    std::vector<Row> m_rows;
    QHash<QString, int> m_index; // row key (a booking's id) -> row
    QHash<QString, int> m_nextIndex; // m_index once an update's rows are in place
    QDateTime m_now;

    // Above this many runs of removed and inserted rows, an update moves only
    // the rows someone holds an index on.
    static constexpr int kMaxRuns = 48;
};
