/*
 * Tests the FastDecode readers against the tree decoder (JSON::decodeTree). DecodeBothWays::run
 * decodes the same bytes both ways for a chosen Reader and reports each error and whether the two
 * results agree. The rows cover duplicate keys, where the last one wins, unknown members, text
 * edge cases, integer forms and trailing content. Further tests check that error paths include
 * list indexes and that repeated type and zone texts share one string. The last tests check that a
 * snapshot the app writes reads back the same, and that reading a snapshot in two steps,
 * snapshotWithoutHistory then history, matches reading it whole.
 */
#include "support/DecodeBothWays.h"

#include <QTest>

using DecodeBothWays::Reader;

namespace {

// The extra text goes in after "status" and must start with a comma. The id is pasted in without
// escaping. The end carries a fraction and a +02:00 offset, so every booking exercises both date
// forms.
QByteArray booking(const QByteArray &extra = {}, const QByteArray &id = "b1")
{
    return "{\"id\":\"" + id
        + "\",\"type\":\"intro\",\"start\":\"2024-01-01T09:00:00Z\",\"end\":\"2024-01-01T09:30:00.250+02:00\","
          "\"name\":\"n\",\"email\":\"e\",\"tz\":\"UTC\",\"status\":\"confirmed\""
        + extra + "}";
}

// Wraps one booking in the {"bookings":[...]} shape that Reader::bookings and
// FastDecode::bookingList read.
QByteArray bookings(const QByteArray &extra)
{
    return "{\"bookings\":[" + booking(extra) + "]}";
}

// A snapshot shaped like the app's cache file, with account, settings, google status, one upcoming
// booking, empty history, one poll and savedAt.
const QByteArray fullSnapshot = R"({"account":{"id":7,"email":"host@example.com","handle":"host","google":{"connected":true}},"settings":{"owner":"Host","availability":[{"weekday":2,"ranges":[{"start":540,"end":1020}]}]},"google":{"connected":true,"calendars":[{"id":"primary","primary":true,"writable":true}]},"upcoming":[{"id":"b1","type":"intro","start":"2025-03-04T09:00:00Z","end":"2025-03-04T09:30:00.250+02:00","name":"Ada","email":"a@x","tz":"UTC","status":"confirmed","answers":[{"q":"Why","a":"Because"}],"noShow":false}],"history":[],"polls":[{"id":"p","title":"T","minutes":30,"booked":false,"voters":["Bo","Cy"],"options":[{"start":"2025-03-04T09:00:00Z","votes":1}]}],"savedAt":"2025-03-04T08:00:00Z"})";

// Empty history and polls with one upcoming booking; the extra text goes in after the upcoming
// list and needs a leading comma.
QByteArray snapshot(const QByteArray &extra)
{
    return R"({"history":[],"polls":[],"savedAt":"2024-01-01T00:00:00Z","upcoming":[)" + booking() + "]" + extra
        + "}";
}

} // namespace

class TestFastDecode : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row is decoded both ways; `accepted` says what both must do.
    void agreesWithTheTree_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        // Reader values are stored as int in the table and cast back with Reader(reader) when run.
        const int b = int(Reader::bookings), s = int(Reader::snapshot);

        QTest::newRow("every optional member") << b
            << bookings(R"(,"notes":"x","meet":"https://m","inCalendar":true,"created":"2023-12-01T00:00:00Z",)"
                        R"("updated":"2023-12-02T00:00:00.5Z","noShow":false,"answers":[{"q":"Why","a":"Because"}])")
            << true;
        QTest::newRow("nulls for optionals") << b << bookings(R"(,"notes":null,"answers":null,"noShow":null)") << true;
        QTest::newRow("unknown status") << b << bookings(R"(,"status":"archived")") << true;
        QTest::newRow("status of any type") << b << bookings(R"(,"status":{"a":[1,2]})") << true;
        QTest::newRow("escaped key and text") << b << bookings(R"(,"\u006eotes":"\u00e9\ud83d\ude00\n")") << true;
        QTest::newRow("unknown members of every shape") << b
            << bookings(R"(,"x":[{"y":null},true,-0,1.5e3,12345678901234567890123,"s"])") << true;
        // With a key repeated, only the last value is checked, so an earlier bad id is harmless
        // and a later bad one fails.
        QTest::newRow("bad value under a later good key") << b << bookings(R"(,"id":5,"id":"b2")") << true;
        QTest::newRow("good value under a later bad key") << b << bookings(R"(,"id":"b2","id":5)") << false;
        // A later null for an optional member clears the earlier value rather than failing.
        QTest::newRow("optional overwritten by null") << b << bookings(R"(,"notes":"x","notes":null)") << true;
        QTest::newRow("list with a bad element overwritten") << b
            << bookings(R"(,"answers":[{"q":1,"a":"x"}],"answers":[])") << true;
        QTest::newRow("required null") << b << bookings(R"(,"email":null)") << false;
        QTest::newRow("missing status") << b << QByteArray("{\"bookings\":[{\"id\":\"b\",\"type\":\"t\",\"start\":\"2024-01-01T09:00:00Z\",\"end\":\"2024-01-01T09:00:00Z\",\"name\":\"n\",\"email\":\"e\",\"tz\":\"z\"}]}") << false;
        QTest::newRow("bad date") << b << bookings(R"(,"created":"2024-02-30T00:00:00Z")") << false;
        QTest::newRow("date out of range") << b << bookings(R"(,"created":"0000-12-31T23:00:00Z")") << false;
        QTest::newRow("bool for a text") << b << bookings(R"(,"meet":true)") << false;
        // Unknown members are skipped but must still be valid JSON within the parsers' limits, so
        // a trailing comma, an unreadable number or 5000 levels of nesting are all rejected.
        QTest::newRow("broken value nobody reads") << b << bookings(R"(,"x":[1,])") << false;
        QTest::newRow("number too large to read") << b << bookings(R"(,"x":1e400)") << false;
        // A raw tab and an unpaired surrogate escape inside a text are both accepted.
        QTest::newRow("raw tab in a text") << b << bookings(",\"x\":\"a\tb\"") << true;
        QTest::newRow("lone surrogate") << b << bookings(R"(,"x":"\ud800")") << true;
        // Only white space may follow the document; a second value fails, while a leading UTF-8
        // byte order mark is allowed.
        QTest::newRow("content after the document") << b << bookings({}) + " {}" << false;
        QTest::newRow("white space after the document") << b << bookings({}) + " \n" << true;
        QTest::newRow("byte order mark") << b << "\xEF\xBB\xBF" + bookings({}) << true;
        QTest::newRow("deep nesting") << b << bookings(",\"x\":" + QByteArray(5000, '[') + QByteArray(5000, ']'))
                                      << false;
        QTest::newRow("empty") << b << QByteArray() << false;
        QTest::newRow("array at the top") << b << QByteArray("[]") << false;

        QTest::newRow("snapshot with settings") << s
            << snapshot(R"(,"settings":{"owner":"o","eventTypes":[{"id":1}],"future":{"k":[1]}})") << true;
        QTest::newRow("settings of the wrong type") << s << snapshot(R"(,"settings":[])") << false;
        QTest::newRow("settings repeated, last null") << s << snapshot(R"(,"settings":{"owner":"o"},"settings":null)")
                                                      << true;
        // Integers may be written as 1.0 or 2e1, but 1.5 is rejected, and so is
        // 9223372036854775808, which is 2^63 and one past the largest signed 64-bit value.
        QTest::newRow("integer forms") << int(Reader::polls)
            << QByteArray(R"({"polls":[{"id":"p","title":"t","minutes":1.0,"booked":false,"voters":["a"],)"
                          R"("options":[{"start":"2024-01-01T00:00:00Z","votes":2e1}]}]})")
            << true;
        QTest::newRow("fraction for an integer") << int(Reader::polls)
            << QByteArray(R"({"polls":[{"id":"p","title":"t","minutes":1.5,"booked":false,"voters":[],"options":[]}]})")
            << false;
        QTest::newRow("integer beyond 64 bits") << int(Reader::account)
            << QByteArray(R"({"id":9223372036854775808,"email":"e"})") << false;
        QTest::newRow("account") << int(Reader::account)
            << QByteArray(R"({"id":-7,"email":"e","google":{"connected":true,"email":null},)"
                          R"("links":[{"title":"T","minutes":30,"url":"u"}]})")
            << true;
        QTest::newRow("calendar status") << int(Reader::googleStatus)
            << QByteArray(R"({"connected":false,"calendars":[{"id":"c","primary":true,"writable":false}]})") << true;
        // serverTime must be a string but is not read as a date, so "soon" decodes and the number
        // 5 fails.
        QTest::newRow("changes, server time not a date") << int(Reader::changes)
            << "{\"changes\":[" + booking() + "],\"serverTime\":\"soon\"}" << true;
        QTest::newRow("changes, server time a number") << int(Reader::changes)
            << QByteArray(R"({"changes":[],"serverTime":5})") << false;
    }

    void agreesWithTheTree()
    {
        QFETCH(int, reader);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        const DecodeBothWays::Outcome outcome = DecodeBothWays::run(Reader(reader), bytes);
        // The expected outcome is checked against the tree decoder alone; the fast one must then
        // match it.
        QCOMPARE(outcome.treeError.value_or(QString()).isEmpty(), accepted);
        // The message shows both results, either error text or "accepted", when the two decoders
        // disagree.
        QVERIFY2(outcome.agree(), qPrintable(outcome.fastError.value_or(QStringLiteral("fast accepted")) + QStringLiteral(" / ")
                                             + outcome.treeError.value_or(QStringLiteral("tree accepted"))));
    }

    void failuresNameThePath_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("description");
        // An empty booking lacks every key, so only the ": key not found" ending is compared.
        QTest::newRow("missing key") << QByteArray(R"({"bookings":[{}]})") << "bookings[0].answers: key not found";
        QTest::newRow("bad date") << bookings(R"(,"updated":"yesterday")") << "bookings[0].updated: Bad date yesterday";
        QTest::newRow("nested") << bookings(R"(,"answers":[{"q":"a","a":"b"},{"q":"a","a":1}])")
                                << "bookings[0].answers[1].a: type mismatch: expected a string but found the number 1";
    }

    void failuresNameThePath()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, description);
        try {
            FastDecode::bookingList(bytes, u"bookings");
            QFAIL("decoded");
        } catch (const JSON::DecodingError &error) {
            // The first missing key in the reader's order; the tree names "id" first.
            if (description.endsWith(u"key not found"))
                QVERIFY(error.description().endsWith(u": key not found"));
            else
                QCOMPARE(error.description(), description);
        }
    }

    // Thousands of bookings repeat a few types and zones: one string each.
    void repeatedTextsShareOneString()
    {
        // Two bookings identical except for their ids.
        const QByteArray body = "{\"bookings\":[" + booking({}, "a") + "," + booking({}, "b") + "]}";
        const QList<Booking> list = FastDecode::bookingList(body, u"bookings");
        QCOMPARE(list.size(), 2);
        // Equal type and tz texts point at the same character data, so each distinct text is
        // stored once, while the differing ids keep separate storage.
        QCOMPARE(list[0].type.constData(), list[1].type.constData());
        QCOMPARE(list[0].tz.constData(), list[1].tz.constData());
        QVERIFY(list[0].id.constData() != list[1].id.constData());
    }

    // The cache file the app writes reads back the same both ways.
    void writtenSnapshotReadsBack()
    {
        // The tree decoder reads fullSnapshot and the result is written again, giving the bytes
        // the app itself would write.
        const Snapshot decoded = JSON::decodeTree<Snapshot>(fullSnapshot);
        const QByteArray written = JSON::encode(decoded.toJson());
        const DecodeBothWays::Outcome outcome = DecodeBothWays::run(Reader::snapshot, written);
        // Both decoders must accept the written bytes and produce equal snapshots.
        QVERIFY(outcome.agree() && outcome.equal);
        QVERIFY(DecodeBothWays::same(JSON::decode<Snapshot>(written), JSON::decodeTree<Snapshot>(written)));
    }

    // Read in two steps, a snapshot comes out as read whole; what fails whole
    // fails in the first step unless it lies inside the history's bookings.
    void aSnapshotReadInTwoStepsIsTheSame_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("failsAt"); // 0 never, 1 the first step, 2 the history
        // Two history bookings before the other keys and one upcoming booking after them, so
        // history is not the last member read.
        const QByteArray whole = R"({"history":[)" + booking({}, "h1") + "," + booking({}, "h2")
            + R"(],"polls":[],"savedAt":"2024-01-01T00:00:00Z","upcoming":[)" + booking() + "]}";
        QTest::newRow("history and upcoming") << whole << 0;
        QTest::newRow("the app's own file") << JSON::encode(JSON::decodeTree<Snapshot>(fullSnapshot).toJson()) << 0;
        QTest::newRow("empty history") << snapshot({}) << 0;
        // The first history holds an empty booking that would fail, but the later history replaces
        // it, so neither step fails.
        QTest::newRow("history given twice: the last counts")
            << QByteArray(R"({"history":[{}],"polls":[],"savedAt":"2024-01-01T00:00:00Z","upcoming":[],"history":[)"
                          + booking({}, "h3") + "]}")
            << 0;
        // The bad booking sits inside history, so the first step passes and the second fails with
        // a path starting at history[0].
        QTest::newRow("a booking without email in history")
            << QByteArray(R"({"history":[{"id":"x"}],"polls":[],"savedAt":"2024-01-01T00:00:00Z","upcoming":[]})")
            << 2;
        // A null, object or missing history, or a bad upcoming booking, makes the first step fail.
        QTest::newRow("history null") << QByteArray(R"({"history":null,"polls":[],"savedAt":"2024-01-01T00:00:00Z","upcoming":[]})") << 1;
        QTest::newRow("history an object") << QByteArray(R"({"history":{},"polls":[],"savedAt":"2024-01-01T00:00:00Z","upcoming":[]})") << 1;
        QTest::newRow("no history") << QByteArray(R"({"polls":[],"savedAt":"2024-01-01T00:00:00Z","upcoming":[]})") << 1;
        QTest::newRow("bad upcoming") << QByteArray(R"({"history":[],"polls":[],"savedAt":"2024-01-01T00:00:00Z","upcoming":[{}]})") << 1;
        // On-Demand refuses a raw control character; the tree reads it whole at once.
        QTest::newRow("tree fallback") << QByteArray("{\"history\":[" + booking(",\"notes\":\"a\tb\"", "h4")
                                                  + "],\"polls\":[],\"savedAt\":\"2024-01-01T00:00:00Z\",\"upcoming\":[]}")
                                       << 0;
    }
    // The first step returns the snapshot with history held back as text in historyText; the
    // second step decodes that text; joining the two must equal the tree decoder's whole result.
    void aSnapshotReadInTwoStepsIsTheSame()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, failsAt);
        FastDecode::SnapshotParts parts;
        try {
            parts = FastDecode::snapshotWithoutHistory(bytes);
        } catch (const JSON::DecodingError &) {
            QCOMPARE(failsAt, 1);
            return;
        }
        QVERIFY(failsAt != 1);
        // When history text was held back, the first-step snapshot must not already contain
        // history bookings.
        if (!parts.historyText.isEmpty())
            QVERIFY(parts.snapshot.history.isEmpty());
        QList<Booking> history;
        try {
            history = FastDecode::history(parts);
        } catch (const JSON::DecodingError &error) {
            QCOMPARE(failsAt, 2);
            QVERIFY2(error.description().startsWith(u"history[0]"), qPrintable(error.description()));
            return;
        }
        QCOMPARE(failsAt, 0);
        Snapshot joined = parts.snapshot;
        joined.history = history;
        QVERIFY(DecodeBothWays::same(joined, JSON::decodeTree<Snapshot>(bytes)));
    }
};

// Creates a QCoreApplication without a GUI and runs every test slot of the class.
QTEST_GUILESS_MAIN(TestFastDecode)
#include "tst_fastdecode.moc"
