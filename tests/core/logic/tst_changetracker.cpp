/*
 * Tests how ChangeTracker turns batches of bookings into booked and cancelled events, and how it
 * stores its state. ingest takes a batch, a time to set the cursor from, a prime flag and
 * optionally the current time. It remembers ids in seenActive and seenCancelled so repeats stay
 * silent; these sets are cut from above 5000 to the 2000 most recent. The state is saved as JSON
 * with the cursor in seconds after 2001-01-01 UTC, read back tolerantly, and written owner-only
 * without stray files.
 */
#include "core/api/ISODate.h"
#include "core/logic/ChangeTracker.h"
#include "support/NoNewFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fixed reference instant; booking start and updated times are offsets from it in minutes.
const QDateTime t0(QDate(2025, 3, 4), QTime(12, 0), Qt::UTC);

// Builds a Booking that starts startMinute minutes after t0 and lasts 1800 s. With the default 600
// it runs from t0 + 600 min to t0 + 630 min. The optional updatedMinute sets its updated time,
// which orders events.
Booking booking(const QString &id, BookingStatus::Value status, std::optional<int> updatedMinute = std::nullopt,
                int startMinute = 600)
{
    std::optional<QDateTime> updated;
    if (updatedMinute)
        updated = t0.addSecs(*updatedMinute * 60);
    return Booking(id, QStringLiteral("intro"), t0.addSecs(startMinute * 60), t0.addSecs(startMinute * 60 + 1800),
                   QStringLiteral("Ada"), QStringLiteral("ada@example.com"), QStringLiteral("UTC"), std::nullopt,
                   status, std::nullopt, std::nullopt, updated, std::nullopt, std::nullopt);
}

// Returns the permission bits of path (for example 0600), or 0 when stat fails.
unsigned mode(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

// JSON written with single quotes, to keep the tables readable.
QByteArray j(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

using Kind = ChangeEvent::Kind;
using Batches = QList<QList<Booking>>;
using Events = QList<std::pair<Kind, QString>>;

// Reduces events to (kind, id) pairs so rows can state expectations without building whole
// bookings.
Events summary(const QList<ChangeEvent> &events)
{
    Events out;
    for (const ChangeEvent &e : events)
        out.append({e.kind, e.booking.id});
    return out;
}

} // namespace

class TestChangeTracker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newTrackerStartsAtDistantPast()
    {
        const ChangeTracker tracker;
        QCOMPARE(tracker.cursor, ISO::distantPast());
        QVERIFY(tracker.seenActive.isEmpty());
        QVERIFY(tracker.seenCancelled.isEmpty());
    }

    void emptyBatchMovesCursor()
    {
        ChangeTracker tracker;
        QVERIFY(tracker.ingest({}, t0, false).isEmpty());
        // The cursor is set five seconds before the given time, even for an empty batch.
        QCOMPARE(tracker.cursor, t0.addSecs(-5));
        // Passing no time leaves the cursor where it was.
        tracker.ingest({booking("a", BookingStatus::confirmed)}, std::nullopt, false);
        QCOMPARE(tracker.cursor, t0.addSecs(-5));
    }

    // Each row is a sequence of batches; the events of all batches are compared in order.
    void ingest_data()
    {
        QTest::addColumn<Batches>("batches");
        QTest::addColumn<Events>("expected");

        using B = BookingStatus;
        // A confirmed booking is announced once; the repeat and a later pending report of the same
        // id add nothing.
        QTest::newRow("new confirmed once, repeat silent")
            << Batches{{booking("a", B::confirmed)}, {booking("a", B::confirmed)}, {booking("a", B::pending)}}
            << Events{{Kind::booked, "a"}};
        QTest::newRow("pending then confirmed is one booked")
            << Batches{{booking("a", B::pending)}, {booking("a", B::confirmed)}}
            << Events{{Kind::booked, "a"}};
        // A booking first seen cancelled is not later announced as booked.
        QTest::newRow("first seen cancelled, later active: no booked")
            << Batches{{booking("a", B::cancelled)}, {booking("a", B::confirmed)}}
            << Events{{Kind::cancelled, "a"}};
        QTest::newRow("cancelled twice is one event")
            << Batches{{booking("a", B::cancelled)}, {booking("a", B::cancelled)}}
            << Events{{Kind::cancelled, "a"}};
        // Rejected and unknown statuses raise no event and do not mark the id as seen, so a later
        // confirmed report is still news.
        QTest::newRow("rejected and unknown ignored, later confirmed is booked")
            << Batches{{booking("a", B::rejected), booking("b", B::unknown)},
                                     {booking("a", B::confirmed)}}
            << Events{{Kind::booked, "a"}};
        // Events are sorted by updated time. A booking with none sorts by its start, here t0 + 20
        // min, between early (t0 + 10) and late (t0 + 30).
        QTest::newRow("ordered by updated, then by start when absent")
            << Batches{{booking("late", B::confirmed, 30), booking("early", B::confirmed, 10),
                                      booking("by-start", B::confirmed, std::nullopt, 20)}}
            << Events{{Kind::booked, "early"}, {Kind::booked, "by-start"}, {Kind::booked, "late"}};
        // The sort is stable: equal keys keep the order the batch lists them in.
        QTest::newRow("equal keys keep service order")
            << Batches{{booking("x", B::confirmed, 5), booking("y", B::confirmed, 5)}}
            << Events{{Kind::booked, "x"}, {Kind::booked, "y"}};
        // The same id twice in one batch is taken in updated order: confirmed at 10 gives booked
        // before cancelled at 20 gives cancelled.
        QTest::newRow("listed twice: confirmed then cancelled by updated")
            << Batches{{booking("a", B::cancelled, 20), booking("a", B::confirmed, 10)}}
            << Events{{Kind::booked, "a"}, {Kind::cancelled, "a"}};
    }

    void ingest()
    {
        QFETCH(Batches, batches);
        QFETCH(Events, expected);
        ChangeTracker tracker;
        QList<ChangeEvent> events;
        for (const QList<Booking> &batch : std::as_const(batches))
            events += tracker.ingest(batch, t0, false);
        QCOMPARE(summary(events), expected);
    }

    // A booking that ended before now is learnt without an event, whatever it
    // reports and however often; one still to come, or ending just now, is news.
    void anEndedBookingIsNoNews()
    {
        using B = BookingStatus;
        // Bookings start 600 minutes after t0 and last 30.
        const QDateTime now = t0.addSecs(630 * 60);
        ChangeTracker tracker;
        // past and gone run from 500 to 530, before now (630). ending ends exactly at now and next
        // starts at 700, so only those two raise events.
        const QList<Booking> batch{booking("past", B::confirmed, std::nullopt, 500),
                                   booking("gone", B::cancelled, std::nullopt, 500),
                                   booking("ending", B::confirmed),
                                   booking("next", B::pending, std::nullopt, 700)};
        // The fourth argument is the current time that decides which bookings have ended.
        const QList<ChangeEvent> events = tracker.ingest(batch, now, false, now);
        QCOMPARE(summary(events), (Events{{Kind::booked, "ending"}, {Kind::booked, "next"}}));
        // Ended bookings are still recorded in the seen sets.
        QVERIFY(tracker.seenActive.contains("past"));
        QVERIFY(tracker.seenCancelled.contains("gone"));
        const Booking pastCancelled = booking("past", B::cancelled, std::nullopt, 500);
        // A later cancellation of an ended booking stays silent too.
        QVERIFY(tracker.ingest({pastCancelled}, now, false, now).isEmpty());
    }

    void eventCarriesBookingAsReceived()
    {
        ChangeTracker tracker;
        const Booking b = booking("a", BookingStatus::confirmed, 3);
        const QList<ChangeEvent> events = tracker.ingest({b}, t0, false);
        // The event holds the booking exactly as it came in, compared field by field.
        QCOMPARE(events, (QList<ChangeEvent>{ChangeEvent{Kind::booked, b}}));
    }

    void primeLearnsWithoutEvents()
    {
        const QList<Booking> batch{booking("a", BookingStatus::confirmed), booking("b", BookingStatus::cancelled)};
        ChangeTracker tracker;
        // With prime set, ingest fills the seen sets and moves the cursor but returns no events,
        // so the same batch is silent afterwards.
        QVERIFY(tracker.ingest(batch, t0, true).isEmpty());
        QCOMPARE(tracker.cursor, t0.addSecs(-5));
        QVERIFY(tracker.ingest(batch, t0, false).isEmpty());
        // A cancelled booking's id goes into both sets.
        QCOMPARE(tracker.seenActive, (SeenIDs{"a", "b"}));
        QCOMPARE(tracker.seenCancelled, (SeenIDs{"b"}));
    }

    void cutAboveFiveThousand()
    {
        ChangeTracker tracker;
        // 4999 ids plus x make exactly 5000, which is not yet cut.
        for (int i = 0; i < 4999; ++i)
            tracker.seenActive.insert(QString::number(i));
        tracker.ingest({booking("x", BookingStatus::confirmed)}, t0, false);
        QCOMPARE(tracker.seenActive.size(), 5000);

        tracker.ingest({booking("y", BookingStatus::confirmed)}, t0, false);
        // y makes 5001, above the limit, so the set is cut to 2000.
        QCOMPARE(tracker.seenActive.size(), 2000);

        // The cut keeps the most recently seen: the booking just announced
        // and an old one seen again stay, the oldest go and count as new again.
        QVERIFY(tracker.seenActive.contains("y"));
        QVERIFY(tracker.seenActive.contains("x"));
        QVERIFY(tracker.seenActive.contains("4998"));
        // Insertion order was 0 to 4998, then x, then y, so the kept 2000 are 3001 to 4998 plus x
        // and y; 2999 falls out.
        QVERIFY(!tracker.seenActive.contains("2999"));
        QCOMPARE(tracker.ingest({booking("y", BookingStatus::confirmed)}, t0, false).size(), 0);
        // Id 0 was cut, so it is announced again.
        QCOMPARE(tracker.ingest({booking("0", BookingStatus::confirmed)}, t0, false).size(), 1);

        ChangeTracker cancelled;
        for (int i = 0; i < 5001; ++i)
            cancelled.seenCancelled.insert(QString::number(i));
        // The cut also runs on an empty batch.
        cancelled.ingest({}, t0, false);
        QCOMPARE(cancelled.seenCancelled.size(), 2000);
    }

    // The file keeps the order seen, so a cut after a restart still keeps the
    // newest; ids are named so that sorting them would reverse that order.
    void cutAfterRestartKeepsNewest()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("changes-v2.json");
        ChangeTracker tracker(t0);
        // Inserts 04999 down to 00001, then 00000 through ingest, so insertion order is the
        // reverse of sorted order and the set holds exactly 5000.
        for (int i = 4999; i > 0; --i)
            tracker.seenCancelled.insert(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
        tracker.ingest({booking("00000", BookingStatus::cancelled)}, t0, false);
        QVERIFY(tracker.save(path));

        ChangeTracker loaded = ChangeTracker::load(path);
        QCOMPARE(loaded, tracker);
        // announced makes 5001 and triggers the cut on the reloaded tracker.
        QCOMPARE(loaded.ingest({booking("announced", BookingStatus::cancelled)}, t0, false).size(), 1);
        QCOMPARE(loaded.seenCancelled.size(), 2000);
        QVERIFY(loaded.seenCancelled.contains("00000"));
        // The kept 2000 are announced, 00000 and the last 1998 inserted, 00001 to 01998; a sorted
        // order would have kept the highest ids instead.
        QVERIFY(loaded.seenCancelled.contains("01998"));
        QVERIFY(!loaded.seenCancelled.contains("04999"));
        QCOMPARE(loaded.ingest({booking("announced", BookingStatus::cancelled)}, t0, false).size(), 0);
    }

    void fileRoundTrip()
    {
        ChangeTracker tracker(QDateTime(QDate(2025, 3, 4), QTime(9, 30, 15, 250), Qt::UTC));
        // Non-ASCII ids must survive the JSON round trip unchanged.
        tracker.seenActive = {"a", "b", "ü-€"};
        tracker.seenCancelled = {"b"};
        const QByteArray bytes = tracker.toFileJson();
        QCOMPARE(ChangeTracker::fromFileJson(bytes), tracker);

        const QJsonObject object = QJsonDocument::fromJson(bytes).object();
        // The cursor is written as a JSON number, not as date text.
        QVERIFY(object.value("cursor").isDouble());
        // 2025-03-04T09:30:15.25Z is 762773415.25 s after 2001-01-01Z.
        QCOMPARE(object.value("cursor").toDouble(), 762773415.25);
        // A cursor of 0 reads as 2001-01-01 00:00 UTC.
        QCOMPARE(ChangeTracker::fromFileJson(j("{'cursor':0,'seenActive':[],'seenCancelled':[]}")).cursor,
                 QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    }

    void distantPastSurvivesFile()
    {
        const ChangeTracker tracker;
        QCOMPARE(ChangeTracker::fromFileJson(tracker.toFileJson()).cursor, ISO::distantPast());
    }

    // Each row is malformed in some way, including valid JSON with a missing member or a wrong
    // type. Each must read as a fresh tracker, not a partly filled one.
    void tolerantReader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("hello");
        QTest::newRow("truncated") << (j("{'cursor':12,'seenActive':['a'],'seenCanc"));
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("no seenCancelled") << (j("{'cursor':12,'seenActive':['a']}"));
        QTest::newRow("no cursor") << (j("{'seenActive':[],'seenCancelled':[]}"));
        QTest::newRow("cursor as date text")
            << (j("{'cursor':'2025-01-01T00:00:00Z','seenActive':[],'seenCancelled':[]}"));
        QTest::newRow("cursor null") << (j("{'cursor':null,'seenActive':[],'seenCancelled':[]}"));
        QTest::newRow("number in set") << (j("{'cursor':1,'seenActive':[1],'seenCancelled':[]}"));
        QTest::newRow("set as object") << (j("{'cursor':1,'seenActive':{},'seenCancelled':[]}"));
        // Cursor values far outside any date also give a fresh tracker.
        QTest::newRow("huge cursor") << (j("{'cursor':1e300,'seenActive':[],'seenCancelled':[]}"));
        QTest::newRow("huge negative cursor") << (j("{'cursor':-1e300,'seenActive':[],'seenCancelled':[]}"));
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe{\"", 5);
    }

    void tolerantReader()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(ChangeTracker::fromFileJson(bytes), ChangeTracker());
    }

    void unknownMembersIgnored()
    {
        const ChangeTracker tracker =
            ChangeTracker::fromFileJson(j("{'cursor':5.5,'seenActive':['a'],'seenCancelled':[],'later':{'x':1}}"));
        QCOMPARE(tracker.seenActive, SeenIDs{"a"});
        QCOMPARE(tracker.cursor, QDateTime(QDate(2001, 1, 1), QTime(0, 0, 5, 500), Qt::UTC));
    }

    void saveAndLoad()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("changes-v2.json");
        QCOMPARE(ChangeTracker::load(path), ChangeTracker()); // missing file

        ChangeTracker tracker(t0);
        tracker.seenActive = {"a"};
        QVERIFY(tracker.save(path));
        QCOMPARE(ChangeTracker::load(path), tracker);
        // The saved file is readable and writable by its owner only.
        QCOMPARE(mode(path), 0600u);
        // No temporary or backup file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"changes-v2.json"});

        // Huge garbage reads as a new tracker.
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // 8 MiB of open brackets.
        big.write(QByteArray(8 * 1024 * 1024, '['));
        big.close();
        QCOMPARE(ChangeTracker::load(path), ChangeTracker());
    }

    void saveDoesNotCreateFolder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Brindaro/changes-v2.json");
        // Save fails when the parent folder is missing and does not create it.
        QVERIFY(!ChangeTracker(t0).save(path));
        QVERIFY(!QFileInfo::exists(dir.filePath("Brindaro")));
    }

    void saveOntoFolderFailsCleanly()
    {
        QTemporaryDir dir;
        // A folder occupies the target path; save must fail and leave it a folder.
        QVERIFY(QDir(dir.path()).mkdir("changes-v2.json"));
        QVERIFY(!ChangeTracker(t0).save(dir.filePath("changes-v2.json")));
        QVERIFY(QFileInfo(dir.filePath("changes-v2.json")).isDir());
        // No files, hidden ones included, are left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        QFile plain(dir.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // A plain file where the parent folder should be also makes save fail.
        QVERIFY(!ChangeTracker(t0).save(dir.filePath("plain/changes-v2.json")));
    }

    void failedSaveKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("changes-v2.json");
        ChangeTracker first(t0);
        first.seenActive = {"old"};
        // first writes the file that the failed save must leave untouched.
        QVERIFY(first.save(path));

        ChangeTracker second(t0.addDays(1));
        second.seenActive = {"new"};
        bool saved = true;
        {
            // While this NoNewFiles guard is in scope and reports active, save returns false;
            // afterwards the file still holds first's contents and is the only one.
            const NoNewFiles limit;
            QVERIFY(limit.active());
            saved = second.save(path);
        }
        QVERIFY(!saved);
        QCOMPARE(ChangeTracker::load(path), first);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"changes-v2.json"});
    }
};

// Runs with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestChangeTracker)
#include "tst_changetracker.moc"
