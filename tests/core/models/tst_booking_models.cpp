/*
 * Tests how the Booking, Account, GoogleStatus, SlotList, Poll and ReleaseInfo models decode from
 * JSON bytes with JSON::decode and write back with toJson and JSON::encode. Booking inputs come
 * from one minimal valid booking, with a single key added, replaced or removed by the helpers.
 * Decoding failures are checked through the JSON::DecodingError description, which has the form
 * "path: message", for example "answers[1].a: key not found". Other tests check equality, qHash
 * and copy independence, so that two values are equal and hash alike exactly when their fields
 * match, and editing a copy leaves the original unchanged.
 */
#include "core/models/Account.h"
#include "core/models/Booking.h"
#include "core/models/GoogleStatus.h"
#include "core/models/Poll.h"
#include "core/models/ReleaseInfo.h"
#include "core/models/SlotList.h"

#include <QTest>

#include <functional>

namespace {

// Holds only the eight keys of a booking with no optional members; minimalBookingHasNoOptionals
// expects toJson to write back exactly these keys and values, so adding a key here breaks that
// test.
const QByteArray minimalBooking =
    R"({"id":"b1","type":"intro","start":"2024-03-05T09:00:00Z","end":"2024-03-05T09:30:00Z","name":"Guest","email":"g@x.org","tz":"Europe/Paris","status":"confirmed"})";

// The minimal booking with one key added or replaced.
QByteArray bookingWith(const QByteArray &key, const QByteArray &value)
{
    QJsonObject o = JSON::parse(minimalBooking).toObject();
    // The value is raw JSON text, wrapped in brackets so that any value, scalars and null
    // included, parses as the one element of an array; for example "5" becomes [5] and the number
    // 5 is inserted, and insert replaces an existing key such as "status".
    o.insert(QString::fromUtf8(key), JSON::parse("[" + value + "]").toArray().at(0));
    return JSON::encode(o);
}

// Removing a key that is not present returns the minimal booking unchanged.
QByteArray bookingWithout(const QByteArray &key)
{
    QJsonObject o = JSON::parse(minimalBooking).toObject();
    o.remove(QString::fromUtf8(key));
    return JSON::encode(o);
}

// Fills every optional member except inCalendar, which is not passed and stays unset. Created and
// updated are one day before start and the status is pending. Each call builds a new, equal value,
// and the equality and hash tests rely on that.
Booking sampleBooking()
{
    const QDateTime start(QDate(2024, 3, 5), QTime(9, 0), Qt::UTC);
    return Booking(QStringLiteral("b1"), QStringLiteral("intro"), start, start.addSecs(1800), QStringLiteral("Guest"),
                   QStringLiteral("g@x.org"), QStringLiteral("UTC"), QStringLiteral("notes"), BookingStatus::pending,
                   QStringLiteral("https://meet.example.com/abc"), start.addDays(-1), start.addDays(-1), false,
                   QList<Answer>{{QStringLiteral("q"), QStringLiteral("a")}});
}

} // namespace

// Each private slot is one QtTest function; a slot ending in _data fills the table rows that the
// slot of the same name reads with QFETCH.
class TestBookingModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only the five exact lowercase strings map to their own variant; other text, other letter
    // case, and any non-string JSON value all decode to unknown rather than failing.
    void status_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("pending") << QByteArray(R"("pending")") << int(BookingStatus::pending);
        QTest::newRow("confirmed") << QByteArray(R"("confirmed")") << int(BookingStatus::confirmed);
        QTest::newRow("cancelled") << QByteArray(R"("cancelled")") << int(BookingStatus::cancelled);
        QTest::newRow("rejected") << QByteArray(R"("rejected")") << int(BookingStatus::rejected);
        QTest::newRow("unknown") << QByteArray(R"("unknown")") << int(BookingStatus::unknown);
        QTest::newRow("capitals") << QByteArray(R"("CONFIRMED")") << int(BookingStatus::unknown);
        QTest::newRow("other text") << QByteArray(R"("rescheduled")") << int(BookingStatus::unknown);
        QTest::newRow("empty text") << QByteArray(R"("")") << int(BookingStatus::unknown);
        QTest::newRow("null") << QByteArray("null") << int(BookingStatus::unknown);
        QTest::newRow("number") << QByteArray("3") << int(BookingStatus::unknown);
        QTest::newRow("bool") << QByteArray("true") << int(BookingStatus::unknown);
        QTest::newRow("object") << QByteArray("{}") << int(BookingStatus::unknown);
        QTest::newRow("list") << QByteArray(R"(["pending"])") << int(BookingStatus::unknown);
    }

    void status()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        const Booking b = JSON::decode<Booking>(bookingWith("status", value));
        // Compared as int because the data table stores the expected variant as int.
        QCOMPARE(int(b.status.value()), expected);
        // Written back as the variant's own text.
        QCOMPARE(b.toJson().value(u"status").toString(), BookingStatus(BookingStatus::Value(expected)).rawValue());
    }

    // Any value under "status" decodes, as status_data shows, but an absent key is a decoding
    // error whose path is just the key name.
    void statusKeyIsRequired()
    {
        try {
            (void)JSON::decode<Booking>(bookingWithout("status"));
            // Reached only if decoding succeeded, which turns an unexpected success into a
            // failure.
            QFAIL("decoded");
        } catch (const JSON::DecodingError &e) {
            QCOMPARE(e.description(), QStringLiteral("status: key not found"));
        }
    }

    void minimalBookingHasNoOptionals()
    {
        const Booking b = JSON::decode<Booking>(minimalBooking);
        QCOMPARE(b.id, QStringLiteral("b1"));
        QCOMPARE(b.start, QDateTime(QDate(2024, 3, 5), QTime(9, 0), Qt::UTC));
        QCOMPARE(b.tz, QStringLiteral("Europe/Paris"));
        // notes, created, updated and answers are read through accessors, while meet, inCalendar
        // and noShow are read directly; all seven must be empty.
        QVERIFY(!b.notes() && !b.meet && !b.inCalendar && !b.created() && !b.updated() && !b.noShow && !b.answers());
        const QJsonObject written = b.toJson();
        // QJsonObject keys come back sorted, so this lists exactly the written keys and shows that
        // no absent optional is written as null.
        QCOMPARE(written.keys(), (QStringList{"email", "end", "id", "name", "start", "status", "type", "tz"}));
        QCOMPARE(written, JSON::parse(minimalBooking).toObject());
    }

    // An empty error means the row must decode. Null for an optional member counts as absent,
    // while null for the required email fails. Wrong types fail with a message naming the expected
    // and found type, and unknown keys are ignored.
    void fields_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error"); // empty: decodes

        QTest::newRow("notes null") << bookingWith("notes", "null") << "";
        QTest::newRow("notes number") << bookingWith("notes", "5")
                                      << "notes: type mismatch: expected a string but found the number 5";
        QTest::newRow("created absent") << minimalBooking << "";
        // A fractional second and a non-UTC offset are both accepted for created.
        QTest::newRow("created with offset") << bookingWith("created", R"("2024-03-01T10:00:00.250+01:00")") << "";
        QTest::newRow("created no date") << bookingWith("created", R"("yesterday")") << "created: Bad date yesterday";
        QTest::newRow("updated number") << bookingWith("updated", "1700000000")
                                        << "updated: type mismatch: expected a date string but found the number 1700000000";
        QTest::newRow("inCalendar as text") << bookingWith("inCalendar", R"("true")")
                                            << "inCalendar: type mismatch: expected a bool but found a string";
        QTest::newRow("noShow as number") << bookingWith("noShow", "1")
                                          << "noShow: type mismatch: expected a bool but found the number 1";
        QTest::newRow("answers null") << bookingWith("answers", "null") << "";
        // The path names the failing list element by index: the second answer lacks "a".
        QTest::newRow("answer without a") << bookingWith("answers", R"([{"q":"x","a":"y"},{"q":"x"}])")
                                          << "answers[1].a: key not found";
        QTest::newRow("start missing") << bookingWithout("start") << "start: key not found";
        QTest::newRow("email null") << bookingWith("email", "null") << "email: value is null";
        QTest::newRow("id number") << bookingWith("id", "12") << "id: type mismatch: expected a string but found the number 12";
        QTest::newRow("unknown key") << bookingWith("later", R"({"x":[1]})") << "";
    }

    // Every row that decodes also leaves notes and answers absent, including "answers null", which
    // is the same as omitting the key.
    void fields()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        try {
            const Booking b = JSON::decode<Booking>(json);
            // Fails if a row that expects an error decodes.
            QVERIFY2(error.isEmpty(), "decoded");
            QVERIFY(!b.notes() && !b.answers());
        } catch (const JSON::DecodingError &e) {
            QCOMPARE(e.description(), error);
        }
    }

    // A booking with whole-second times survives encode then decode unchanged. A start moved 250
    // ms past the second does not come back equal.
    void roundTrip()
    {
        const Booking b = sampleBooking();
        QCOMPARE(JSON::decode<Booking>(JSON::encode(b.toJson())), b);
        Booking withMs = b;
        withMs.start = withMs.start.addMSecs(250);
        QVERIFY(JSON::decode<Booking>(JSON::encode(withMs.toJson())) != withMs);
    }

    // isActive is true only for pending and confirmed; every other status, unknown included, gives
    // false.
    void isActive()
    {
        Booking b = sampleBooking();
        const QList<std::pair<BookingStatus::Value, bool>> cases{{BookingStatus::pending, true},
                                                                  {BookingStatus::confirmed, true},
                                                                  {BookingStatus::cancelled, false},
                                                                  {BookingStatus::rejected, false},
                                                                  {BookingStatus::unknown, false}};
        for (const auto &[status, active] : cases) {
            b.status = status;
            QCOMPARE(b.isActive(), active);
        }
    }

    void meetURL_data()
    {
        QTest::addColumn<std::optional<QString>>("meet");
        QTest::addColumn<QString>("url"); // empty: none

        QTest::newRow("absent") << std::optional<QString>() << "";
        QTest::newRow("empty") << std::optional<QString>(QString()) << "";
        QTest::newRow("https") << std::optional<QString>("https://meet.example.com/abc-def")
                               << "https://meet.example.com/abc-def";
        QTest::newRow("http with port") << std::optional<QString>("http://127.0.0.1:8080/m?x=1")
                                        << "http://127.0.0.1:8080/m?x=1";
        QTest::newRow("upper-case scheme") << std::optional<QString>("HTTPS://Meet.Example.com/x")
                                           << "https://meet.example.com/x";
        QTest::newRow("javascript") << std::optional<QString>("javascript:alert(1)") << "";
        QTest::newRow("file") << std::optional<QString>("file:///etc/passwd") << "";
        QTest::newRow("custom scheme") << std::optional<QString>("zoommtg://zoom.us/join?confno=1") << "";
        QTest::newRow("mailto") << std::optional<QString>("mailto:a@b.c") << "";
        QTest::newRow("no scheme") << std::optional<QString>("meet.example.com/abc") << "";
        QTest::newRow("no host") << std::optional<QString>("https:///path") << "";
        QTest::newRow("not a URL") << std::optional<QString>("http://exa mple.com") << "";
    }

    void meetURL()
    {
        QFETCH(std::optional<QString>, meet);
        QFETCH(QString, url);
        Booking b = sampleBooking();
        b.meet = meet;
        const std::optional<QUrl> result = b.meetURL();
        if (url.isEmpty()) {
            // The failure message shows the URL that was returned when none was expected.
            QVERIFY2(!result, qPrintable(result ? result->toString() : QString()));
        } else {
            QVERIFY(result);
            QCOMPARE(result->toString(), url);
        }
    }

    // Equality compares every field, not only the id. Setting an unset inCalendar to false is a
    // change. The set keeps two values because b and a fresh sampleBooking are equal and hash
    // alike, while other differs.
    void identityAndEquality()
    {
        const Booking b = sampleBooking();
        QVERIFY(!b.inCalendar);
        Booking other = b;
        other.noShow = true;
        QVERIFY(other != b);
        QCOMPARE(other.id, b.id);
        other = b;
        other.inCalendar = false;
        QVERIFY(other != b);
        QCOMPARE(qHash(sampleBooking()), qHash(b));
        QSet<Booking> set{b, sampleBooking(), other};
        QCOMPARE(set.size(), 2);
    }

    // Notes, answers and the two dates share one block between copies: a
    // change to a copy must leave the original alone, and clearing them must
    // give back a booking equal to one that never had them.
    void rarelyReadFieldsStayValues()
    {
        const Booking b = sampleBooking();
        // Each edit sets one field to a value different from the sample's: empty notes instead of
        // "notes", created moved to start, updated cleared, and an empty answer list instead of
        // one answer. So an empty text or list counts as different from absent or filled.
        const QList<std::pair<const char *, std::function<void(Booking &)>>> edits{
            {"notes", [](Booking &c) { c.setNotes(QString()); }},
            {"created", [](Booking &c) { c.setCreated(c.start); }},
            {"updated", [](Booking &c) { c.setUpdated(std::nullopt); }},
            {"answers", [](Booking &c) { c.setAnswers(QList<Answer>{}); }},
        };
        for (const auto &[field, edit] : edits) {
            Booking copy = b;
            edit(copy);
            QVERIFY2(copy != b, field);
            QVERIFY2(qHash(copy) != qHash(b), field);
            QVERIFY2(copy.toJson() != b.toJson(), field);
            // The original must still equal a fresh sample after its copy was edited.
            QCOMPARE(b, sampleBooking());
        }

        Booking cleared = b;
        cleared.setNotes(std::nullopt);
        cleared.setCreated(std::nullopt);
        cleared.setUpdated(std::nullopt);
        cleared.setAnswers(std::nullopt);
        // Built with notes, created, updated and answers absent from the start, to compare against
        // a booking whose fields were cleared one by one.
        const Booking never(b.id, b.type, b.start, b.end, b.name, b.email, b.tz, std::nullopt, b.status, b.meet,
                            std::nullopt, std::nullopt, b.noShow, std::nullopt);
        QCOMPARE(cleared, never);
        QCOMPARE(qHash(cleared), qHash(never));
        QCOMPARE(cleared.toJson(), never.toJson());
        // Absent notes and answers are left out of the JSON entirely, not written as null.
        QVERIFY(!cleared.toJson().contains(u"notes") && !cleared.toJson().contains(u"answers"));
        // Clearing the copy's fields left the original's notes in place.
        QCOMPARE(b.notes(), std::optional<QString>(QStringLiteral("notes")));
    }

    // id is an integer and email is required; an id given as a string, a missing email, or a link
    // without minutes each fail. Absent optionals are omitted, and the written keys come out
    // sorted.
    void account()
    {
        const Account a = JSON::decode<Account>(R"({"id":42,"email":"h@x"})");
        QCOMPARE(a.id, 42);
        QVERIFY(!a.name && !a.handle && !a.base && !a.google && !a.links);
        QCOMPARE(JSON::encode(a.toJson()), QByteArray(R"({"email":"h@x","id":42})"));
        QVERIFY_THROWS_EXCEPTION(JSON::DecodingError, JSON::decode<Account>(R"({"id":"42","email":"h@x"})"));
        QVERIFY_THROWS_EXCEPTION(JSON::DecodingError, JSON::decode<Account>(R"({"id":42})"));
        QVERIFY_THROWS_EXCEPTION(JSON::DecodingError,
                                 JSON::decode<Account>(R"({"id":42,"email":"h@x","links":[{"title":"t","url":"u"}]})"));

        const QByteArray full =
            "{\"base\":\"https://b\",\"email\":\"h@x\",\"google\":{\"connected\":true,\"email\":\"g@x\"},\"handle\":\"host\",\"id\":42,\"links\":[{\"minutes\":30,\"title\":\"Intro\",\"url\":\"https://b/host/intro\"}],\"name\":\"Host\"}";
        const Account back = JSON::decode<Account>(full);
        // The full account writes back byte for byte, which holds because its keys are already in
        // sorted order.
        QCOMPARE(JSON::encode(back.toJson()), full);
        QCOMPARE(back.google->lastError, std::nullopt);
        Account changed = back;
        // lastError is absent after decoding; setting it on a copy changes both equality and hash.
        changed.google->lastError = QStringLiteral("boom");
        QVERIFY(changed != back);
        QVERIFY(qHash(changed) != qHash(back));
    }

    // Only "connected" is required. connectedAt is kept verbatim, trailing space included. A
    // calendar without a title decodes, and one without "writable" fails, as does a status lacking
    // "connected".
    void googleStatus()
    {
        const GoogleStatus only = JSON::decode<GoogleStatus>(R"({"connected":false})");
        QCOMPARE(JSON::encode(only.toJson()), QByteArray(R"({"connected":false})"));
        // The connection time is a text to keep, never a date to read.
        const GoogleStatus s = JSON::decode<GoogleStatus>(
            "{\"connected\":true,\"connectedAt\":\"Tue, 5 Mar 2024 09:00 +0100 \",\"calendars\":[{\"id\":\"primary\",\"primary\":true,\"writable\":true},{\"id\":\"c2\",\"title\":\"Team\",\"primary\":false,\"writable\":false,\"color\":\"#123456\"}]}");
        QCOMPARE(s.connectedAt, QStringLiteral("Tue, 5 Mar 2024 09:00 +0100 "));
        QCOMPARE(s.calendars->size(), 2);
        QCOMPARE(s.calendars->at(0).title, std::nullopt);
        QCOMPARE(JSON::decode<GoogleStatus>(JSON::encode(s.toJson())), s);
        QVERIFY_THROWS_EXCEPTION(JSON::DecodingError, JSON::decode<GoogleStatus>(R"({"email":"g@x"})"));
        QVERIFY_THROWS_EXCEPTION(JSON::DecodingError,
                                 JSON::decode<GoogleStatus>(R"({"connected":true,"calendars":[{"id":"x","primary":true}]})"));
    }

    // Two slots that differ only in score share an id but are unequal and hash differently. An end
    // written as "09:30:00.000Z" decodes equal to a whole-second end. A list without "slots", or a
    // slot without "score", fails.
    void slotRecords()
    {
        const QDateTime t(QDate(2024, 3, 5), QTime(9, 0), Qt::UTC);
        const Slot a(t, t.addSecs(1800), 5);
        const Slot b(t, t.addSecs(1800), 7);
        QCOMPARE(a.id(), b.id());
        QVERIFY(a != b);
        QVERIFY(qHash(a) != qHash(b));

        const SlotList list = JSON::decode<SlotList>(
            R"({"type":"intro","mode":"smart","slots":[{"start":"2024-03-05T09:00:00Z","end":"2024-03-05T09:30:00.000Z","score":5}]})");
        QCOMPARE(list.link, std::nullopt);
        QCOMPARE(list.slots, QList<Slot>{a});
        QVERIFY_THROWS_EXCEPTION(JSON::DecodingError, JSON::decode<SlotList>(R"({"type":"intro","mode":"smart"})"));
        QVERIFY_THROWS_EXCEPTION(
            JSON::DecodingError,
            JSON::decode<SlotList>(R"({"type":"intro","mode":"m","slots":[{"start":"2024-03-05T09:00:00Z","end":"2024-03-05T09:30:00Z"}]})"));
    }

    // "booked" is required, and empty voters and options are allowed. A poll with votes differs
    // from the empty one, and its hash survives a write and read round trip.
    void polls()
    {
        const Poll p = JSON::decode<Poll>(R"({"id":"p","title":"Sync","minutes":30,"booked":false,"voters":[],"options":[]})");
        QVERIFY(p.options.isEmpty());
        QCOMPARE(JSON::decode<Poll>(JSON::encode(p.toJson())), p);
        QVERIFY_THROWS_EXCEPTION(JSON::DecodingError,
                                 JSON::decode<Poll>(R"({"id":"p","title":"Sync","minutes":30,"voters":[],"options":[]})"));
        const Poll voted = JSON::decode<Poll>(
            R"({"id":"p","title":"Sync","minutes":30,"booked":true,"voters":["Ann","Bo"],"options":[{"start":"2024-03-05T09:00:00Z","votes":2}]})");
        QCOMPARE(voted.options.at(0).votes, 2);
        QVERIFY(voted != p);
        QCOMPARE(qHash(voted), qHash(JSON::decode<Poll>(JSON::encode(voted.toJson()))));
    }

    // build, notes and url are optional and omitted when absent; with keys already sorted, both
    // the short and the full release write back byte for byte.
    void releaseInfo()
    {
        const ReleaseInfo r = JSON::decode<ReleaseInfo>(R"({"version":"2.1","size":1024,"filename":"b.tar"})");
        QCOMPARE(r.build, std::nullopt);
        QCOMPARE(JSON::encode(r.toJson()), QByteArray(R"({"filename":"b.tar","size":1024,"version":"2.1"})"));
        const QByteArray full =
            R"({"build":"210","filename":"b.tar","notes":["a","b"],"size":1,"url":"https://x.test/2.1","version":"2.1"})";
        QCOMPARE(JSON::encode(JSON::decode<ReleaseInfo>(full).toJson()), full);
    }
};

// Creates a QCoreApplication without a GUI and runs every test slot of the class.
QTEST_GUILESS_MAIN(TestBookingModels)
#include "tst_booking_models.moc"
