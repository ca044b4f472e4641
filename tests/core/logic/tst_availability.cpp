/*
 * Drives the availability parser and its minute arithmetic through table-driven Qt tests. Each
 * *_data slot fills a table, and its partner slot fetches one row at a time and compares results,
 * so a new case is one more newRow line. Times are minutes after midnight (9-5 is 540 to 1020).
 * Weekdays run from 1 for Sunday to 7 for Saturday, as the expected rows show. Parse results are
 * compared as whole lists, so both the days present and their ascending order matter.
 */
#include "core/logic/AvailabilityMath.h"
#include "core/logic/NLAvailability.h"

#include <QtTest>

#include <thread>

namespace {

using Ranges = QList<TimeRange>;
using Days = QList<DayAvailability>;

// Builds one DayAvailability per listed weekday, all with the same ranges, in the order given.
// Parse results are compared as ordered lists, so callers list weekdays ascending and join lists
// for different ranges with + in weekday order.
Days sameRanges(std::initializer_list<int> weekdays, const Ranges &ranges)
{
    Days days;
    for (int weekday : weekdays)
        days.append(DayAvailability(weekday, ranges));
    return days;
}

} // namespace

// Each private slot is a test; a slot ending in _data supplies the rows for the slot of the same
// name without that suffix.
class TestAvailability : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Days>("expected");
        // 540 and 1020 are 9 × 60 and 17 × 60, the reading of 9-5 that most rows expect.
        const Ranges nineToFive{{540, 1020}};

        // Worked examples.
        QTest::newRow("weekdays 9-5, fri 9am-1pm")
            << "weekdays 9-5, fri 9am-1pm" << sameRanges({2, 3, 4, 5}, nineToFive) + sameRanges({6}, {{540, 780}});
        // Two clauses naming the same days add their ranges to each day rather than replacing
        // them, because 9-12 and 1-5 do not overlap.
        QTest::newRow("two clauses per day") << "mon-fri 9-12, mon-fri 1-5"
                                            << sameRanges({2, 3, 4, 5, 6}, {{540, 720}, {780, 1020}});
        QTest::newRow("en dash and semicolon") << "Mon\u2013Wed 10:30am-2pm; Sat 9-1"
                                               << sameRanges({2, 3, 4}, {{630, 840}}) + sameRanges({7}, {{540, 780}});
        QTest::newRow("through") << "monday through friday 8:30 to 4:30" << sameRanges({2, 3, 4, 5, 6}, {{510, 990}});
        QTest::newRow("weekends mornings") << "weekends mornings" << sameRanges({1, 7}, {{540, 720}});
        QTest::newRow("tue thu afternoon") << "tue thu afternoon" << sameRanges({3, 5}, {{780, 1020}});
        QTest::newRow("every day 8-6") << "every day 8-6" << sameRanges({1, 2, 3, 4, 5, 6, 7}, {{480, 1080}});
        QTest::newRow("daily evenings") << "daily evenings" << sameRanges({1, 2, 3, 4, 5, 6, 7}, {{1080, 1260}});
        // 7-9 stays in the morning (420 to 540), while 6-9 in the next row comes out as 1080 to
        // 1260, 6 pm to 9 pm; the pair pins where a bare hour changes reading.
        QTest::newRow("sun 7-9") << "sun 7-9" << sameRanges({1}, {{420, 540}});
        QTest::newRow("sun 6-9") << "sun 6-9" << sameRanges({1}, {{1080, 1260}});
        // An end equal to the start moves to the evening: 9-9 gives 540 to 21 × 60 = 1260.
        QTest::newRow("wed 9-9") << "wed 9-9" << sameRanges({4}, {{540, 1260}});
        QTest::newRow("sat 12-1") << "sat 12-1" << sameRanges({7}, {{720, 780}});
        // 12am at the start is minute 0, and 6am is 360.
        QTest::newRow("mon 12am-6am") << "mon 12am-6am" << sameRanges({2}, {{0, 360}});
        // A clause with no time falls back to 9-5. The time found in a clause applies to every day
        // it names, so tue, named after the time, still gets 540 to 1020.
        QTest::newRow("mon 9-5pm tue") << "mon 9-5pm tue" << sameRanges({2, 3}, nineToFive);
        QTest::newRow("mon-wed, fri 9-5") << "mon-wed, fri 9-5" << sameRanges({2, 3, 4, 6}, nineToFive);

        // Clauses need days.
        QTest::newRow("empty") << "" << Days();
        QTest::newRow("separators only") << ",;\n,," << Days();
        // A time with no day name yields nothing, and everyday is not read as every day.
        QTest::newRow("times alone") << "9-5" << Days();
        QTest::newRow("everyday is one word") << "everyday 9-5" << Days();

        // Day names where a word begins with them.
        QTest::newRow("monthly") << "monthly 9-5" << sameRanges({2}, nineToFive);
        QTest::newRow("thursday") << "thursday" << sameRanges({5}, nineToFive);
        QTest::newRow("tues") << "tues" << sameRanges({3}, nineToFive);
        QTest::newRow("no word start") << "asun 9-5" << Days();

        // Part-of-day words and explicit times.
        QTest::newRow("morning") << "mon morning" << sameRanges({2}, {{540, 720}});
        // With two part-of-day words, afternoon (780 to 1020) wins over the earlier morning.
        QTest::newRow("morning and afternoon") << "mon morning afternoon" << sameRanges({2}, {{780, 1020}});
        QTest::newRow("explicit time wins") << "weekday mornings 9-5" << sameRanges({2, 3, 4, 5, 6}, nineToFive);
        QTest::newRow("upper case") << "MON-FRI 9AM-5PM" << sameRanges({2, 3, 4, 5, 6}, nineToFive);

        // Only some words make a day range.
        QTest::newRow("until is no range") << "mon until fri 9-5" << sameRanges({2, 6}, nineToFive);
        QTest::newRow("except removes nothing") << "weekdays except fri 9-5" << sameRanges({2, 3, 4, 5, 6}, nineToFive);
        QTest::newRow("thru") << "tue thru thu" << sameRanges({3, 4, 5}, nineToFive);
        QTest::newRow("to") << "sat to sun 10-2" << sameRanges({1, 7}, {{600, 840}});

        // Times.
        QTest::newRow("overnight gives nothing") << "thu 11pm-1am" << Days();
        // Ends past the day are clamped: 25 × 60 = 1500 becomes 1440.
        QTest::newRow("end limited to 1440") << "mon 9-25" << sameRanges({2}, {{540, 1440}});
        QTest::newRow("exact minutes") << "mon 9:07-10" << sameRanges({2}, {{547, 600}});
        QTest::newRow("en dash between times") << "mon 9\u20135" << sameRanges({2}, nineToFive);
        // Only the first time range in a clause is used.
        QTest::newRow("second time range ignored") << "mon 9-10 and 2-5" << sameRanges({2}, {{540, 600}});
        // Minutes are added as written: 9:99 is 540 + 99 = 639, still before the 660 end.
        QTest::newRow("minutes above 59 added") << "mon 9:99-11" << sameRanges({2}, {{639, 660}});
        // 12am as an end is 1440, the end of the day, not 0, which would put it before the start.
        QTest::newRow("12am ends the day") << "mon 10pm-12am" << sameRanges({2}, {{1320, 1440}});
        QTest::newRow("9am-12am") << "mon 9am-12am" << sameRanges({2}, {{540, 1440}});
        QTest::newRow("12pm start") << "mon 12pm-3pm" << sameRanges({2}, {{720, 900}});
        // An explicit am keeps 11 as 660 rather than moving it to the evening.
        QTest::newRow("am end keeps hour") << "mon 1am-11am" << sameRanges({2}, {{60, 660}});

        // Ranges wrapping through the weekend.
        QTest::newRow("fri-mon wraps") << "fri-mon 9-5" << sameRanges({1, 2, 6, 7}, nineToFive);
        QTest::newRow("sat-sun wraps") << "sat-sun" << sameRanges({1, 7}, nineToFive);
        QTest::newRow("same day") << "wed-wed" << sameRanges({4}, nineToFive);

        // Clauses add up; output ascending.
        QTest::newRow("overlap widens") << "mon 9-12, mon 11-3" << sameRanges({2}, {{540, 900}});
        QTest::newRow("apart both stay") << "mon 9-12, mon 1-5" << sameRanges({2}, {{540, 720}, {780, 1020}});

        // Where times overlap, a clause naming fewer days replaces what a broader one gave, in either order.
        QTest::newRow("particular first") << "fri 9am-1pm, weekdays 9-5"
                                          << sameRanges({2, 3, 4, 5}, nineToFive) + sameRanges({6}, {{540, 780}});
        QTest::newRow("particular later in the day") << "weekdays 9-5, fri 2-6"
                                                     << sameRanges({2, 3, 4, 5}, nineToFive) + sameRanges({6}, {{840, 1080}});
        // With no overlap the narrower clause adds: Friday keeps 540 to 720 and gains 780 to 1020.
        QTest::newRow("apart still adds") << "weekdays 9-12, fri 1-5"
                                          << sameRanges({2, 3, 4, 5}, {{540, 720}}) + sameRanges({6}, {{540, 720}, {780, 1020}});
        // Touching clauses of the same breadth count as one range 540 to 1020, so fri 1-3 overlaps
        // it and Friday keeps only 780 to 900.
        QTest::newRow("touching as broad is one range") << "weekdays 9-12, weekdays 12-5, fri 1-3"
                                                        << sameRanges({2, 3, 4, 5}, nineToFive) + sameRanges({6}, {{780, 900}});
        // Here touching counts as joining: Friday's 720 to 1020 joins the 540 to 720 it touches,
        // giving 540 to 1020.
        QTest::newRow("touching particular merges") << "weekdays 9-12, fri 12-5"
                                                    << sameRanges({2, 3, 4, 5}, {{540, 720}}) + sameRanges({6}, {{540, 1020}});
        // weekdays names fewer days than every day, so it replaces 8-6 on Monday to Friday while
        // Sunday and Saturday keep 480 to 1080.
        QTest::newRow("group within group") << "every day 8-6, weekdays 9-5"
                                            << sameRanges({1}, {{480, 1080}}) + sameRanges({2, 3, 4, 5, 6}, nineToFive) +
                                                   sameRanges({7}, {{480, 1080}});
        // A single day is narrower than the weekend group: Saturday gets only 660 to 720, and
        // Sunday keeps 600 to 840.
        QTest::newRow("day range within group") << "weekend 10-2; sat 11-12"
                                                << sameRanges({1}, {{600, 840}}) + sameRanges({7}, {{660, 720}});
        QTest::newRow("touching merge") << "mon 9-12, mon 12-5" << sameRanges({2}, {{540, 1020}});
        // Output is sorted by weekday, so Sunday (1) comes before Saturday (7) although it is
        // named second.
        QTest::newRow("ascending weekdays") << "sat 9-1, sun 9-1" << sameRanges({1, 7}, {{540, 780}});
        // A line feed separates clauses as a comma does.
        QTest::newRow("line feeds split") << "mon 9-10\ntue 1-2" << sameRanges({2}, {{540, 600}}) + sameRanges({3}, {{780, 840}});

        // ICU's \d: other scripts' digits match (so "evening" has no effect) but do not read as numbers.
        QTest::newRow("Arabic-Indic digits fall back") << "mon \u0661\u0660-\u0662 evening" << sameRanges({2}, nineToFive);
        QTest::newRow("Arabic-Indic minutes are 0") << "mon 10:\u0663\u0660-11" << sameRanges({2}, {{600, 660}});
        // ICU's \b: a letter of another script before a name is a word character.
        QTest::newRow("no boundary after Cyrillic letter") << "\u0436mon 9-5" << Days();
        // Punctuation is a word boundary, so (mon) still names Monday.
        QTest::newRow("boundary after punctuation") << "(mon) 9-5" << sameRanges({2}, nineToFive);
        // A digit counts as a word character, so 9mon names no day.
        QTest::newRow("no boundary after digit") << "9mon 9-5" << Days();
    }

    // Runs one table row through the parser; comparing whole lists checks the days, their order
    // and every range at once.
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(Days, expected);
        QCOMPARE(NLAvailability::parse(text), expected);
    }

    void parseOddInput()
    {
        // Must not crash or hang, whatever comes.
        QString noise;
        // 3000 lone UTF-16 surrogates, cycling through 0xD800 to 0xDFFF, none of which is a valid
        // character on its own.
        for (int i = 0; i < 3000; ++i)
            noise += QChar(char16_t(0xD800 + i % 2048));
        NLAvailability::parse(noise);
        // 5000 digits read as one number, then 5000 spaces before the day name.
        NLAvailability::parse(QString(5000, u'9') + "-" + QString(5000, u' ') + "mon");
        NLAvailability::parse(QString::fromUtf8("mon 9\xe2\x80\x93\xe2\x80\x93 5 \xef\xbf\xbf"));
        // Numbers this large give an empty result rather than the 9-5 default, even though Monday
        // is named.
        QCOMPARE(NLAvailability::parse(QStringLiteral("mon 99-100")), Days());
    }

    void parseFromThreads()
    {
        Days results[4];
        std::thread threads[4];
        for (int i = 0; i < 4; ++i)
            threads[i] = std::thread([&results, i] { results[i] = NLAvailability::parse("weekdays 9-5, sat 10-2"); });
        for (std::thread &t : threads)
            t.join();
        for (const Days &r : results)
            QCOMPARE(r, sameRanges({2, 3, 4, 5, 6}, {{540, 1020}}) + sameRanges({7}, {{600, 840}}));
    }

    // snap rounds a minute to the nearest multiple of step and keeps it within 0 to 1440: 7 is
    // under half of 15 and goes to 0, 8 goes to 15, 23 to 30 and 1433 to 1440.
    void snap_data()
    {
        QTest::addColumn<qint64>("minute");
        QTest::addColumn<qint64>("step");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("7") << qint64(7) << qint64(15) << qint64(0);
        QTest::newRow("8") << qint64(8) << qint64(15) << qint64(15);
        QTest::newRow("22") << qint64(22) << qint64(15) << qint64(15);
        QTest::newRow("23") << qint64(23) << qint64(15) << qint64(30);
        QTest::newRow("1433") << qint64(1433) << qint64(15) << qint64(1440);
        // Out-of-range inputs clamp: -20 gives 0 and 1450 gives 1440.
        QTest::newRow("-20") << qint64(-20) << qint64(15) << qint64(0);
        QTest::newRow("1450") << qint64(1450) << qint64(15) << qint64(1440);
        // An exact half, 15 of 30, goes up to 30.
        QTest::newRow("half away from zero") << qint64(15) << qint64(30) << qint64(30);
        // The largest qint64 still comes out as 1440.
        QTest::newRow("huge") << std::numeric_limits<qint64>::max() << qint64(15) << qint64(1440);
        // A step of 0 leaves the minute as it was.
        QTest::newRow("step 0") << qint64(17) << qint64(0) << qint64(17);
    }

    void snap()
    {
        QFETCH(qint64, minute);
        QFETCH(qint64, step);
        QFETCH(qint64, expected);
        QCOMPARE(AvailabilityMath::snap(minute, step), expected);
    }

    // normalize drops empty and reversed ranges, sorts the rest, and merges ranges that overlap,
    // touch or nest; a 15-minute gap (600 to 615) keeps two ranges.
    void normalize_data()
    {
        QTest::addColumn<Ranges>("input");
        QTest::addColumn<Ranges>("expected");
        QTest::newRow("empty") << Ranges() << Ranges();
        QTest::newRow("zero length") << Ranges{{600, 600}} << Ranges();
        QTest::newRow("reversed") << Ranges{{700, 650}} << Ranges();
        QTest::newRow("touching chain") << Ranges{{780, 1020}, {540, 720}, {720, 780}} << Ranges{{540, 1020}};
        QTest::newRow("gap stays") << Ranges{{540, 600}, {615, 660}} << Ranges{{540, 600}, {615, 660}};
        QTest::newRow("inside") << Ranges{{540, 1020}, {600, 660}} << Ranges{{540, 1020}};
    }

    void normalize()
    {
        QFETCH(Ranges, input);
        QFETCH(Ranges, expected);
        QCOMPARE(AvailabilityMath::normalize(input), expected);
    }

    void moveAndResize()
    {
        using AvailabilityMath::Edge;
        // move snaps the offset to 15 and keeps the length: 7 snaps to 0, and 8 to 15, giving 555
        // to 625.
        QCOMPARE(AvailabilityMath::move({540, 610}, 7), TimeRange(540, 610));
        QCOMPARE(AvailabilityMath::move({540, 610}, 8), TimeRange(555, 625));
        // A move that would leave 0 to 1440 leaves the range unchanged.
        QCOMPARE(AvailabilityMath::move({1380, 1440}, 30), TimeRange(1380, 1440));
        QCOMPARE(AvailabilityMath::move({0, 60}, -30), TimeRange(0, 60));
        // resize snaps the dragged edge to 15: 550 becomes 555.
        QCOMPARE(AvailabilityMath::resize({540, 600}, Edge::end, 550, 15), TimeRange(540, 555));
        // A start dragged past the end stops one step before it, at 600 - 15 = 585.
        QCOMPARE(AvailabilityMath::resize({540, 600}, Edge::start, 700, 15), TimeRange(585, 600));
        // Edges dragged outside the day clamp to 1440 and 0.
        QCOMPARE(AvailabilityMath::resize({540, 600}, Edge::end, 1500, 15), TimeRange(540, 1440));
        QCOMPARE(AvailabilityMath::resize({540, 600}, Edge::start, -50, 15), TimeRange(0, 600));
    }

    void setDay()
    {
        const Days monWed{DayAvailability(2, {{540, 1020}}), DayAvailability(4, {{540, 1020}})};
        // set replaces one weekday's ranges and inserts the day in weekday order, between Monday
        // (2) and Wednesday (4).
        QCOMPARE(AvailabilityMath::set(monWed, 3, {{600, 660}}),
                 (Days{DayAvailability(2, {{540, 1020}}), DayAvailability(3, {{600, 660}}), DayAvailability(4, {{540, 1020}})}));
        // Empty ranges, or ranges that normalize to nothing, remove the day.
        QCOMPARE(AvailabilityMath::set(monWed, 2, {}), (Days{DayAvailability(4, {{540, 1020}})}));
        QCOMPARE(AvailabilityMath::set(monWed, 2, {{600, 600}}), (Days{DayAvailability(4, {{540, 1020}})}));
        // Duplicate entries for a day collapse into one with normalized new ranges: the reversed
        // range drops, and 540 to 600 joins 600 to 660.
        const Days duplicates{DayAvailability(2, {{1, 2}}), DayAvailability(2, {{3, 4}})};
        QCOMPARE(AvailabilityMath::set(duplicates, 2, {{700, 650}, {600, 660}, {540, 600}}),
                 (Days{DayAvailability(2, {{540, 660}})}));
    }

    void totalMinutes()
    {
        // 480 + 180 + 240 = 900.
        QCOMPARE(AvailabilityMath::totalMinutes(
                     {DayAvailability(2, {{540, 1020}}), DayAvailability(3, {{540, 720}, {780, 1020}})}),
                 900);
        // Ranges are summed as given, so the nested 600 to 660 counts on top of 540 to 1020: 480 +
        // 60 = 540.
        QCOMPARE(AvailabilityMath::totalMinutes({DayAvailability(2, {{540, 1020}, {600, 660}})}), 540);
    }

    void label_data()
    {
        QTest::addColumn<qint64>("minute");
        QTest::addColumn<QString>("expected");
        // Whole hours drop the minutes, noon is 12 PM, and both 0 and 1440 read 12 AM.
        const std::pair<qint64, const char *> examples[] = {
            {0, "12 AM"}, {5, "12:05 AM"}, {60, "1 AM"}, {90, "1:30 AM"}, {540, "9 AM"}, {720, "12 PM"},
            {765, "12:45 PM"}, {780, "1 PM"}, {1020, "5 PM"}, {1439, "11:59 PM"}, {1440, "12 AM"},
        };
        for (const auto &[minute, text] : examples)
            QTest::addRow("%lld", minute) << minute << QString::fromLatin1(text);
    }

    void label()
    {
        QFETCH(qint64, minute);
        QFETCH(QString, expected);
        QCOMPARE(AvailabilityMath::label(minute), expected);
        // The same in every locale.
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        QCOMPARE(AvailabilityMath::label(minute), expected);
        // Restores the C locale as default so later rows and tests do not run under Arabic.
        QLocale::setDefault(QLocale::c());
    }
};

// Runs the tests with a QCoreApplication; no GUI is needed.
QTEST_GUILESS_MAIN(TestAvailability)
#include "tst_availability.moc"
