/*
 * Table-driven checks for small pure helpers: Countdown's short relative text and menu title,
 * Fuzzy's subsequence score, Version's part-by-part comparison, Slug's lower-case hyphenated names
 * with numbered suffixes, and the fixed Palette list. Every time-based case is measured against
 * one fixed now, so no result depends on the clock.
 */
#include "core/logic/Countdown.h"
#include "core/logic/Fuzzy.h"
#include "core/logic/Palette.h"
#include "core/logic/Slug.h"
#include "core/logic/Version.h"

#include <QtTest>

namespace {

const QDateTime now(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC);

// A confirmed booking whose start and end are given in milliseconds from now. Only the name and
// the times vary.
Booking meeting(const QString &name, qint64 startMsecs, qint64 endMsecs)
{
    return Booking(QStringLiteral("b1"), QStringLiteral("intro"), now.addMSecs(startMsecs), now.addMSecs(endMsecs), name,
                   QStringLiteral("guest@example.com"), QStringLiteral("UTC"), std::nullopt, BookingStatus::confirmed,
                   std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

} // namespace

class TestSmallHelpers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shortText_data()
    {
        QTest::addColumn<qint64>("msecs");
        QTest::addColumn<QString>("expected");
        // Anything less than one second ahead, including the past, reads "now".
        QTest::newRow("past") << qint64(-120000) << "now";
        QTest::newRow("0.5 s") << qint64(500) << "now";
        QTest::newRow("0.9 s") << qint64(900) << "now";
        // From one second on, the remaining time is rounded up to whole minutes, so 1 s gives 1m
        // and 61 s gives 2m.
        QTest::newRow("1 s") << qint64(1000) << "in 1m";
        QTest::newRow("60 s") << qint64(60000) << "in 1m";
        QTest::newRow("61 s") << qint64(61000) << "in 2m";
        QTest::newRow("3540 s") << qint64(3540000) << "in 59m";
        // 3541 s rounds up to 60 minutes and so rolls over into hours.
        QTest::newRow("3541 s") << qint64(3541000) << "in 1h";
        QTest::newRow("5400 s") << qint64(5400000) << "in 1h 30m";
        // Minutes follow the hours only when they are not zero.
        QTest::newRow("2 h") << qint64(7200000) << "in 2h";
        QTest::newRow("2 h 1 s") << qint64(7201000) << "in 2h 1m";
        // 23h59m1s rounds up to 24 hours, which reads as one day.
        QTest::newRow("23h59m1s") << qint64((23 * 3600 + 59 * 60 + 1) * 1000LL) << "in 1d";
        // From a day on only days show: the extra 2 h is dropped.
        QTest::newRow("3 d 2 h") << qint64((3 * 86400 + 7200) * 1000LL) << "in 3d";
    }

    void shortText()
    {
        QFETCH(qint64, msecs);
        QFETCH(QString, expected);
        QCOMPARE(Countdown::shortText(now.addMSecs(msecs), now), expected);
    }

    void menuTitle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("startMsecs");
        QTest::addColumn<qint64>("endMsecs");
        QTest::addColumn<std::optional<QString>>("expected");
        // Eight hours in milliseconds, matching the 28800-second horizon passed in menuTitle.
        const qint64 eightHours = 28800000;
        // A start one second past the horizon gives no title, while a start exactly at it still
        // does.
        QTest::newRow("beyond horizon") << "Ada Lovelace" << eightHours + 1000 << eightHours + 3600000
                                        << std::optional<QString>();
        QTest::newRow("exactly at horizon") << "Ada Lovelace" << eightHours << eightHours + 3600000
                                            << std::optional<QString>("Ada in 8h");
        QTest::newRow("running") << "Ada Lovelace" << qint64(-60000) << qint64(60000)
                                 << std::optional<QString>("Now: Ada");
        // The start is inclusive and the end exclusive: a meeting that starts now is running, and
        // one that ends now is gone.
        QTest::newRow("starts now") << "Ada" << qint64(0) << qint64(60000) << std::optional<QString>("Now: Ada");
        QTest::newRow("ended now") << "Ada" << qint64(-60000) << qint64(0) << std::optional<QString>();
        // The title uses the first space-separated word after leading spaces.
        QTest::newRow("leading spaces") << "   Grace  Hopper" << qint64(300000) << qint64(900000)
                                        << std::optional<QString>("Grace in 5m");
        // With no word, the name is used exactly as given: three spaces plus " in 5m" gives four
        // leading spaces.
        QTest::newRow("empty name") << "" << qint64(300000) << qint64(900000) << std::optional<QString>(" in 5m");
        QTest::newRow("spaces only") << "   " << qint64(300000) << qint64(900000)
                                     << std::optional<QString>("    in 5m");
        // Only spaces split words, so a tab stays inside the name.
        QTest::newRow("tab is not a separator") << "Ada\tL" << qint64(300000) << qint64(900000)
                                                << std::optional<QString>("Ada\tL in 5m");
    }

    void menuTitle()
    {
        QFETCH(QString, name);
        QFETCH(qint64, startMsecs);
        QFETCH(qint64, endMsecs);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(Countdown::menuTitle(meeting(name, startMsecs, endMsecs), now, 28800), expected);
    }

    void menuTitleWithoutBooking() { QCOMPARE(Countdown::menuTitle(std::nullopt, now, 28800), std::nullopt); }

    void fuzzy_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("expected");
        using S = std::optional<qint64>;
        // The score is ten times the points minus the text's length in characters. Here t at 0 is
        // a word start (1+5), and o and d each follow the previous match (1+3 each): 14 × 10 − 5 =
        // 135.
        QTest::newRow("worked example") << "tod" << "Today" << S(135);
        QTest::newRow("longer text scores lower") << "tod" << "Today xx" << S(132);
        // A query with nothing but whitespace scores 0 whatever the text, with no length penalty.
        QTest::newRow("empty query") << "" << "" << S(0);
        QTest::newRow("spaces-only query") << "  \t" << "anything" << S(0);
        QTest::newRow("query spaces ignored") << "t o d" << "Today" << S(135);
        QTest::newRow("case-insensitive") << "TOD" << "today" << S(135);
        // Letters must appear in query order. Otherwise there is no score.
        QTest::newRow("order matters") << "ba" << "ab" << S();
        QTest::newRow("missing letter") << "tz" << "Today" << S();
        // n at 0 (1+5), b at 4 after a space (1+5): 12 points.
        QTest::newRow("word start after space") << "nb" << "New booking" << S(12 * 10 - 11);
        // n at 0 (1+5), b at 4 after a hyphen (1+5).
        QTest::newRow("word start after hyphen") << "nb" << "new-booking" << S(12 * 10 - 11);
        // n at 0 (1+5), b at 4 mid-word (1).
        QTest::newRow("mid-word") << "nb" << "newsbooking" << S(7 * 10 - 11);
        // A combining accent belongs to its letter: "é" is one character.
        QTest::newRow("grapheme clusters") << "e\u0301t" << "e\u0301te\u0301" << S((1 + 5 + 1 + 3) * 10 - 3);
        // The accent joins its e into one character, which a bare e does not match.
        QTest::newRow("bare letter does not match accented") << "et" << "e\u0301t" << S();
        // Composed and decomposed forms match each other and case is folded. The text is two
        // characters, so 10 × 10 − 2.
        QTest::newRow("precomposed query, decomposed text") << "\u00e9t" << "e\u0301t" << S((1 + 5 + 1 + 3) * 10 - 2);
        QTest::newRow("decomposed query, precomposed text") << "E\u0301T" << "\u00e9t" << S((1 + 5 + 1 + 3) * 10 - 2);
        // i at 0 (1+5), a at 8 after a space (1+5); the dash is one character.
        QTest::newRow("em dash title") << "IA" << "Intro \u2014 Ana" << S(12 * 10 - 11);
        // A no-break space in the query is skipped like an ordinary space.
        QTest::newRow("no-break space in the query") << "i\u00a0a" << "Intro \u2014 Ana" << S(12 * 10 - 11);
        // The dotted capital I lower-cases to two code points: one character
        // that a bare i does not match.
        QTest::newRow("dotted capital I") << "i" << "\u0130" << S();
    }

    void fuzzy()
    {
        QFETCH(QString, query);
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(Fuzzy::score(query, text), expected);
    }

    // Latin text and common punctuation take a shortcut; a trailing Greek
    // letter forces the general path and only adds one character, so both
    // paths must agree up to that one point.
    void fuzzyPathsAgree()
    {
        const QString alphabet = QStringLiteral("aAbB -\tcz\u00e9\u00c9\u00df\u2014\u2019\u00a0\u0130\n");
        // A fixed seed keeps the 2000 rounds the same on every run.
        QRandomGenerator random(7);
        for (int round = 0; round < 2000; ++round) {
            QString query, text;
            for (int i = random.bounded(4); i > 0; --i)
                query += alphabet[random.bounded(alphabet.size())];
            for (int i = random.bounded(12); i > 0; --i)
                text += alphabet[random.bounded(alphabet.size())];
            const std::optional<qint64> fast = Fuzzy::score(query, text);
            // The extra Greek letter only lengthens the text by one character, so it can take at
            // most one point off.
            const std::optional<qint64> general = Fuzzy::score(query, text + QStringLiteral("\u03b1"));
            QCOMPARE(general.has_value(), fast.has_value());
            // Whitespace-only queries score 0 on both paths, so the one-point drop is only
            // expected for real queries.
            if (fast && !query.trimmed().isEmpty())
                QCOMPARE(*general, *fast - 1);
        }
    }

    void version_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("newer");
        // Dot-separated parts are compared as numbers from left to right.
        QTest::newRow("2.0.1 > 2.0") << "2.0.1" << "2.0" << true;
        // Missing parts count as 0, so equal versions are not newer in either direction.
        QTest::newRow("2.0 vs 2") << "2.0" << "2" << false;
        QTest::newRow("10 > 9") << "10" << "9" << true;
        QTest::newRow("9 < 10") << "9" << "10" << false;
        QTest::newRow("empty") << "" << "" << false;
        QTest::newRow("1.2 vs 1.2.0") << "1.2" << "1.2.0" << false;
        QTest::newRow("1.2.0 vs 1.2") << "1.2.0" << "1.2" << false;
        // A part that does not parse as a whole number counts as 0, so "0-beta" equals "0".
        QTest::newRow("beta part is 0") << "1.0-beta" << "1.0" << false;
        QTest::newRow("beta part is 0 vs 1") << "1.1" << "1.0-beta" << true;
        // Empty parts are dropped, so "1..2" compares as 1.2.
        QTest::newRow("empty parts dropped") << "1..2" << "1.1" << true;
        // Parts are signed: +3 beats −3.
        QTest::newRow("signs") << "+3" << "-3" << true;
        // A part beyond the 64-bit range counts as 0, which is not newer than 1.
        QTest::newRow("overflow is 0") << "99999999999999999999" << "1" << false;
        QTest::newRow("int64 max") << "9223372036854775807" << "9223372036854775806" << true;
        QTest::newRow("int64 min") << "-9223372036854775808" << "-9223372036854775807" << false;
        // Only ASCII digits parse, so an Arabic-Indic three counts as 0.
        QTest::newRow("non-ASCII digits are 0") << "\u0663" << "0" << false;
    }

    void version()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, newer);
        QCOMPARE(Version::isNewer(a, b), newer);
    }

    void slug_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("words") << "Team sync" << "team-sync";
        // Text with no letters or digits falls back to "meeting".
        QTest::newRow("only hyphens") << "--" << "meeting";
        QTest::newRow("empty") << "" << "meeting";
        // Each run of spaces and punctuation, underscores included, becomes one hyphen, and
        // hyphens at either end are trimmed.
        QTest::newRow("punctuation runs") << "  Hello,  World!! __ 2 " << "hello-world-2";
        QTest::newRow("underscore") << "a_b" << "a-b";
        QTest::newRow("accents and digits") << "Café 30 Min" << "café-30-min";
        QTest::newRow("other scripts") << "Встреча 東京 ١٢" << "встреча-東京-١٢";
        QTest::newRow("decomposed accent stays") << "Cafe\u0301 Chat" << "cafe\u0301-chat";
        // Slugs are cut to 40 characters.
        QTest::newRow("60 letters") << QString(60, u'a') << QString(40, u'a');
        // The cut lands just after a hyphen, and that trailing hyphen is then dropped.
        QTest::newRow("cut at a hyphen drops it") << QString(39, u'a') + " b" << QString(39, u'a');
        // The limit counts grapheme clusters, so the two-unit é fits as the 40th character.
        QTest::newRow("cut counts characters, not units") << QString(39, u'a') + "e\u0301b" << QString(39, u'a') + "e\u0301";
        // Emoji are dropped like punctuation.
        QTest::newRow("emoji") << "🎉 party" << "party";
    }

    void slug()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Slug::make(text), expected);
    }

    void slugUnique()
    {
        QCOMPARE(Slug::unique("Team sync", {}), "team-sync");
        // Taken slugs get the next free number, starting at 2.
        QCOMPARE(Slug::unique("Team sync", {"team-sync", "team-sync-2"}), "team-sync-3");
        const QString long60(60, u'x');
        // The suffix is added after the 40-character cut, giving 42 characters.
        QCOMPARE(Slug::unique(long60, {QString(40, u'x')}), QString(40, u'x') + "-2");
    }

    void palette()
    {
        // The exact colours and their order are fixed, so changing either breaks this test.
        QCOMPARE(Palette::colors,
                 (QStringList{"#0A84FF", "#34C759", "#BF5AF2", "#FF9F0A", "#FF375F", "#64D2FF", "#FFD60A", "#5E5CE6",
                              "#AC8E68"}));
    }
};

QTEST_GUILESS_MAIN(TestSmallHelpers)
#include "tst_smallhelpers.moc"
