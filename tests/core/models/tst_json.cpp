/*
 * Tests the JSON layer: strict ISO date reading and writing, exact 64-bit integer decoding, error
 * descriptions that name the path to the failing value, compact encoding with sorted keys, and
 * behaviour on malformed bytes. The helpers build a fully populated Snapshot and run every decoder
 * over one byte string, where either a value or a described DecodingError counts as a pass. Each
 * data-driven slot pairs a _data method that adds rows with a test method that fetches them by
 * column name. The mutation test damages an encoded snapshot with a seeded generator, so a failing
 * round reproduces on every run.
 */
#include "core/api/ISODate.h"
#include "core/api/JSON.h"
#include "core/models/ReleaseInfo.h"
#include "core/models/SlotList.h"
#include "core/models/Snapshot.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Every object of a compact document lists its keys in ascending order.
bool keysSortedAtEveryLevel(const QByteArray &json, QString *why)
{
    // Each open container gets a Level holding whether it is an object and the last key seen in
    // it, so a key is compared only with its siblings at the same depth.
    struct Level {
        bool object;
        QByteArray lastKey;
    };
    QList<Level> stack;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        // Arrays are pushed too, so every closing bracket pops its own entry; with object false,
        // texts inside an array are never checked as keys.
        if (c == '{' || c == '[') {
            stack.append(Level{c == '{', {}});
        } else if (c == '}' || c == ']') {
            stack.removeLast();
        } else if (c == '"') {
            // i moves past the opening quote, and the loop stops at the next unescaped quote by
            // jumping two bytes over each backslash. For a"b written as "a\"b", begin points at a,
            // then i steps 1 over a, 2 over \" and 1 over b, and stops on the closing quote.
            const qsizetype begin = ++i;
            while (json[i] != '"')
                i += json[i] == '\\' ? 2 : 1;
            const QByteArray text = json.mid(begin, i - begin);
            // A text counts as a key only when a colon follows it directly, which holds because
            // the encoder writes compact output; text values inside an object fail this test.
            if (i + 1 < json.size() && json[i + 1] == ':' && stack.last().object) {
                // The comparison is byte-wise on the raw, still escaped text, and a repeated key
                // fails as well because the order must be strictly ascending. An empty lastKey
                // marks the first key of this object, which is always accepted.
                if (!stack.last().lastKey.isEmpty() && !(stack.last().lastKey < text)) {
                    *why = QStringLiteral("%1 before %2").arg(QString::fromUtf8(stack.last().lastKey), QString::fromUtf8(text));
                    return false;
                }
                stack.last().lastKey = text;
            }
        }
    }
    return true;
}

// Fills every optional part of a Snapshot, nested lists included, so that one encoding passes
// through every record type. The single start instant is reused for the booking's times and the
// poll option.
Snapshot richSnapshot()
{
    Snapshot s;
    // A UTC instant keeps the encoded text the same whatever the machine's zone.
    s.savedAt = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
    Account account;
    account.id = 7;
    account.email = QStringLiteral("h@example.com");
    account.name = QStringLiteral("Host");
    account.google = Account::Google{true, QStringLiteral("g@example.com"), std::nullopt};
    account.links = QList<Account::Link>{{QStringLiteral("Intro"), 30, QStringLiteral("https://x/intro")}};
    s.account = account;
    HostSettings settings;
    settings.eventTypes = {EventType(QStringLiteral("ID1"), QStringLiteral("intro"), QStringLiteral("Intro"), 30, 5, 10,
                                     QStringLiteral("#FF0000"), true, QStringLiteral("d"), MeetingLocation::phone,
                                     QStringLiteral("call me"), {QStringLiteral("Why?")})};
    settings.availability = {DayAvailability(2, {TimeRange(540, 1020)})};
    settings.focusBlocks = {FocusBlock(QStringLiteral("F1"), 3, TimeRange(600, 660), QStringLiteral("Deep work"))};
    s.settings = settings;
    const QDateTime start(QDate(2024, 5, 7), QTime(9, 0), Qt::UTC);
    // start.addSecs(1800) makes a 30-minute booking that ends at 09:30 UTC.
    s.upcoming = {Booking(QStringLiteral("b1"), QStringLiteral("intro"), start, start.addSecs(1800),
                          QStringLiteral("Guest"), QStringLiteral("g@x.org"), QStringLiteral("UTC"),
                          QStringLiteral("hi"), BookingStatus::confirmed, QStringLiteral("https://meet/x"), start,
                          start, false, QList<Answer>{{QStringLiteral("Why?"), QStringLiteral("Because")}})};
    Poll poll;
    poll.id = QStringLiteral("p1");
    poll.title = QStringLiteral("Sync");
    poll.minutes = 30;
    poll.voters = {QStringLiteral("Ann")};
    poll.options = {{start, 1}};
    s.polls = {poll};
    GoogleStatus google;
    google.connected = true;
    google.calendars = QList<CalendarItem>{{QStringLiteral("primary"), QStringLiteral("Main"), true, true, std::nullopt}};
    s.google = google;
    return s;
}

// Feeds bytes to a decoder: a value or a DecodingError are both fine, anything else is not.
template <class T> bool decodesOrFailsCleanly(const QByteArray &bytes, bool *failed)
{
    // A DecodingError with an empty description also counts as unclean. failed reports only
    // whether this decoder rejected the bytes, so the caller can check an expected rejection
    // separately from cleanliness.
    try {
        (void)JSON::decode<T>(bytes);
        *failed = false;
    } catch (const JSON::DecodingError &error) {
        *failed = true;
        if (error.description().isEmpty())
            return false;
    } catch (...) {
        return false;
    }
    return true;
}

// Only the Snapshot result reaches the caller; the other decoders write into ignored. The && chain
// stops at the first decoder that ends uncleanly.
bool everyDecoderIsClean(const QByteArray &bytes, bool *snapshotFailed)
{
    bool ignored = false;
    return decodesOrFailsCleanly<Snapshot>(bytes, snapshotFailed) && decodesOrFailsCleanly<HostSettings>(bytes, &ignored)
        && decodesOrFailsCleanly<EventType>(bytes, &ignored) && decodesOrFailsCleanly<Booking>(bytes, &ignored)
        && decodesOrFailsCleanly<Account>(bytes, &ignored) && decodesOrFailsCleanly<GoogleStatus>(bytes, &ignored)
        && decodesOrFailsCleanly<Poll>(bytes, &ignored) && decodesOrFailsCleanly<SlotList>(bytes, &ignored)
        && decodesOrFailsCleanly<ReleaseInfo>(bytes, &ignored) && decodesOrFailsCleanly<BookingStatus>(bytes, &ignored)
        && decodesOrFailsCleanly<MeetingLocation>(bytes, &ignored);
}

} // namespace

class TestJSON : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows with an empty utc column must be rejected; the others must parse to a UTC instant whose
    // ISO::string equals the column. Together the rows require upper-case T and Z, seconds, an
    // offset written with a colon, and ASCII digits. Fraction digits beyond milliseconds are cut
    // rather than rounded, so .123999 gives .123.
    void isoParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc"); // ISO::string of the result; empty for none

        QTest::newRow("whole seconds Z") << "2024-03-05T09:30:00Z" << "2024-03-05T09:30:00.000Z";
        QTest::newRow("one fraction digit") << "2024-03-05T09:30:00.5Z" << "2024-03-05T09:30:00.500Z";
        QTest::newRow("microseconds cut to ms") << "2024-03-05T09:30:00.123999Z" << "2024-03-05T09:30:00.123Z";
        // The offset is taken away from the local time: 09:30 at +02:00 becomes 07:30 UTC.
        QTest::newRow("positive offset") << "2024-03-05T09:30:00.123+02:00" << "2024-03-05T07:30:00.123Z";
        // 21:30 at -05:30 plus five and a half hours gives 03:00 on the next day.
        QTest::newRow("negative offset crosses day") << "2024-03-04T21:30:00-05:30" << "2024-03-05T03:00:00.000Z";
        QTest::newRow("leap day") << "2024-02-29T12:00:00Z" << "2024-02-29T12:00:00.000Z";
        QTest::newRow("distant past") << "0001-01-01T00:00:00Z" << "0001-01-01T00:00:00.000Z";
        QTest::newRow("last instant") << "9999-12-31T23:59:59.999Z" << "9999-12-31T23:59:59.999Z";

        QTest::newRow("no leap day") << "2023-02-29T12:00:00Z" << "";
        QTest::newRow("month 13") << "2024-13-01T00:00:00Z" << "";
        QTest::newRow("day 99") << "2024-12-99T00:00:00Z" << "";
        QTest::newRow("date only") << "2024-03-05" << "";
        QTest::newRow("no zone") << "2024-03-05T09:30:00" << "";
        QTest::newRow("no seconds") << "2024-03-05T09:30Z" << "";
        QTest::newRow("space separator") << "2024-03-05 09:30:00Z" << "";
        QTest::newRow("lower-case t and z") << "2024-03-05t09:30:00z" << "";
        QTest::newRow("empty fraction") << "2024-03-05T09:30:00.Z" << "";
        QTest::newRow("offset without colon") << "2024-03-05T09:30:00+0200" << "";
        QTest::newRow("offset hours only") << "2024-03-05T09:30:00+02" << "";
        QTest::newRow("hour 24") << "2024-03-05T24:00:00Z" << "";
        QTest::newRow("minute 60") << "2024-03-05T09:60:00Z" << "";
        QTest::newRow("leap second") << "2024-03-05T09:30:60Z" << "";
        QTest::newRow("trailing text") << "2024-03-05T09:30:00Zjunk" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("year zero") << "0000-06-01T00:00:00Z" << "";
        // The year range applies to the UTC instant, not to the text: 00:30 at +01:00 on the first
        // day of year 1 is 23:30 on the day before, outside the range.
        QTest::newRow("before year 1 in UTC") << "0001-01-01T00:30:00+01:00" << "";
        QTest::newRow("after year 9999 in UTC") << "9999-12-31T23:30:00-01:00" << "";
        QTest::newRow("full-width digits") << QString::fromUtf8("２０２４-03-05T09:30:00Z") << "";
        QTest::newRow("signed year") << "+2024-03-05T09:30:00Z" << "";
    }

    void isoParse()
    {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        const std::optional<QDateTime> date = ISO::parse(text);
        if (utc.isEmpty()) {
            // When the parse wrongly succeeds, the failure message shows the instant it produced.
            QVERIFY2(!date, qPrintable(date ? ISO::string(*date) : QString()));
            return;
        }
        QVERIFY(date);
        // Offsets are converted on parsing, so a result never keeps a non-UTC time spec.
        QCOMPARE(date->timeSpec(), Qt::UTC);
        QCOMPARE(ISO::string(*date), utc);
    }

    void isoWriting()
    {
        // ISO::string always writes three fraction digits, while wholeSeconds drops them without
        // rounding, so .999 still yields 05 seconds.
        const QDateTime withMs = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 999), Qt::UTC);
        QCOMPARE(ISO::string(withMs), QStringLiteral("2024-01-02T03:04:05.999Z"));
        QCOMPARE(ISO::wholeSeconds(withMs), QStringLiteral("2024-01-02T03:04:05Z"));
        // A zoned date is written as its UTC instant.
        const QDateTime zoned(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, 3600);
        // An offset of 3600 seconds means 03:04:05 local is 02:04:05 UTC, and JSON::writeDate uses
        // the same whole-second form.
        QCOMPARE(ISO::wholeSeconds(zoned), QStringLiteral("2024-01-02T02:04:05Z"));
        QCOMPARE(JSON::writeDate(zoned), QJsonValue(QStringLiteral("2024-01-02T02:04:05Z")));
        QCOMPARE(ISO::wholeSeconds(ISO::distantPast()), QStringLiteral("0001-01-01T00:00:00Z"));
        QCOMPARE(ISO::distantPast().timeSpec(), Qt::UTC);
        QVERIFY(ISO::distantPast() < QDateTime::fromSecsSinceEpoch(-62135596800 + 1, Qt::UTC));
        // Both written forms read back.
        QCOMPARE(ISO::parse(ISO::string(withMs)), withMs);
        // Reading the whole-second form back loses the 999 milliseconds, so the result equals the
        // original minus 999 ms.
        QCOMPARE(ISO::parse(ISO::wholeSeconds(withMs)), withMs.addMSecs(-999));
    }

    // Each number is placed in the start key of a TimeRange; rows with ok false must throw.
    // 9007199254740993 is 2^53 + 1, which a double can't hold, so passing that row shows integers
    // are not read through a double. Integral values in fraction or exponent form are accepted,
    // while a real fraction, max + 1, 1e300 and any non-number are rejected.
    void integers_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");

        QTest::newRow("zero") << QByteArray("0") << true << qint64(0);
        QTest::newRow("negative") << QByteArray("-5") << true << qint64(-5);
        QTest::newRow("beyond double precision") << QByteArray("9007199254740993") << true << qint64(9007199254740993);
        QTest::newRow("max") << QByteArray("9223372036854775807") << true << std::numeric_limits<qint64>::max();
        QTest::newRow("min") << QByteArray("-9223372036854775808") << true << std::numeric_limits<qint64>::min();
        QTest::newRow("whole in fraction form") << QByteArray("3.0") << true << qint64(3);
        QTest::newRow("exponent form") << QByteArray("1e3") << true << qint64(1000);
        QTest::newRow("fraction") << QByteArray("3.5") << false << qint64(0);
        QTest::newRow("just beyond max") << QByteArray("9223372036854775808") << false << qint64(0);
        QTest::newRow("huge") << QByteArray("1e300") << false << qint64(0);
        QTest::newRow("text") << QByteArray("\"30\"") << false << qint64(0);
        QTest::newRow("bool") << QByteArray("true") << false << qint64(0);
        QTest::newRow("null") << QByteArray("null") << false << qint64(0);
        QTest::newRow("array") << QByteArray("[1]") << false << qint64(0);
    }

    void integers()
    {
        QFETCH(QByteArray, number);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        // end is fixed at 0, so only the key under test can make decoding fail.
        const QByteArray doc = "{\"start\":" + number + ",\"end\":0}";
        if (!ok) {
            QVERIFY_THROWS_EXCEPTION(JSON::DecodingError, JSON::decode<TimeRange>(doc));
            return;
        }
        const TimeRange range = JSON::decode<TimeRange>(doc);
        QCOMPARE(range.start, value);
        // Written back exactly, not through a double.
        QCOMPARE(JSON::encode(range.toJson()), "{\"end\":0,\"start\":" + QByteArray::number(value) + "}");
    }

    // Each description has the form path: message, where the path joins keys with dots, shows list
    // positions in brackets, and is (root) when the top-level value itself is wrong.
    void errorDescriptions_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("description");

        const QByteArray booking =
            R"({"id":"b","type":"t","start":"2024-01-01T00:00:00Z","end":"2024-01-01T00:30:00Z","name":"n","email":"e","tz":"UTC","status":"confirmed"})";
        // Taking the email key out of the fourth booking makes the reported position upcoming[3].
        QByteArray noEmail = booking;
        noEmail.replace(R"("email":"e",)", "");
        QTest::newRow("missing key in a list element")
            << QByteArray(R"({"history":[],"polls":[],"savedAt":"2024-01-01T00:00:00Z","upcoming":[)" + booking + ","
                          + booking + "," + booking + "," + noEmail + "]}")
            << "upcoming[3].email: key not found";
        QTest::newRow("bad date") << QByteArray(R"({"history":[],"polls":[],"savedAt":"2024-13-99","upcoming":[]})")
                                  << "savedAt: Bad date 2024-13-99";
        QTest::newRow("date of the wrong type")
            << QByteArray(R"({"history":[],"polls":[],"savedAt":5,"upcoming":[]})")
            << "savedAt: type mismatch: expected a date string but found the number 5";
        QTest::newRow("null required key")
            << QByteArray(R"({"history":null,"polls":[],"savedAt":"2024-01-01T00:00:00Z","upcoming":[]})")
            << "history: value is null";
        // The account and its google object are present, but google is empty, so the first missing
        // key found is connected and the path runs account.google.connected.
        QTest::newRow("nested record")
            << QByteArray(R"({"account":{"id":1,"email":"e","google":{}},"history":[],"polls":[],"savedAt":"2024-01-01T00:00:00Z","upcoming":[]})")
            << "account.google.connected: key not found";
        QTest::newRow("list of texts")
            << QByteArray(R"({"history":[],"polls":[{"id":"p","title":"t","minutes":1,"booked":false,"voters":["a",2],"options":[]}],"savedAt":"2024-01-01T00:00:00Z","upcoming":[]})")
            << "polls[0].voters[1]: type mismatch: expected a string but found the number 2";
        QTest::newRow("top level") << QByteArray("[]") << "(root): type mismatch: expected an object but found an array";
        QTest::newRow("fraction for an integer")
            << QByteArray(R"({"history":[],"polls":[{"id":"p","title":"t","minutes":1.5,"booked":false,"voters":[],"options":[]}],"savedAt":"2024-01-01T00:00:00Z","upcoming":[]})")
            << "polls[0].minutes: type mismatch: expected a 64-bit integer but found the number 1.5";
    }

    void errorDescriptions()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, description);
        // what() must carry the same text as description(), read as UTF-8.
        try {
            (void)JSON::decode<Snapshot>(document);
            QFAIL("decoded");
        } catch (const JSON::DecodingError &error) {
            QCOMPARE(error.description(), description);
            QCOMPARE(QString::fromUtf8(error.what()), description);
        }
    }

    // A document cut off after a key fails in the parser before any key is read, so the error is
    // reported against (root).
    void syntaxErrorsNameTheRoot()
    {
        try {
            (void)JSON::decode<Snapshot>("{\"history\":");
            QFAIL("decoded");
        } catch (const JSON::DecodingError &error) {
            QVERIFY2(error.description().startsWith(QStringLiteral("(root): invalid JSON")), qPrintable(error.description()));
        }
    }

    // Sorting is checked at every depth of a fully populated snapshot. The prefix check shows
    // account coming first and its nested google object already sorted.
    void keysSortedAtEveryLevel()
    {
        const QByteArray json = JSON::encode(richSnapshot().toJson());
        QString why;
        QVERIFY2(::keysSortedAtEveryLevel(json, &why), qPrintable(why));
        // Documents are compact: no blank outside texts.
        QVERIFY(!json.contains('\n'));
        QVERIFY(json.startsWith("{\"account\":{\"email\":\"h@example.com\",\"google\":{\"connected\":true,"));
        // Re-encoding what was parsed keeps the order as well.
        QCOMPARE(JSON::encode(JSON::parse(R"({"b":{"z":1,"a":2},"a":[{"y":1,"x":2}]})")),
                 QByteArray(R"({"a":[{"x":2,"y":1}],"b":{"a":2,"z":1}})"));
    }

    // Scalars are encoded as bare JSON values, not wrapped in an array or an object, and the 2^53
    // + 1 integer is written exactly.
    void encodeScalars()
    {
        QCOMPARE(JSON::encode(QJsonValue(QStringLiteral("in_person"))), QByteArray("\"in_person\""));
        QCOMPARE(JSON::encode(QJsonValue(qint64(9007199254740993))), QByteArray("9007199254740993"));
        QCOMPARE(JSON::encode(QJsonValue(true)), QByteArray("true"));
    }

    // Every decoder must either succeed or throw a described DecodingError for each row;
    // snapshotFails says whether the Snapshot decoder must reject the bytes. The bom row is the
    // only one expected to decode, so a leading byte-order mark in front of a valid document is
    // accepted.
    void hostileInputs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("snapshotFails");

        const QByteArray valid = R"({"history":[],"polls":[],"savedAt":"2024-01-01T00:00:00Z","upcoming":[]})";
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("blank") << QByteArray("   \n") << true;
        QTest::newRow("truncated") << valid.left(valid.size() / 2) << true;
        QTest::newRow("cut in a text") << QByteArray("{\"history\":[],\"savedAt\":\"2024-01") << true;
        QTest::newRow("null") << QByteArray("null") << true;
        QTest::newRow("number") << QByteArray("42") << true;
        QTest::newRow("text") << QByteArray("\"text\"") << true;
        QTest::newRow("array") << QByteArray("[1,2,3]") << true;
        QTest::newRow("object of junk") << QByteArray(R"({"upcoming":{"0":1},"history":"x","polls":7})") << true;
        // 100000 levels of nesting; the row passes only if decoding ends in a value or a described
        // error rather than exhausting the stack.
        QTest::newRow("deep arrays") << QByteArray(100000, '[') + QByteArray(100000, ']') << true;
        QTest::newRow("deep objects") << QByteArray(R"({"a":)").repeated(5000) + "1" + QByteArray(5000, '}') << true;
        QTest::newRow("deep inside a known key")
            << QByteArray(R"({"history":)") + QByteArray(3000, '[') + QByteArray(3000, ']') + "}" << true;
        // The explicit length keeps the embedded nul bytes, which the length-less constructor
        // would cut off at the first nul.
        QTest::newRow("nul bytes") << QByteArray("{\"history\":[]\0\0}", 17) << true;
        // A complete, valid document followed by extra bytes must still be rejected.
        QTest::newRow("nul after document") << valid + QByteArray(1, '\0') + "junk" << true;
        QTest::newRow("escaped nul in text")
            << QByteArray(R"({"history":[],"polls":[],"savedAt":"2024-01-01T00:00:00Z\u0000","upcoming":[]})") << true;
        QTest::newRow("invalid utf-8 in a date") << QByteArray("{\"history\":[],\"polls\":[],\"savedAt\":\"\xff\xfe\",\"upcoming\":[]}") << true;
        QTest::newRow("invalid utf-8 as a key") << QByteArray("{\"\xc3\x28\":1,\"history\":[],\"polls\":[]}") << true;
        QTest::newRow("lone surrogate escape")
            << QByteArray(R"({"history":[],"polls":[],"savedAt":"\ud800","upcoming":[]})") << true;
        // A 5001-digit number where a date text is expected.
        QTest::newRow("huge number") << QByteArray(R"({"history":[],"polls":[],"savedAt":1)") + QByteArray(5000, '9') + "}" << true;
        // 1 << 20 is 1048576, so the text holds about a megabyte of x characters.
        QTest::newRow("very long text") << QByteArray("{\"savedAt\":\"") + QByteArray(1 << 20, 'x') + "\"}" << true;
        QTest::newRow("bom") << QByteArray("\xef\xbb\xbf") + valid << false;
    }

    void hostileInputs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, snapshotFails);
        bool failed = false;
        QVERIFY(everyDecoderIsClean(bytes, &failed));
        QCOMPARE(failed, snapshotFails);
    }

    // Damaged copies of a real document: each must decode or fail cleanly.
    void mutatedDocuments()
    {
        // The fixed seed makes every run produce the same 1500 damaged documents. Each round
        // applies one to four edits chosen at random: overwrite a byte with any value, remove one
        // to eight bytes, insert one structural character, or truncate.
        const QByteArray original = JSON::encode(richSnapshot().toJson());
        QRandomGenerator random(20240501);
        for (int round = 0; round < 1500; ++round) {
            QByteArray bytes = original;
            const int edits = 1 + random.bounded(4);
            for (int e = 0; e < edits; ++e) {
                // The position is drawn again for each edit because the size changes between
                // edits.
                const int at = random.bounded(int(bytes.size()));
                switch (random.bounded(4)) {
                case 0:
                    bytes[at] = char(random.bounded(256));
                    break;
                case 1:
                    bytes.remove(at, 1 + random.bounded(8));
                    break;
                case 2:
                    bytes.insert(at, "[{\"\\:,0.e-"[random.bounded(10)]);
                    break;
                default:
                    bytes.truncate(at);
                    break;
                }
                // bounded(0) can't be drawn for an empty array, so edits stop there; the empty
                // bytes are still passed to the decoders.
                if (bytes.isEmpty())
                    break;
            }
            bool failed = false;
            // The damaged bytes become the failure message, so a failing document can be replayed.
            QVERIFY2(everyDecoderIsClean(bytes, &failed), bytes.constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestJSON)
#include "tst_json.moc"
