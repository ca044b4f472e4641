// The quick share decisions without widgets: default type, days, stars, picks,
// suggestions, link and text.
#include "core/logic/DefaultType.h"
#include "core/logic/ShareFormatter.h"
#include "support/TestEnvironment.h"
#include "ui/quickshare/QuickShareLogic.h"

#include <QtTest>

using namespace QuickShareLogic;

namespace {
const QTimeZone utc = QTimeZone::utc();

// A 30-minute slot on March (day) 2025 at hh:mm UTC.
Slot at(int day, int hour, int minute, qint64 score)
{
    const QDateTime start(QDate(2025, 3, day), QTime(hour, minute), Qt::UTC);
    return Slot(start, start.addSecs(1800), score);
}

EventType type(const QString &slug, qint64 minutes)
{
    EventType t;
    t.slug = slug;
    t.title = slug;
    t.minutes = minutes;
    return t;
}
} // namespace

class TestQuickShareLogic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestEnvironment::fix(); }

    void defaultType_data()
    {
        QTest::addColumn<QList<EventType>>("types");
        QTest::addColumn<QString>("slug");
        QTest::newRow("45/30/30: first 30") << QList<EventType>{type("a", 45), type("b", 30), type("c", 30)} << "b";
        QTest::newRow("45/60: first") << QList<EventType>{type("a", 45), type("b", 60)} << "a";
        QTest::newRow("none") << QList<EventType>{} << "";
    }
    void defaultType()
    {
        QFETCH(QList<EventType>, types);
        QFETCH(QString, slug);
        QCOMPARE(DefaultType::defaultTypeSlug(types), slug);
    }

    void byDayKeepsTheEarliestSevenDaysSortedByStart()
    {
        QList<Slot> slots;
        for (int day = 12; day >= 4; --day) // nine days, latest first
            slots << at(day, 15, 0, 1) << at(day, 9, 0, 1);
        const Slot twinA = at(4, 9, 0, 5), twinB = at(4, 9, 0, 7); // equal starts keep the service's order
        slots << twinA << twinB;
        const QList<Day> days = byDay(slots, utc);
        QCOMPARE(days.size(), 7);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(days[i].date, QDate(2025, 3, 4 + i));
            QCOMPARE(days[i].start, QDateTime(QDate(2025, 3, 4 + i), QTime(0, 0), Qt::UTC));
        }
        QCOMPARE(days[0].slots, (QList<Slot>{at(4, 9, 0, 1), twinA, twinB, at(4, 15, 0, 1)}));
    }

    void byDayUsesTheLocalCalendarDay()
    {
        const QTimeZone berlin("Europe/Berlin");
        // 23:30 UTC on the 4th is already the 5th in Berlin.
        const QList<Day> days = byDay({at(4, 23, 30, 1), at(5, 8, 0, 1)}, berlin);
        QCOMPARE(days.size(), 1);
        QCOMPARE(days[0].date, QDate(2025, 3, 5));
        QCOMPARE(days[0].start, QDateTime(QDate(2025, 3, 5), QTime(0, 0), berlin));
        QCOMPARE(QuickShareLogic::bestIDs({at(4, 23, 30, 3), at(5, 8, 0, 9)}, berlin), QSet<QDateTime>{at(5, 8, 0, 9).start});
    }

    void bestIDs_data()
    {
        QTest::addColumn<QList<Slot>>("slots");
        QTest::addColumn<QList<Slot>>("best");
        QTest::newRow("equal top scores: first sent") << QList<Slot>{at(4, 11, 0, 5), at(4, 9, 0, 8), at(4, 10, 0, 8)}
                                                      << QList<Slot>{at(4, 9, 0, 8)};
        QTest::newRow("all negative: none") << QList<Slot>{at(4, 9, 0, -1), at(4, 10, 0, -5)} << QList<Slot>{};
        QTest::newRow("negative then zero") << QList<Slot>{at(4, 9, 0, -3), at(4, 10, 0, 0)}
                                            << QList<Slot>{at(4, 10, 0, 0)};
        QTest::newRow("one per day") << QList<Slot>{at(4, 9, 0, 1), at(5, 9, 0, 2), at(5, 10, 0, 3)}
                                     << QList<Slot>{at(4, 9, 0, 1), at(5, 10, 0, 3)};
    }
    void bestIDs()
    {
        QFETCH(QList<Slot>, slots);
        QFETCH(QList<Slot>, best);
        QSet<QDateTime> expected;
        for (const Slot &s : best)
            expected.insert(s.start);
        QCOMPARE(QuickShareLogic::bestIDs(slots, utc), expected);
    }

    void toggleRefusesAFourthPick()
    {
        const Slot a = at(4, 9, 0, 1), b = at(4, 10, 0, 1), c = at(4, 11, 0, 1), d = at(4, 12, 0, 1);
        Toggle t = toggle({a, b, c}, d);
        QVERIFY(t.refused);
        QCOMPARE(t.picked, (QList<Slot>{a, b, c}));
        t = toggle(t.picked, b);
        QVERIFY(!t.refused);
        QCOMPARE(t.picked, (QList<Slot>{a, c}));
        t = toggle(t.picked, d);
        QCOMPARE(t.picked, (QList<Slot>{a, c, d}));
        // Same start, other score: a different slot, so a pick and not an unpick.
        Slot other = a;
        other.score = 9;
        t = toggle({a}, other);
        QCOMPARE(t.picked, (QList<Slot>{a, other}));
    }

    void suggestBest_data()
    {
        QTest::addColumn<QList<Slot>>("slots");
        QTest::addColumn<QList<Slot>>("picked");
        QTest::newRow("top three on one day") << QList<Slot>{at(4, 9, 0, 90), at(4, 10, 0, 95), at(4, 11, 0, 80),
                                                             at(5, 9, 0, 10), at(6, 9, 0, 20), at(7, 9, 0, 5)}
                                              << QList<Slot>{at(4, 10, 0, 95), at(6, 9, 0, 20), at(5, 9, 0, 10)};
        QTest::newRow("two days: two picks") << QList<Slot>{at(4, 9, 0, 1), at(4, 10, 0, 2), at(5, 9, 0, 3)}
                                             << QList<Slot>{at(5, 9, 0, 3), at(4, 10, 0, 2)};
        QTest::newRow("all negative still picks") << QList<Slot>{at(4, 9, 0, -4), at(5, 9, 0, -1), at(6, 9, 0, -2),
                                                                 at(7, 9, 0, -3)}
                                                  << QList<Slot>{at(5, 9, 0, -1), at(6, 9, 0, -2), at(7, 9, 0, -3)};
        QTest::newRow("ties: service order") << QList<Slot>{at(5, 9, 0, 1), at(4, 9, 0, 1)}
                                             << QList<Slot>{at(5, 9, 0, 1), at(4, 9, 0, 1)};
        QTest::newRow("nothing") << QList<Slot>{} << QList<Slot>{};
        // Only what shows as chips: the earliest seven days, twelve a day.
        QList<Slot> nineDays;
        for (int day = 4; day <= 12; ++day)
            nineDays.append(at(day, 9, 0, day));
        QTest::newRow("eighth and ninth day not shown")
            << nineDays << QList<Slot>{at(10, 9, 0, 10), at(9, 9, 0, 9), at(8, 9, 0, 8)};
        QList<Slot> crowded;
        for (int hour = 8; hour < 21; ++hour)
            crowded.append(at(4, hour, 0, hour == 20 ? 99 : 1));
        QTest::newRow("a day's 13th start not shown") << crowded << QList<Slot>{at(4, 8, 0, 1)};
        QTest::newRow("out of order: the shown twelve by start")
            << (QList<Slot>{at(4, 20, 0, 99)} + crowded.mid(0, 12)) << QList<Slot>{at(4, 8, 0, 1)};
    }
    void suggestBest()
    {
        QFETCH(QList<Slot>, slots);
        QFETCH(QList<Slot>, picked);
        QCOMPARE(QuickShareLogic::suggestBest(slots, utc), picked);
    }

    void answerLink_data()
    {
        QTest::addColumn<std::optional<QString>>("served");
        QTest::addColumn<std::optional<QString>>("typeLink");
        QTest::addColumn<QString>("link");
        const std::optional<QString> none;
        const std::optional<QString> typeLink = QStringLiteral("https://x.test/ann/intro");
        QTest::newRow("served") << std::optional<QString>(QStringLiteral("https://s.test/l")) << typeLink
                                << "https://s.test/l";
        QTest::newRow("served empty wins") << std::optional<QString>(QString()) << typeLink << "";
        QTest::newRow("type's link") << none << typeLink << "https://x.test/ann/intro";
        QTest::newRow("nothing") << none << none << "";
    }
    void answerLink()
    {
        QFETCH(std::optional<QString>, served);
        QFETCH(std::optional<QString>, typeLink);
        QFETCH(QString, link);
        QCOMPARE(QuickShareLogic::answerLink(served, typeLink), link);
    }

    void waitsForAccount_data()
    {
        QTest::addColumn<bool>("keyringAnswered");
        QTest::addColumn<bool>("accountLoading");
        QTest::addColumn<bool>("refreshing");
        QTest::addColumn<bool>("waits");
        QTest::newRow("keyring still read") << false << false << false << true;
        QTest::newRow("keyring still read, account loading") << false << true << true << true;
        QTest::newRow("account known") << true << false << false << false;
        QTest::newRow("account known, refreshing") << true << false << true << false;
        QTest::newRow("account on its way") << true << true << true << true;
        // Its refresh ended without it (offline, say): the load tells why itself.
        QTest::newRow("account not reached") << true << true << false << false;
    }
    void waitsForAccount()
    {
        QFETCH(bool, keyringAnswered);
        QFETCH(bool, accountLoading);
        QFETCH(bool, refreshing);
        QFETCH(bool, waits);
        QCOMPARE(QuickShareLogic::waitsForAccount(keyringAnswered, accountLoading, refreshing), waits);
    }

    void shareTextListsByStartAndFallsBackForAnUnknownType()
    {
        const Slot afternoon = at(4, 15, 0, 1), morning = at(5, 9, 0, 1);
        const QString text = shareText({afternoon, morning}, std::nullopt, QStringLiteral("https://l.test"), utc,
                                       QLocale());
        QCOMPARE(text, ShareFormatter::text({afternoon, morning}, QStringLiteral("meeting"), 30,
                                            QStringLiteral("https://l.test"), utc, QLocale()));
        QVERIFY(text.startsWith(QStringLiteral("Here are a few times that work for a 30-minute meeting (")));
        // Picked 3 pm first, listed 9 am first.
        const QString mixed = shareText({at(4, 15, 0, 1), at(4, 9, 0, 1)}, type("intro", 45), QString(), utc, QLocale());
        QVERIFY(mixed.indexOf(QStringLiteral("9:00")) < mixed.indexOf(QStringLiteral("3:00")));
        QVERIFY(mixed.contains(QStringLiteral("45-minute intro")));
    }

    void typeLabel() { QCOMPARE(QuickShareLogic::typeLabel(type("Intro", 30)), QStringLiteral("Intro \u00B7 30m")); }

    // A chip names its date, not only its weekday: the window's days hold the
    // same weekday twice. The date is its day's in the window's zone.
    void chipName_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<bool>("best");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("name");
        const QDateTime thursday(QDate(2026, 12, 17), QTime(10, 30), Qt::UTC);
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
        QTest::newRow("best") << thursday << true << "UTC" << uk
                              << "Thursday, 17 December, 10:30, best of the day";
        QTest::newRow("a week on") << thursday.addDays(7) << true << "UTC" << uk
                                   << "Thursday, 24 December, 10:30, best of the day";
        QTest::newRow("not best, US order")
            << thursday << false << "UTC" << us << "Thursday, December 17, 10:30 AM";
        QTest::newRow("the zone's day") << QDateTime(QDate(2026, 12, 16), QTime(23, 30), Qt::UTC) << false
                                        << "Europe/Berlin" << us << "Thursday, December 17, 12:30 AM";
    }
    void chipName()
    {
        QFETCH(QDateTime, start);
        QFETCH(bool, best);
        QFETCH(QString, zone);
        QFETCH(QLocale, locale);
        QFETCH(QString, name);
        const Slot slot(start, start.addSecs(1800), 1);
        QCOMPARE(QuickShareLogic::chipName(slot, best, QTimeZone(zone.toUtf8()), locale), name);
    }
};

QTEST_MAIN(TestQuickShareLogic)
#include "tst_quickshare_logic.moc"
