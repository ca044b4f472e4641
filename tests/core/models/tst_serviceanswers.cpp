/*
 * Checks how ServiceAnswers reads raw service reply bodies. The error and URL readers give an
 * empty string or no value for anything but an object with string members. The changes, bookings
 * and polls readers throw JSON::DecodingError when their required list is missing or malformed.
 */
#include "core/models/ServiceAnswers.h"

#include <QTest>

class TestServiceAnswers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textMembers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // The column is optional, so QCOMPARE checks whether a URL was found as well as its text.
        QTest::addColumn<std::optional<QString>>("url");
        using U = std::optional<QString>;
        QTest::newRow("both") << QByteArray("{\"error\":\"Slot taken.\",\"url\":\"https://x/p\"}") << "Slot taken."
                              << U(QStringLiteral("https://x/p"));
        QTest::newRow("empty body") << QByteArray() << "" << U();
        QTest::newRow("not json") << QByteArray("<html>") << "" << U();
        QTest::newRow("array") << QByteArray(R"(["error"])") << "" << U();
        // Members of the wrong type count as absent rather than being converted, so 5 does not
        // become "5".
        QTest::newRow("numbers") << QByteArray(R"({"error":5,"url":7})") << "" << U();
    }

    void textMembers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(std::optional<QString>, url);
        QCOMPARE(ServiceAnswers::errorMessage(body), error);
        QCOMPARE(ServiceAnswers::url(body), url);
    }

    void changes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<bool>("hasTime");
        // serverTime is optional: a missing, null or unparsable value still decodes with
        // has_value() false. A missing changes list, or a booking lacking required keys, makes the
        // whole decode throw.
        QTest::newRow("with time") << QByteArray(R"({"changes":[],"serverTime":"2025-03-04T09:00:00.5Z"})") << true << true;
        QTest::newRow("no time") << QByteArray(R"({"changes":[]})") << true << false;
        QTest::newRow("null time") << QByteArray(R"({"changes":[],"serverTime":null})") << true << false;
        QTest::newRow("unreadable time") << QByteArray(R"({"changes":[],"serverTime":"soon"})") << true << false;
        QTest::newRow("no changes") << QByteArray(R"({"serverTime":"2025-03-04T09:00:00Z"})") << false << false;
        QTest::newRow("bad booking") << QByteArray(R"({"changes":[{"id":"b"}]})") << false << false;
    }

    void changes()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, decodes);
        QFETCH(bool, hasTime);
        // A row that decodes but should not fails at QVERIFY(decodes). A row that throws but
        // should decode fails in the catch.
        try {
            const ServiceAnswers::Changes answer = ServiceAnswers::changes(body);
            QVERIFY(decodes);
            QCOMPARE(answer.serverTime.has_value(), hasTime);
        } catch (const JSON::DecodingError &) {
            QVERIFY(!decodes);
        }
    }

    void listsNeedTheirKey()
    {
        // The list must sit under the key that is asked for: another key, or an object where a
        // list is expected, throws.
        QCOMPARE(ServiceAnswers::bookings(R"({"bookings":[]})", QStringLiteral("bookings")).size(), 0);
        QVERIFY_THROWS_EXCEPTION(JSON::DecodingError, ServiceAnswers::bookings(R"({"changes":[]})", QStringLiteral("bookings")));
        QVERIFY_THROWS_EXCEPTION(JSON::DecodingError, ServiceAnswers::polls(R"({"polls":{}})"));
    }
};

QTEST_GUILESS_MAIN(TestServiceAnswers)
#include "tst_serviceanswers.moc"
