// Weekday names counted from Sunday.
#include "core/logic/DateText.h"

#include <QtTest>

class TestDateText : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
};

QTEST_APPLESS_MAIN(TestDateText)
#include "tst_datetext.moc"
