/*
 * Checks the share text that ShareFormatter::text builds from free slots: a header with the call
 * length, the lower-cased title and the zone's abbreviation, one bullet per slot start in the
 * given zone and locale, then a footer and the link. The data-driven text case compares whole
 * expected strings across locales, seasons and empty inputs. The two plain cases check bullet
 * order for equal starts and the default call time.
 */
#include "core/logic/ShareFormatter.h"

#include <QtTest>

namespace {

// The call moment, not the slot dates, picks the zone's standard or daylight abbreviation, so
// these two dates fall in each half of the year.
const QDateTime winter(QDate(2025, 1, 10), QTime(12, 0), Qt::UTC);
const QDateTime summer(QDate(2025, 7, 10), QTime(12, 0), Qt::UTC);
const QString bookingLink = QStringLiteral("https://brindaro.app/host/intro");

// Every slot lasts 30 minutes (1800 s). The score defaults to 1 and never appears in the text.
Slot slot(const QDateTime &start, qint64 score = 1)
{
    return Slot(start, start.addSecs(1800), score);
}

QDateTime utc(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute), Qt::UTC);
}

} // namespace

class TestShareText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<QList<Slot>>("slots");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");

        // Only the zone abbreviation is substituted. The title comes out lower-cased whatever case
        // is passed, as the "INTRO CALL" row shows.
        const QString header = QStringLiteral("Here are a few times that work for a 30-minute intro call (%1):\n\n");
        // The leading newline puts a blank line between the last bullet and the footer.
        const QString footer = QStringLiteral("\nGrab one (or see more options) here: ");

        // Sorted by start; only the start is shown. ICU 72 puts a narrow no-break space before AM/PM.
        QTest::newRow("en_US Pacific, winter")
            << QList<Slot>{slot(utc(3, 5, 21, 30)), slot(utc(3, 4, 17))} << "Intro Call" << bookingLink
            << "America/Los_Angeles" << "en_US" << winter
            << header.arg("PST") + QStringLiteral("• Tue, Mar 4, 9:00 AM\n• Wed, Mar 5, 1:30 PM\n") + footer + bookingLink;
        // Named by the moment of the call, not by the slots' dates.
        QTest::newRow("summer call, winter slots")
            << QList<Slot>{slot(utc(12, 2, 17))} << "Intro Call" << bookingLink << "America/Los_Angeles" << "en_US" << summer
            << header.arg("PDT") + QStringLiteral("• Tue, Dec 2, 9:00 AM\n") + footer + bookingLink;
        // 17:00 UTC is 18:00 in Berlin in winter. The weekday, month and 24-hour clock follow the
        // locale, and so does the abbreviation MEZ.
        QTest::newRow("24-hour locale, its own names")
            << QList<Slot>{slot(utc(3, 4, 17))} << "intro call" << bookingLink << "Europe/Berlin" << "de_DE" << winter
            << header.arg("MEZ") + QStringLiteral("• Di., 4. März, 18:00\n") + footer + bookingLink;
        // mid(1).prepend('\n') rebuilds the same footer, so with no slots the header's two
        // newlines run straight into the footer's own, making three in a row.
        QTest::newRow("no slots")
            << QList<Slot>() << "Intro Call" << bookingLink << "Europe/London" << "en_GB" << summer
            << header.arg("BST") + footer.mid(1).prepend('\n') + bookingLink;
        // With an empty link the text ends on the footer's trailing space.
        QTest::newRow("empty bookingLink ends with the space")
            << QList<Slot>() << "INTRO CALL" << QString() << "UTC" << "en_US" << winter
            << header.arg("UTC") + QStringLiteral("\nGrab one (or see more options) here: ");
        // A zone with no abbreviation falls back to its offset from GMT.
        QTest::newRow("zone without abbreviation")
            << QList<Slot>() << "Intro Call" << QString() << "Asia/Kolkata" << "en_US" << winter
            << header.arg("GMT+5:30") + QStringLiteral("\nGrab one (or see more options) here: ");
    }

    void text()
    {
        QFETCH(QList<Slot>, slots);
        QFETCH(QString, title);
        QFETCH(QString, link);
        QFETCH(QString, zone);
        QFETCH(QString, locale);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        // The zone is built from its ID bytes. The call length is fixed at 30 for every row.
        QCOMPARE(ShareFormatter::text(slots, title, 30, link, QTimeZone(zone.toUtf8()), QLocale(locale), now), expected);
    }

    void equalStartsKeepGivenOrder()
    {
        // The 18:00 slot comes first and the two 17:00 slots carry different scores, so any
        // reordering by score would show up here.
        const QList<Slot> slots{slot(utc(3, 4, 18), 1), slot(utc(3, 4, 17), 9), slot(utc(3, 4, 17), 3)};
        const QString text = ShareFormatter::text(slots, "Call", 45, bookingLink, QTimeZone("UTC"), QLocale("en_US"), winter);
        const QStringList lines = text.split('\n');
        // Seven lines: header, blank, three bullets, blank, footer with link.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], "Here are a few times that work for a 45-minute call (UTC):");
        QCOMPARE(lines[2], QStringLiteral("• Tue, Mar 4, 5:00 PM"));
        QCOMPARE(lines[3], lines[2]);
        QCOMPARE(lines[4], QStringLiteral("• Tue, Mar 4, 6:00 PM"));
        // The link is the last thing written, with no newline after it.
        QVERIFY(!text.endsWith('\n'));
    }

    void callTimeDefaultsToNow()
    {
        // Without a call time the current one is used. UTC has no daylight time, so the header is
        // the same whenever this runs.
        const QString text = ShareFormatter::text({}, "Call", 30, bookingLink, QTimeZone("UTC"), QLocale("en_US"));
        QVERIFY(text.startsWith("Here are a few times that work for a 30-minute call (UTC):"));
    }
};

QTEST_GUILESS_MAIN(TestShareText)
#include "tst_sharetext.moc"
