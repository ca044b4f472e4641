// Weekday names counted from Sunday.
#include "core/logic/DateText.h"

#include <QtTest>

class TestDateText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows pair a weekday number and a locale with the short name expected; names follow the
    // locale, so German gives So. for 1.
    void dayName_data()
    {
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("name");
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("1 is Sunday") << 1 << english << QStringLiteral("Sun");
        QTest::newRow("2 is Monday") << 2 << english << QStringLiteral("Mon");
        QTest::newRow("7 is Saturday") << 7 << english << QStringLiteral("Sat");
        QTest::newRow("German") << 1 << QLocale(QLocale::German, QLocale::Germany) << QStringLiteral("So.");
        // Numbers outside 1 to 7 give an empty string.
        QTest::newRow("0 is nothing") << 0 << english << QString();
        QTest::newRow("8 is nothing") << 8 << english << QString();
    }
    void dayName()
    {
        QFETCH(int, weekday);
        QFETCH(QLocale, locale);
        QFETCH(QString, name);
        QCOMPARE(DateText::dayName(weekday, locale), name);
    }

    // Offsets are seconds from a fixed now of 21:30 UTC. The wording is expected in US English,
    // and the zone decides which calendar day each side falls on.
    void relative_data()
    {
        QTest::addColumn<qint64>("offsetSeconds");
        QTest::addColumn<QTimeZone>("zone");
        QTest::addColumn<QString>("text");
        const QTimeZone utc = QTimeZone::utc();
        const QTimeZone berlin("Europe/Berlin");
        QTest::newRow("seconds ago") << qint64(-30) << utc << QStringLiteral("30 seconds ago");
        QTest::newRow("minutes ahead") << qint64(5 * 60) << utc << QStringLiteral("in 5 minutes");
        QTest::newRow("hours the same day") << qint64(-3 * 3600) << utc << QStringLiteral("3 hours ago");
        // 21:30 UTC is 22:30 in Berlin: two hours on is still today in UTC but tomorrow there.
        QTest::newRow("two hours, same day") << qint64(2 * 3600) << utc << QStringLiteral("in 2 hours");
        QTest::newRow("two hours, next day there") << qint64(2 * 3600) << berlin << QStringLiteral("tomorrow");
        QTest::newRow("days") << qint64(-3 * 86400) << utc << QStringLiteral("3 days ago");
        // 14 days reads as weeks and 800 days as years.
        QTest::newRow("weeks") << qint64(14 * 86400) << utc << QStringLiteral("in 2 weeks");
        QTest::newRow("years") << qint64(-800 * 86400) << utc << QStringLiteral("2 years ago");
    }
    void relative()
    {
        QFETCH(qint64, offsetSeconds);
        QFETCH(QTimeZone, zone);
        QFETCH(QString, text);
        const QDateTime now(QDate(2025, 3, 5), QTime(21, 30), QTimeZone::utc());
        const QString shown =
            DateText::relative(now.addSecs(offsetSeconds), now, QLocale(QLocale::English, QLocale::UnitedStates), zone);
        // Narrow no-break and no-break spaces, which locale formatting may insert, become plain
        // spaces so the table can use ordinary text.
        QCOMPARE(QString(shown).replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0xA0), QLatin1Char(' ')), text);
    }

    // A text that joins a skeleton's time and a plain time (the booking's
    // "when") spaces both the same way.
    void skeletonAndPlainTimesMatch()
    {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QDateTime at(QDate(2025, 3, 4), QTime(15, 5), QTimeZone::utc());
        QCOMPARE(DateText::fromSkeleton(at, QStringLiteral("jmm"), us, QTimeZone::utc()),
                 DateText::shortTime(at, us, QTimeZone::utc()));
        // Both forms give hour, two-digit minutes and AM or PM: 15:05 becomes 3:05 PM.
        QCOMPARE(DateText::shortTime(at, us, QTimeZone::utc()), QStringLiteral("3:05 PM"));
    }
};

// Runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TestDateText)
#include "tst_datetext.moc"
