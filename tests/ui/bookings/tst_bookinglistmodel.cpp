/*
 * Checks BookingListModel, which turns day groups of bookings into one flat list where a
 * day-header row comes before each group's booking rows. Each test builds bookings at minute
 * offsets from the fixed kNow and passes them through groupsOf, which filters and then groups
 * them. It hands the groups to update and compares the resulting rows with expectedRows of the
 * same groups. QAbstractItemModelTester checks the model's consistency on every change. Signal
 * spies and persistent indexes show that update edits rows by difference (insert, remove, change)
 * rather than by resetting, and that a held row keeps its identity.
 */
#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QtTest>

#include "support/TestEnvironment.h"
#include "ui/bookings/BookingListModel.h"

using namespace BookingFilters;

namespace {

// Every start time is an offset from this UTC instant. For example, make("a", 1500) starts 25
// hours later, at 13:00 on 11 March.
const QDateTime kNow(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);

// startMin is in minutes and may be negative. Every booking lasts 30 minutes, and name and email
// are derived from the id, so two bookings with the same id also have the same guest.
Booking make(const QString &id, qint64 startMin, BookingStatus::Value status = BookingStatus::confirmed)
{
    Booking b;
    b.id = id;
    b.type = QStringLiteral("intro");
    b.start = kNow.addSecs(startMin * 60);
    b.end = b.start.addSecs(30 * 60);
    b.name = QStringLiteral("Guest ") + id;
    b.email = id + QStringLiteral("@example.com");
    b.tz = QStringLiteral("UTC");
    b.status = status;
    return b;
}

// Any slug other than "intro" gets the title "Meeting"; both titles share one colour.
BookingListModel::TypeLook look(const QString &slug)
{
    return {slug == QLatin1String("intro") ? QStringLiteral("Intro Call") : QStringLiteral("Meeting"),
            QStringLiteral("#0A84FF")};
}

// Filters by the given Filter with the filter's other two fields left empty, matching type titles
// through look, then groups by day in UTC. The tests compare the model against expectedRows of
// this same result.
QList<DayGroup> groupsOf(const QList<Booking> &list, Filter filter = Filter::all)
{
    return grouped(filtered(list, {filter, {}, {}}, kNow, [](const QString &s) { return look(s).title; }), filter,
                   QTimeZone("UTC"));
}

// "day" rows as their ISO date, bookings as their id.
QStringList rows(const BookingListModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        const QModelIndex i = m.index(r);
        // A header row contributes its date and a booking row its id, so this list can be compared
        // directly with expectedRows.
        if (i.data(BookingListModel::KindRole).value<BookingListModel::Kind>() == BookingListModel::Kind::day)
            out << i.data(BookingListModel::DayRole).toDate().toString(Qt::ISODate);
        else
            out << i.data(BookingListModel::IdRole).toString();
    }
    return out;
}

// Gives the row order the model must show: each group's day, then that group's bookings in their
// order.
QStringList expectedRows(const QList<DayGroup> &groups)
{
    QStringList out;
    for (const auto &g : groups) {
        out << g.day.toString(Qt::ISODate);
        for (const auto &b : g.bookings)
            out << b.id;
    }
    return out;
}

} // namespace

class TestBookingListModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before any test slot.
    void initTestCase() { TestEnvironment::fix(); }

    void rowsAndRoles()
    {
        BookingListModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Booking link = make("b", 60);
        link.meet = QStringLiteral("https://meet.example.com/x");
        // a (+1500 min) falls on 11 March, b (+60) at 13:00 on 10 March and c (-1440) at 12:00 on
        // 9 March. Each lands on its own day, so the model has six rows with the latest day first.
        m.update(groupsOf({make("a", 1500), link, make("c", -1440, BookingStatus::cancelled)}, Filter::all), kNow, look);
        QCOMPARE(rows(m), (QStringList{"2025-03-11", "a", "2025-03-10", "b", "2025-03-09", "c"}));
        QCOMPARE(m.index(0).data().toString(), QStringLiteral("Tuesday, March 11"));
        // Header rows carry no selectable flag, so views cannot select a date.
        QCOMPARE(m.flags(m.index(0)) & Qt::ItemIsSelectable, Qt::ItemFlags());
        QVERIFY(m.flags(m.index(1)) & Qt::ItemIsSelectable);
        QCOMPARE(m.index(3).data(BookingListModel::TypeTitleRole).toString(), QStringLiteral("Intro Call"));
        // Row 3 is b, the only booking with a meet link, so only it reports CameraRole true.
        QCOMPARE(m.index(3).data(BookingListModel::CameraRole).toBool(), true);
        QCOMPARE(m.index(1).data(BookingListModel::CameraRole).toBool(), false);
        // The accessible text lists the name, the start time in the booking's zone and the type
        // title, then a link note if there is one. A cancelled booking such as c gets "Cancelled"
        // right after the name.
        QCOMPARE(m.index(3).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Guest b, 1:00 PM \u00B7 Intro Call, Has Google Meet link"));
        QCOMPARE(m.index(5).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Guest c, Cancelled, 12:00 PM \u00B7 Intro Call"));
        QCOMPARE(m.rowOf("b"), 3);
        QCOMPARE(m.rowOf("zz"), -1);
        // Header rows have no id, so idAt returns an empty string for them.
        QCOMPARE(m.idAt(0), QString());
    }

    // A refresh that changes one booking and adds another keeps every other row
    // (and a persistent index on it) in place, and never resets.
    void updatesByDifference()
    {
        BookingListModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // a (+2000 min, 21:20) and b (+1500, 13:00) share 11 March; c (13:00) and d (11:00) share
        // 10 March. That gives two groups and six rows.
        QList<Booking> list{make("a", 2000), make("b", 1500), make("c", 60), make("d", -60)};
        m.update(groupsOf(list), kNow, look);
        const QPersistentModelIndex selected = m.index(m.rowOf("c"));

        QSignalSpy reset(&m, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);

        // The same input must emit no insert, remove or change at all.
        m.update(groupsOf(list), kNow, look); // the minute tick with nothing new
        QCOMPARE(inserted.count() + removed.count() + changed.count(), 0);

        list[0].name = QStringLiteral("Renamed");
        list.insert(2, make("new", 90));
        // "new" starts at 13:30 on 10 March, between c and d. The expected result is one insertion
        // for it and one dataChanged for the rename of a, with no removal.
        m.update(groupsOf(list), kNow, look);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(changed.count(), 1);
        // A booking row's display text is the guest name.
        QCOMPARE(m.index(m.rowOf("a")).data().toString(), QStringLiteral("Renamed"));
        QVERIFY(selected.isValid());
        QCOMPARE(selected.data(BookingListModel::IdRole).toString(), QStringLiteral("c"));

        // Time passing: "d" stays, "c" ends and gains its Done state as a change.
        changed.clear();
        // At 15:00, c (13:00–13:30) and "new" (13:30–14:00) have both ended since the last update.
        // That is why at least one change, not exactly one, is expected.
        m.update(groupsOf(list), kNow.addSecs(3 * 3600), look);
        QVERIFY(changed.count() >= 1);
        QCOMPARE(rows(m), expectedRows(groupsOf(list)));
    }

    // Any sequence of lists ends with exactly the wanted rows.
    void randomSequences()
    {
        BookingListModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&m, &QAbstractItemModel::modelAboutToBeReset);
        // A fixed seed makes every round reproducible.
        QRandomGenerator rng(7);
        QList<Booking> pool;
        // 60 bookings spread over plus or minus 5 days, each with one of the first five status
        // values.
        for (int i = 0; i < 60; ++i)
            pool << make(QString::number(i), rng.bounded(-5 * 1440, 5 * 1440),
                         BookingStatus::Value(rng.bounded(0, 5)));
        const QList<Filter> filters = allFilters();
        // Each round keeps a booking with a 2 in 3 chance, sometimes moves one start within plus
        // or minus 5 days, and picks a random filter. The model must reach the expected rows
        // without ever resetting.
        for (int round = 0; round < 200; ++round) {
            QList<Booking> list;
            for (const auto &b : pool)
                if (rng.bounded(3) != 0)
                    list << b;
            if (rng.bounded(4) == 0 && !list.isEmpty()) // a start moves
                list[rng.bounded(list.size())].start = kNow.addSecs(rng.bounded(-7200, 7200) * 60);
            // Sorted latest first, keeping equal starts in pool order.
            std::stable_sort(list.begin(), list.end(), [](auto &a, auto &b) { return a.start > b.start; });
            const Filter f = filters[rng.bounded(filters.size())];
            const auto groups = groupsOf(list, f);
            m.update(groups, kNow, look);
            QCOMPARE(rows(m), expectedRows(groups));
        }
        QCOMPARE(reset.count(), 0);
    }

    // A search keystroke that keeps every third row: a held row (the selection)
    // keeps its index even when the rest moves in a few large runs.
    void heldRowSurvivesLargeChanges()
    {
        BookingListModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<Booking> list;
        // Starts run from +5000 min down to -2787 min, 13 minutes apart. That spans 8 to 13 March,
        // so there are six day headers.
        for (int i = 0; i < 600; ++i)
            list << make(QString::number(i), 5000 - i * 13);
        m.update(groupsOf(list), kNow, look);
        const QPersistentModelIndex held = m.index(m.rowOf("300"));
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
        QList<Booking> third;
        // Keeps ids 0, 3, 6 and so on. 300 is a multiple of 3, so the held booking stays.
        for (int i = 0; i < list.size(); i += 3)
            third << list[i];
        m.update(groupsOf(third), kNow, look);
        QCOMPARE(rows(m), expectedRows(groupsOf(third)));
        // Removing two of every three rows one at a time would take hundreds of signals. This
        // bound allows only a few large removals and insertions, and the held row must stay out of
        // them.
        QVERIFY(removed.count() + inserted.count() <= 4);
        QVERIFY(held.isValid());
        QCOMPARE(held.data(BookingListModel::IdRole).toString(), QStringLiteral("300"));
        // Restoring all 600 rows must not disturb the held row either.
        m.update(groupsOf(list), kNow, look);
        QCOMPARE(rows(m), expectedRows(groupsOf(list)));
        QCOMPARE(held.data(BookingListModel::IdRole).toString(), QStringLiteral("300"));
    }

    void repeatedIdsGetTheirOwnRows()
    {
        BookingListModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Both bookings fall on 10 March, giving one header and two rows. rowOf returns the first
        // row that matches, row 1.
        m.update(groupsOf({make("x", 60), make("x", 30)}), kNow, look);
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.rowOf("x"), 1);
        // An empty group list leaves no rows, not even headers.
        m.update({}, kNow, look);
        QCOMPARE(m.rowCount(), 0);
    }
};

// The class is declared in this .cpp, so its moc output is included at the end.
QTEST_MAIN(TestBookingListModel)
#include "tst_bookinglistmodel.moc"
