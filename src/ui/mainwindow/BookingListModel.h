#pragma once

#include "BookingFilters.h"

#include <QAbstractListModel>
#include <QDateTime>

#include <functional>
#include <vector>

// The bookings list as one flat list: a day row, then that day's bookings.
// Each update is applied by difference (rows removed, inserted and changed, never
// a reset), so the view keeps its selection and scroll position.
class BookingListModel : public QAbstractListModel {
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

    // Brings the rows to `groups` at `now` by difference.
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

private:
    struct Row {
        Kind kind = Kind::booking;
        QString key;
        QDate day;
        Booking booking;
        TypeLook look;
        bool camera = false;
        bool over = false;
        bool sameContent(const Row &other) const;
    };

    std::vector<Row> m_rows;
    QHash<QString, int> m_index; // booking id -> row
    QDateTime m_now;

    void rebuildIndex();
};
