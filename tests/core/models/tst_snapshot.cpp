/*
 * Tests how Snapshot is written to JSON and read back. It covers a default snapshot, documents
 * missing required keys or carrying wrong types, unknown keys and statuses, a full round trip of
 * every member, and the loss of sub-second precision. The helpers build text around a fixed
 * savedAt and the four required keys, so each row only adds the part it tests. Decoding errors are
 * compared by their full description, which names the path to the failing member.
 */
#include "core/api/ISODate.h"
#include "core/models/Snapshot.h"

#include <QTest>

namespace {

// The exact text a default Snapshot encodes to: keys appear sorted, lists are empty, absent
// optional members are left out rather than written as null, and savedAt is ISO::distantPast().
const QByteArray minimal = R"({"history":[],"polls":[],"savedAt":"0001-01-01T00:00:00Z","upcoming":[]})";

// Every key a booking requires is present. extra is pasted before the closing brace, so it must
// begin with a comma, and it may repeat a key already written.
QByteArray booking(const QByteArray &id, const QByteArray &extra = {})
{
    return "{\"id\":\"" + id
        + "\",\"type\":\"t\",\"start\":\"2024-01-01T09:00:00Z\",\"end\":\"2024-01-01T09:30:00Z\",\"name\":\"n\",\"email\":\"e\",\"tz\":\"UTC\",\"status\":\"confirmed\""
        + extra + "}";
}

// extra lands after upcoming and before the closing brace, so it too must begin with a comma.
QByteArray document(const QByteArray &extra)
{
    return R"({"history":[],"polls":[],"savedAt":"2024-01-01T00:00:00Z","upcoming":[])" + extra + "}";
}

} // namespace

class TestSnapshot : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptySnapshot()
    {
        const Snapshot s;
        QVERIFY(!s.account && !s.settings && !s.google);
        QVERIFY(s.upcoming.isEmpty() && s.history.isEmpty() && s.polls.isEmpty());
        // A default savedAt is distantPast in UTC, earlier than the Unix epoch, so any real save
        // time compares later.
        QCOMPARE(s.savedAt, ISO::distantPast());
        QCOMPARE(s.savedAt.timeSpec(), Qt::UTC);
        QVERIFY(s.savedAt < QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));
        QCOMPARE(JSON::encode(s.toJson()), minimal);

        // Reading the minimal text back gives the same empty state, so a fresh snapshot survives a
        // round trip.
        const Snapshot back = JSON::decode<Snapshot>(minimal);
        QVERIFY(!back.account && !back.settings && !back.google);
        QCOMPARE(back.savedAt, ISO::distantPast());
    }

    void documents_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error"); // empty: decodes

        // Each of the four top-level keys is required, and its absence is reported by the key's
        // name alone.
        QTest::newRow("without polls") << QByteArray(R"({"history":[],"savedAt":"2024-01-01T00:00:00Z","upcoming":[]})")
                                       << "polls: key not found";
        QTest::newRow("without history") << QByteArray(R"({"polls":[],"savedAt":"2024-01-01T00:00:00Z","upcoming":[]})")
                                         << "history: key not found";
        QTest::newRow("without upcoming") << QByteArray(R"({"history":[],"polls":[],"savedAt":"2024-01-01T00:00:00Z"})")
                                          << "upcoming: key not found";
        QTest::newRow("without savedAt") << QByteArray(R"({"history":[],"polls":[],"upcoming":[]})")
                                         << "savedAt: key not found";
        // null for an optional member decodes as absent, but an array where an object is expected
        // is a type mismatch.
        QTest::newRow("settings null") << document(R"(,"settings":null)") << "";
        QTest::newRow("settings array") << document(R"(,"settings":[])")
                                        << "settings: type mismatch: expected an object but found an array";
        // Errors inside a member carry a dotted path, here account.email.
        QTest::newRow("account without email") << document(R"(,"account":{"id":1})") << "account.email: key not found";
        QTest::newRow("account null") << document(R"(,"account":null,"google":null)") << "";
        // Errors in a list carry the index: the first booking decodes, the second lacks email, so
        // the path is history[1].email.
        QTest::newRow("history booking without email")
            << QByteArray(R"({"history":[)" + booking("a") + ","
                          + R"({"id":"b","type":"t","start":"2024-01-01T09:00:00Z","end":"2024-01-01T09:30:00Z","name":"n","tz":"UTC","status":"confirmed"}],"polls":[],"savedAt":"2024-01-01T00:00:00Z","upcoming":[]})")
            << "history[1].email: key not found";
        // The repeated status key carries a value the enum does not know. Decoding still succeeds,
        // and the loop below expects BookingStatus::unknown.
        QTest::newRow("unknown status") << QByteArray(R"({"history":[)" + booking("a", R"(,"status":"archived")")
                                                      + R"(],"polls":[],"savedAt":"2024-01-01T00:00:00Z","upcoming":[]})")
                                        << "";
        // Keys the decoder does not know are ignored rather than rejected.
        QTest::newRow("keys of a later version") << document(R"(,"teams":[{"id":1}],"version":3)") << "";
        QTest::newRow("google without connected") << document(R"(,"google":{"email":"x"})")
                                                  << "google.connected: key not found";
    }

    void documents()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        try {
            // Every row that decodes has no account, settings or google and the fixed savedAt, so
            // these checks hold for all of them. A row that should fail but decodes stops at
            // QVERIFY2.
            const Snapshot s = JSON::decode<Snapshot>(json);
            QVERIFY2(error.isEmpty(), "decoded");
            QVERIFY(!s.account && !s.settings && !s.google);
            QCOMPARE(s.savedAt, QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
            for (const Booking &b : s.history)
                QCOMPARE(b.status, BookingStatus::unknown);
            // Unknown keys are not carried along.
            QVERIFY(!JSON::encode(s.toJson()).contains("teams"));
        } catch (const JSON::DecodingError &e) {
            QCOMPARE(e.description(), error);
        }
    }

    void emptySettingsTakeDefaults()
    {
        // An empty settings object yields settings that are present, with every field at its
        // HostSettings default. Comparing fieldsToJson checks all fields at once.
        const Snapshot s = JSON::decode<Snapshot>(document(R"(,"settings":{})"));
        QVERIFY(s.settings);
        QCOMPARE(s.settings->fieldsToJson(), HostSettings().fieldsToJson());
    }

    void fullRoundTrip()
    {
        // Every member is set, so the written object has all seven keys.
        const QDateTime start(QDate(2024, 5, 7), QTime(9, 0), Qt::UTC);
        Snapshot s;
        s.savedAt = start;
        s.account = JSON::decode<Account>(R"({"id":3,"email":"h@x","handle":"host"})");
        s.settings = JSON::decode<HostSettings>(R"({"timezone":"UTC","eventTypes":[{"id":"E","slug":"intro"}]})");
        s.google = JSON::decode<GoogleStatus>(R"({"connected":true,"connectedAt":"now"})");
        s.upcoming = {JSON::decode<Booking>(booking("u1"))};
        s.history = s.upcoming;
        s.polls = {JSON::decode<Poll>(R"({"id":"p","title":"t","minutes":1,"booked":false,"voters":[],"options":[]})")};

        const QJsonObject written = s.toJson();
        QCOMPARE(written.keys(), (QStringList{"account", "google", "history", "polls", "savedAt", "settings", "upcoming"}));
        // Members are compared one by one, so a mismatch names the member that changed.
        const Snapshot back = JSON::decode<Snapshot>(JSON::encode(written));
        QCOMPARE(back.account, s.account);
        QCOMPARE(back.settings, s.settings);
        QCOMPARE(back.google, s.google);
        QCOMPARE(back.upcoming, s.upcoming);
        QCOMPARE(back.history, s.history);
        QCOMPARE(back.polls, s.polls);
        QCOMPARE(back.savedAt, s.savedAt);
    }

    // The file keeps whole seconds only.
    void datesComeBackToTheSecond()
    {
        Snapshot s;
        Booking whole = JSON::decode<Booking>(booking("a"));
        // fraction differs from whole only by 250 ms in start.
        Booking fraction = whole;
        fraction.start = fraction.start.addMSecs(250);
        s.upcoming = {whole, fraction};
        s.savedAt = QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0, 999), Qt::UTC);
        // After the round trip, fraction's start equals whole's. savedAt at 00:00:00.999 comes
        // back as 00:00:00, so milliseconds are dropped, not rounded up.
        const Snapshot back = JSON::decode<Snapshot>(JSON::encode(s.toJson()));
        QCOMPARE(back.upcoming.at(0), whole);
        QVERIFY(back.upcoming.at(1) != fraction);
        QCOMPARE(back.upcoming.at(1).start, whole.start);
        QCOMPARE(back.savedAt, QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
    }
};

QTEST_GUILESS_MAIN(TestSnapshot)
#include "tst_snapshot.moc"
