/*
 * Builds Snapshots from ModelHarness bookings placed relative to the harness clock, and checks
 * what SnapshotIndex and SnapshotQueries derive from them. Upcoming, next and today keep only
 * active bookings that have not ended and sort them by start. All bookings merges history and
 * upcoming by id, newest start first, and insights count the merged list.
 */
#include "app/SnapshotIndex.h"
#include "app/SnapshotQueries.h"
#include "core/logic/Insights.h"
#include "support/ModelHarness.h"

#include <QtTest>

class TestSnapshotQueries : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void upcomingNextAndToday()
    {
        ModelHarness h;
        Snapshot s;
        // The numbers are minutes from now, then a length. "ended" ran from -60 to -30, "endsNow"
        // ends exactly at now, and "running" runs from -10 to +20.
        s.upcoming = {
            h.booking(QStringLiteral("later"), QStringLiteral("intro"), 600),
            h.booking(QStringLiteral("cancelled"), QStringLiteral("intro"), 30, 30, BookingStatus::cancelled),
            h.booking(QStringLiteral("rejected"), QStringLiteral("intro"), 30, 30, BookingStatus::rejected),
            h.booking(QStringLiteral("unknown"), QStringLiteral("intro"), 30, 30, BookingStatus::unknown),
            h.booking(QStringLiteral("ended"), QStringLiteral("intro"), -60, 30),
            h.booking(QStringLiteral("endsNow"), QStringLiteral("intro"), -30, 30),
            h.booking(QStringLiteral("tieA"), QStringLiteral("intro"), 60, 30, BookingStatus::pending),
            h.booking(QStringLiteral("running"), QStringLiteral("intro"), -10, 30),
            h.booking(QStringLiteral("tieB"), QStringLiteral("intro"), 60),
            h.booking(QStringLiteral("tomorrow"), QStringLiteral("intro"), 24 * 60),
        };

        SnapshotIndex index(s);
        QStringList ids;
        for (const Booking &b : index.upcoming(h.now()))
            ids << b.id;
        // Cancelled, rejected and unknown bookings drop out, and so do "ended" and "endsNow", so a
        // booking ending at now counts as over. Pending "tieA" stays. What is left is sorted by
        // start: -10, 60, 60, 600, 1440.
        QCOMPARE(ids, (QStringList{"running", "tieA", "tieB", "later", "tomorrow"}));
        // next() is the earliest kept booking, even one already under way.
        QCOMPARE(index.next(h.now())->id, QStringLiteral("running"));
        ids.clear();
        for (const Booking &b : index.today(h.now()))
            ids << b.id;
        // "tomorrow" starts 24 hours after now, so today() leaves it out.
        QCOMPARE(ids, (QStringList{"running", "tieA", "tieB", "later"}));
    }


    void allBookingsMergesByIdLatestFirst()
    {
        ModelHarness h;
        Snapshot s;
        // History and upcoming both hold id "b", but only the history copy has this name.
        Booking pastForm = h.booking(QStringLiteral("b"), QStringLiteral("intro"), 120);
        pastForm.name = QStringLiteral("History form");
        s.history = {h.booking(QStringLiteral("a"), QStringLiteral("intro"), -300), pastForm};
        s.upcoming = {h.booking(QStringLiteral("b"), QStringLiteral("intro"), 120),
                      h.booking(QStringLiteral("c"), QStringLiteral("intro"), 60)};
        const QList<Booking> all = SnapshotQueries::allBookings(s);
        QCOMPARE(all.size(), 3);
        QCOMPARE(all.at(0).id, QStringLiteral("b"));
        // The merged "b" keeps the upcoming copy's name, so upcoming wins over history.
        QCOMPARE(all.at(0).name, QStringLiteral("Ann Lee"));
        QCOMPARE(all.at(1).id, QStringLiteral("c"));
        // Order is by start, latest first: b at +120, c at +60, a at -300.
        QCOMPARE(all.at(2).id, QStringLiteral("a"));
        // Insights count the merged list, 3 bookings, not the 4 entries the two lists hold.
        QCOMPARE(SnapshotQueries::insights(s, h.now()).total, 3);
    }

};

QTEST_GUILESS_MAIN(TestSnapshotQueries)
#include "tst_snapshotqueries.moc"
