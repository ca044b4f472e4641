// Texts, counts and states the views derive from the model, checked without widgets.
#include "core/logic/DateText.h"
#include "support/TestEnvironment.h"
#include "ui/components/StatusLabel.h"
#include "ui/components/Style.h"
#include "ui/mainwindow/AccountFooter.h"
#include "ui/mainwindow/MainWindowLogic.h"
#include "ui/mainwindow/Sidebar.h"
#include "ui/shared/PageLoading.h"
#include "ui/shared/SharedViewsLogic.h"
#include "ui/shared/SignInPanel.h"
#include "ui/today/TodayLogic.h"

#include <QtTest>

namespace {

// Fixed reference instant at 15:00 UTC. Every relative time below is an offset from it, so no
// result depends on the machine clock.
const QDateTime Now(QDate(2025, 3, 5), QTime(15, 0), Qt::UTC); // a Wednesday

// Builds a booking that starts startSeconds after Now and lasts lengthSeconds; a negative start
// puts it in the past. For example, booking(-3600, 3660) started an hour ago and ends 60 s after
// Now.
Booking booking(qint64 startSeconds, qint64 lengthSeconds, BookingStatus status = BookingStatus::confirmed,
                std::optional<QString> meet = std::nullopt)
{
    Booking b;
    // Id, type and name are fixed; a test that needs another start or end overwrites the field
    // after the call.
    b.id = QStringLiteral("b1");
    b.type = QStringLiteral("intro");
    b.start = Now.addSecs(startSeconds);
    b.end = b.start.addSecs(lengthSeconds);
    b.name = QStringLiteral("Ann Lee");
    b.status = status;
    b.meet = std::move(meet);
    return b;
}

// How many of one upcoming booking at `start` the today page counts for this week.
qsizetype thisWeek(const QDateTime &start, const QLocale &locale, const QTimeZone &zone)
{
    // Only start and end are set; every other field keeps Booking's defaults, because the week
    // count reads only the time.
    Booking b;
    b.start = start;
    b.end = start.addSecs(1800);
    // Empty today and poll lists with one upcoming booking, so thisWeek can only be 0 or 1.
    return TodayLogic::figures({}, {b}, {}, Now, locale, zone).thisWeek;
}

// The name is optional so the tests can cover a nameless account; id and address are fixed.
Account account(std::optional<QString> name)
{
    Account a;
    a.id = 1;
    a.email = QStringLiteral("ann@example.com");
    a.name = std::move(name);
    return a;
}

// ICU writes a narrow no-break space before AM/PM; compare with plain spaces.
QString spaced(QString text)
{
    // Also folds U+00A0, so either no-break form compares equal to a plain space.
    return text.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' '));
}

} // namespace

// Each private slot is one test; a slot ending in _data feeds rows to the slot of the same name
// without the suffix, which runs once per row.
class TestUiLogic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test; every test below relies on the environment
    // TestEnvironment::fix sets up.
    void initTestCase() { TestEnvironment::fix(); }

    // endOffset is the number of seconds from Now to the booking's end. An invalid noShow leaves
    // the field unset, and an empty expected text means no label at all.
    void statusLabel_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QVariant>("noShow");
        QTest::addColumn<qint64>("endOffset");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // A no-show on a cancelled booking reads No-show in red, so the no-show flag outranks the
        // cancelled status.
        QTest::newRow("cancelled no-show") << int(BookingStatus::cancelled) << QVariant(true) << qint64(60)
                                           << "No-show" << Style::red();
        // An explicit false no-show does not replace the status text.
        QTest::newRow("no-show false ignored") << int(BookingStatus::pending) << QVariant(false) << qint64(60)
                                               << "Pending" << Style::orange();
        QTest::newRow("rejected") << int(BookingStatus::rejected) << QVariant() << qint64(60) << "Declined"
                                  << Style::red();
        QTest::newRow("cancelled") << int(BookingStatus::cancelled) << QVariant() << qint64(60) << "Cancelled"
                                   << Style::gray();
        QTest::newRow("confirmed future") << int(BookingStatus::confirmed) << QVariant() << qint64(60) << QString()
                                          << QColor();
        // A confirmed booking ending exactly at Now still has no label: it only reads Done once
        // its end is strictly before Now, as the next row shows.
        QTest::newRow("confirmed ends now") << int(BookingStatus::confirmed) << QVariant() << qint64(0) << QString()
                                            << QColor();
        QTest::newRow("confirmed ended") << int(BookingStatus::confirmed) << QVariant() << qint64(-1) << "Done"
                                         << Style::gray();
        // An unknown status also reads Done once the booking has ended.
        QTest::newRow("unknown ended") << int(BookingStatus::unknown) << QVariant() << qint64(-1) << "Done"
                                       << Style::gray();
    }
    void statusLabel()
    {
        QFETCH(int, status);
        QFETCH(QVariant, noShow);
        QFETCH(qint64, endOffset);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        // The start is an hour before Now and the length is 3600 + endOffset, so the end lands at
        // Now + endOffset. With endOffset -1 the booking ended one second ago.
        Booking b = booking(-3600, 3600 + endOffset, BookingStatus::Value(status));
        // Only rows that give a value set noShow, so an invalid QVariant keeps Booking's default.
        if (noShow.isValid())
            b.noShow = noShow.toBool();
        // The leading :: reaches the free function that this slot's own name hides.
        const auto label = ::statusLabel(b, Now);
        // An empty expected text means the function must return nullopt.
        QCOMPARE(label.has_value(), !text.isEmpty());
        if (label) {
            QCOMPARE(label->text, text);
            QCOMPARE(label->color, color);
        }
    }

    // The rows fix the precedence. Signed out blanks everything, offline beats saving and loading,
    // saving beats the last refresh time, and loading shows only when nothing has been refreshed
    // yet.
    void subtitle_data()
    {
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("saving");
        QTest::addColumn<bool>("refreshed");
        QTest::addColumn<bool>("accountLoading");
        QTest::addColumn<QString>("expected");
        QTest::newRow("offline wins over saving") << false << true << true << true << false << "Offline";
        QTest::newRow("saving") << false << false << true << true << false << QStringLiteral("Saving\u2026");
        // The time comes from the 9:41 UTC refresh below, written in en-US for the UTC zone.
        QTest::newRow("updated") << false << false << false << true << false << "Updated 9:41 AM";
        QTest::newRow("nothing yet") << false << false << false << false << false << QString();
        QTest::newRow("account loading") << false << false << false << false << true << QStringLiteral("Loading\u2026");
        QTest::newRow("offline while loading") << false << true << false << false << true << "Offline";
        // Nothing is asked of the service: a connection lost before is no news.
        QTest::newRow("signed out after being offline") << true << true << false << false << false << QString();
    }
    void subtitle()
    {
        QFETCH(bool, signedOut);
        QFETCH(bool, offline);
        QFETCH(bool, saving);
        QFETCH(bool, refreshed);
        QFETCH(bool, accountLoading);
        QFETCH(QString, expected);
        // A last-refresh time exists only when the row says it has refreshed.
        const std::optional<QDateTime> last =
            refreshed ? std::optional(QDateTime(QDate(2025, 3, 5), QTime(9, 41), Qt::UTC)) : std::nullopt;
        // The initializer order is signedOut, accountLoading, offline, saving, last, which is not
        // the column order. spaced() turns ICU's no-break space before AM back into a plain space.
        QCOMPARE(spaced(MainWindowLogic::subtitle({signedOut, accountLoading, offline, saving, last},
                                                  QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc())),
                 expected);
    }

    // The signed-out page shows only when sign-in is needed and there is no account.
    void signedOutPageOnlyWithoutAccount()
    {
        QVERIFY(MainWindowLogic::showsSignedOutPage(true, false));
        QVERIFY(!MainWindowLogic::showsSignedOutPage(true, true)); // expired sign-in keeps the pages
        QVERIFY(!MainWindowLogic::showsSignedOutPage(false, false));
    }

    // The initials are the first letters of the first two words, with case kept. A blank or empty
    // name gives an empty string, while a missing name or a missing account gives "?".
    void initials_data()
    {
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<bool>("hasAccount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three words") << QVariant("Ada Lovelace King") << true << "AL";
        QTest::newRow("one word") << QVariant("Cher") << true << "C";
        QTest::newRow("double and leading spaces") << QVariant("  Ada  Lovelace") << true << "AL";
        QTest::newRow("case kept") << QVariant("ada lovelace") << true << "al";
        QTest::newRow("only spaces") << QVariant("   ") << true << "";
        QTest::newRow("empty") << QVariant("") << true << "";
        QTest::newRow("no name") << QVariant() << true << "?";
        QTest::newRow("no account") << QVariant() << false << "?";
        // The combining accent stays with its letter, so the first character is taken as the whole
        // letter-plus-mark pair rather than a single code unit.
        QTest::newRow("accented letter") << QVariant(QStringLiteral("E\u0301mile Zola")) << true
                                         << QStringLiteral("E\u0301Z");
    }
    void initials()
    {
        QFETCH(QVariant, name);
        QFETCH(bool, hasAccount);
        QFETCH(QString, expected);
        std::optional<Account> a;
        // An invalid name makes an account with no name; hasAccount false leaves the optional
        // empty.
        if (hasAccount)
            a = account(name.isValid() ? std::optional(name.toString()) : std::nullopt);
        QCOMPARE(MainWindowLogic::initials(a), expected);
    }

    void footer_data()
    {
        QTest::addColumn<bool>("hasAccount");
        QTest::addColumn<QVariant>("name"); // invalid: the account has none
        QTest::addColumn<bool>("needsSignIn");
        QTest::addColumn<bool>("accountLoading");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("google");
        QTest::addColumn<QString>("nameLine");
        QTest::addColumn<QString>("initials");
        QTest::addColumn<QString>("status"); // empty: no status line
        QTest::addColumn<QColor>("color");
        const QVariant ann(QStringLiteral("Ann Lee"));
        const QString loading = QStringLiteral("Loading account\u2026");
        // No account, no calendar to speak of; nor a connection, as nothing is asked of the service.
        QTest::newRow("signed out") << false << QVariant() << true << false << false << false << "Not signed in" << "?"
                                    << QString() << QColor();
        // The offline flag is ignored once the page is signed out.
        QTest::newRow("signed out is never offline") << false << QVariant() << true << false << true << false
                                                     << "Not signed in" << "?" << QString() << QColor();
        // An account whose sign-in has expired keeps its name and initials, and still reports
        // Offline.
        QTest::newRow("expired sign-in keeps name and offline") << true << ann << true << false << true << true
                                                               << "Ann Lee" << "AL" << "Offline" << Style::gray();
        QTest::newRow("offline wins") << true << ann << false << false << true << true << "Ann Lee" << "AL" << "Offline"
                                      << Style::gray();
        QTest::newRow("live") << true << ann << false << false << false << true << "Ann Lee" << "AL"
                              << "Live on Google Calendar" << Style::green();
        QTest::newRow("not connected") << true << ann << false << false << false << false << "Ann Lee" << "AL"
                                       << "Calendar not connected" << Style::orange();
        // A nameless account shows its address on the name line, but its initials fall back to
        // "?".
        QTest::newRow("no name: the address") << true << QVariant() << false << false << false << false
                                              << "ann@example.com" << "?" << "Calendar not connected"
                                              << Style::orange();
        // The former account's name and calendar are not taken for the new one's.
        QTest::newRow("loading over a former account") << true << ann << false << true << false << true << loading
                                                       << "?" << QString() << QColor();
        QTest::newRow("loading after a sign-out") << false << QVariant() << false << true << false << false << loading
                                                  << "?" << QString() << QColor();
        // Offline still shows during loading, while the name line stays the loading text.
        QTest::newRow("offline while loading") << true << ann << false << true << true << false << loading << "?"
                                               << "Offline" << Style::gray();
    }
    void footer()
    {
        QFETCH(bool, hasAccount);
        QFETCH(QVariant, name);
        QFETCH(bool, needsSignIn);
        QFETCH(bool, accountLoading);
        QFETCH(bool, offline);
        QFETCH(bool, google);
        QFETCH(QString, nameLine);
        QFETCH(QString, initials);
        QFETCH(QString, status);
        QFETCH(QColor, color);
        std::optional<Account> a;
        if (hasAccount)
            a = account(name.isValid() ? std::optional(name.toString()) : std::nullopt);
        // The name line and the initials depend only on the account and the loading flag; sign-in
        // and connection state play no part.
        QCOMPARE(AccountFooter::nameLine(a, accountLoading), nameLine);
        QCOMPARE(AccountFooter::initials(a, accountLoading), initials);
        const std::optional<AccountFooter::Status> s =
            AccountFooter::status({MainWindowLogic::showsSignedOutPage(needsSignIn, a.has_value()), a.has_value(),
                                   accountLoading, offline, google});
        QCOMPARE(s.has_value(), !status.isEmpty());
        if (s) {
            QCOMPARE(s->text, status);
            QCOMPARE(s->color, color);
        }
    }

    // The placeholder shows unless the first load is done and no account is loading.
    void pagePlaceholder_data()
    {
        QTest::addColumn<bool>("firstLoadDone");
        QTest::addColumn<bool>("accountLoading");
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("nothing yet") << false << false << true;
        QTest::newRow("shown") << true << false << false;
        // After a sign-in the snapshot is empty or the former account's.
        QTest::newRow("a sign-in loading") << true << true << true;
        QTest::newRow("a start loading") << false << true << true;
    }
    void pagePlaceholder()
    {
        QFETCH(bool, firstLoadDone);
        QFETCH(bool, accountLoading);
        QFETCH(bool, placeholder);
        QCOMPARE(PageLoading::showsPlaceholder(firstLoadDone, accountLoading), placeholder);
    }

    // The bookings section shows the first count and today the second; any other section, or zero
    // counts, gives no badge.
    void badges()
    {
        QCOMPARE(MainWindowLogic::badge(AppSection::bookings, 5, 2), 5);
        QCOMPARE(MainWindowLogic::badge(AppSection::today, 5, 2), 2);
        QCOMPARE(MainWindowLogic::badge(AppSection::polls, 5, 2), 0);
        QCOMPARE(MainWindowLogic::badge(AppSection::bookings, 0, 0), 0);
        // The insights section's hint names the Ctrl+6 shortcut.
        QCOMPARE(Sidebar::accessibilityHint(AppSection::insights), QStringLiteral("Shortcut Ctrl+6"));
    }

    // Now is a Wednesday, so next Sunday falls in a new week for a Sunday-first locale but in the
    // same week for a Monday-first one.
    void thisWeekFollowsTheLocalesFirstWeekday_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("sameWeek");
        const QLocale us(QLocale::English, QLocale::UnitedStates); // weeks start on Sunday
        const QLocale de(QLocale::German, QLocale::Germany);       // weeks start on Monday
        QTest::newRow("us later today") << us << QDate(2025, 3, 5) << true;
        QTest::newRow("us saturday") << us << QDate(2025, 3, 8) << true;
        QTest::newRow("us next sunday") << us << QDate(2025, 3, 9) << false;
        QTest::newRow("de next sunday") << de << QDate(2025, 3, 9) << true;
        QTest::newRow("de next monday") << de << QDate(2025, 3, 10) << false;
        // The same weekday seven days later is in the next week, whichever day the week starts on.
        QTest::newRow("same weekday next week") << us << QDate(2025, 3, 12) << false;
        // A day months earlier, in another year's first week, is not this week: the test is on the
        // whole week, not on the weekday alone.
        QTest::newRow("across new year") << de << QDate(2025, 1, 1) << false;
    }
    void thisWeekFollowsTheLocalesFirstWeekday()
    {
        QFETCH(QLocale, locale);
        QFETCH(QDate, day);
        QFETCH(bool, sameWeek);
        // Noon UTC on the row's day with the UTC zone, so only the locale's first weekday decides
        // the result.
        QCOMPARE(thisWeek(QDateTime(day, QTime(12, 0), Qt::UTC), locale, QTimeZone::utc()), sameWeek ? 1 : 0);
    }

    void weekBoundaryUsesTheLocalZone()
    {
        // Sunday 23:30 UTC is already Monday in Berlin: a new week there for a Monday-first locale.
        const QDateTime sundayNight(QDate(2025, 3, 9), QTime(23, 30), Qt::UTC);
        const QLocale de(QLocale::German, QLocale::Germany);
        // In UTC the booking is still on Sunday, so it is in the current Monday-first week.
        QCOMPARE(thisWeek(sundayNight, de, QTimeZone::utc()), 1);
        // Berlin is UTC+1 then, so 23:30 UTC is Monday 00:30 there: the next week.
        QCOMPARE(thisWeek(sundayNight, de, QTimeZone("Europe/Berlin")), 0);
        // The last half hour of Sunday in Berlin still counts there.
        const QDateTime berlinSunday(QDate(2025, 3, 9), QTime(23, 30), QTimeZone("Europe/Berlin"));
        // 23:30 Berlin is 22:30 UTC, still on Sunday there, so it counts.
        QCOMPARE(thisWeek(berlinSunday, de, QTimeZone("Europe/Berlin")), 1);
    }

    // The bookings start at Now plus 1 h, 7 days and 2 days. In a Sunday-first week from the
    // Wednesday, only the first and the third fall this week, so thisWeek is 2.
    void figures()
    {
        const QList<Booking> upcoming = {booking(3600, 1800), booking(7 * 86400, 1800), booking(2 * 86400, 1800)};
        Poll open;
        open.booked = false;
        Poll booked;
        booked.booked = true;
        // The today count is the size of the first list, here one booking, and open polls are
        // those not booked: 2 of the 3.
        const auto f = TodayLogic::figures({upcoming.first()}, upcoming, {open, booked, open}, Now,
                                           QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc());
        QCOMPARE(f.today, 1);
        QCOMPARE(f.thisWeek, 2);
        QCOMPARE(f.openPolls, 2);
        // This overload takes default locale and zone; empty inputs give zero for every figure.
        const auto none = TodayLogic::figures({}, {}, {}, Now);
        QCOMPARE(none.today + none.thisWeek + none.openPolls, 0);
    }

    // Of the three argument pairs, only (false, true) shows the prompt.
    void calendarPrompt()
    {
        QVERIFY(TodayLogic::showsCalendarPrompt(false, true));
        QVERIFY(!TodayLogic::showsCalendarPrompt(false, false));
        QVERIFY(!TodayLogic::showsCalendarPrompt(true, true));
    }

    void timelineStates_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QString>("meet");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<bool>("inProgress");
        QTest::addColumn<bool>("join");
        const QString link = QStringLiteral("https://meet.example.com/abc");
        // A booking that ends exactly at Now is neither ended nor in progress, yet still offers
        // its join link.
        QTest::newRow("ends now") << qint64(-1800) << qint64(1800) << link << false << false << true;
        // A booking that starts exactly at Now is in progress, so the start is inclusive.
        QTest::newRow("starts now") << qint64(0) << qint64(1800) << link << false << true << true;
        // Once a booking has ended, its link no longer gives a join button.
        QTest::newRow("ended with link") << qint64(-3600) << qint64(1800) << link << true << false << false;
        QTest::newRow("future without link") << qint64(600) << qint64(1800) << QString() << false << false << false;
        // This non-web link gives no join button, even on a future booking.
        QTest::newRow("invalid link") << qint64(600) << qint64(1800) << "javascript:alert(1)" << false << false
                                      << false;
    }
    void timelineStates()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, length);
        QFETCH(QString, meet);
        QFETCH(bool, ended);
        QFETCH(bool, inProgress);
        QFETCH(bool, join);
        // An empty meet column becomes nullopt rather than an empty link.
        const auto state = SharedViewsLogic::rowState(
            booking(start, length, BookingStatus::confirmed, meet.isEmpty() ? std::nullopt : std::optional(meet)),
            Now);
        QCOMPARE(state.ended, ended);
        QCOMPARE(state.inProgress, inProgress);
        QCOMPARE(state.showJoin, join);
    }

    void timelineDuration()
    {
        QCOMPARE(SharedViewsLogic::durationMinutes(booking(0, 45 * 60)), 45);
        // Minutes are whole and rounded down: 90 s gives 1 and 30 s gives 0.
        QCOMPARE(SharedViewsLogic::durationMinutes(booking(0, 90)), 1);
        QCOMPARE(SharedViewsLogic::durationMinutes(booking(0, 30)), 0);
        // The title and the minutes are joined by a middle dot.
        QCOMPARE(SharedViewsLogic::summary(QStringLiteral("Meeting"), booking(0, 45 * 60)),
                 QStringLiteral("Meeting \u00B7 45 min"));
        // Placeholders in a title are text, not slots for the duration.
        QCOMPARE(SharedViewsLogic::summary(QStringLiteral("50%1 off %2"), booking(0, 45 * 60)),
                 QStringLiteral("50%1 off %2 \u00B7 45 min"));
    }

    // startMs is the start's offset from Now in milliseconds; the end stays where booking() put
    // it.
    void countdownLine_data()
    {
        QTest::addColumn<qint64>("startMs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("now");
        QTest::newRow("started") << qint64(-60'000) << "HAPPENING NOW" << true;
        // A start exactly at Now already counts as happening.
        QTest::newRow("starts now") << qint64(0) << "HAPPENING NOW" << true;
        // 400 ms ahead reads NOW, not IN 0M.
        QTest::newRow("under a second") << qint64(400) << QStringLiteral("NEXT \u00B7 NOW") << false;
        QTest::newRow("five minutes") << qint64(300'000) << QStringLiteral("NEXT \u00B7 IN 5M") << false;
        // 8,100,000 ms is 2 h 15 min, so hours and minutes both show.
        QTest::newRow("hours") << qint64(8'100'000) << QStringLiteral("NEXT \u00B7 IN 2H 15M") << false;
        // Three whole days show as days alone.
        QTest::newRow("days") << qint64(3 * 86'400'000) << QStringLiteral("NEXT \u00B7 IN 3D") << false;
    }
    void countdownLine()
    {
        QFETCH(qint64, startMs);
        QFETCH(QString, text);
        QFETCH(bool, now);
        Booking b = booking(0, 1800);
        // The start is replaced at millisecond precision, which the seconds-based helper cannot
        // give.
        b.start = Now.addMSecs(startMs);
        const auto line = SharedViewsLogic::countdownLine(b, Now);
        QCOMPARE(line.text, text);
        QCOMPARE(line.happeningNow, now);
    }

    void cardTexts()
    {
        // The title line joins the type and the name with " with ".
        QCOMPARE(SharedViewsLogic::titleLine(QStringLiteral("Meeting"), QStringLiteral("Ann Lee")),
                 QStringLiteral("Meeting with Ann Lee"));
        // Pins the process time zone to UTC for anything that reads the TZ variable.
        qputenv("TZ", "UTC");
        Booking b = booking(0, 1800);
        // A Monday at 15:00 UTC, so the range starts Monday 3:00 PM.
        b.start = QDateTime(QDate(2025, 3, 3), QTime(15, 0), Qt::UTC);
        b.end = b.start.addSecs(1800);
        // Exactly, plain spaces and all: these come from QLocale, not ICU.
        QCOMPARE(DateText::range(DateText::weekdayTime(b.start, QLocale(QLocale::English, QLocale::UnitedStates),
                                                       QTimeZone::utc()),
                                 DateText::shortTime(b.end, QLocale(QLocale::English, QLocale::UnitedStates),
                                                     QTimeZone::utc())),
                 QStringLiteral("Monday 3:00 PM \u2013 3:30 PM"));
        // "C" reads as English, as ICU's POSIX English did.
        QCOMPARE(DateText::shortTime(b.end, QLocale::c(), QTimeZone::utc()), QStringLiteral("3:30 PM"));
    }

    // German uses a 24-hour clock, and an explicit zone shifts the time before it is formatted.
    void dateTextFollowsTheLocale()
    {
        const QDateTime moment(QDate(2025, 3, 3), QTime(15, 5), Qt::UTC);
        QCOMPARE(DateText::shortTime(moment, QLocale(QLocale::German, QLocale::Germany), QTimeZone::utc()),
                 QStringLiteral("15:05"));
        QCOMPARE(DateText::weekdayTime(moment, QLocale(QLocale::German, QLocale::Germany), QTimeZone::utc()),
                 QStringLiteral("Montag 15:05"));
        // Berlin is one hour ahead of UTC then: 15:05 becomes 16:05.
        QCOMPARE(DateText::shortTime(moment, QLocale(QLocale::German, QLocale::Germany), QTimeZone("Europe/Berlin")),
                 QStringLiteral("16:05"));
        // Formatters are kept between calls; each call still gets its own zone.
        QCOMPARE(DateText::shortTime(moment, QLocale(QLocale::German, QLocale::Germany), QTimeZone::utc()),
                 QStringLiteral("15:05"));
        // Tokyo is nine hours ahead, so 15:05 on Monday becomes 00:05 on Tuesday, and the weekday
        // changes with it.
        QCOMPARE(DateText::weekdayTime(moment, QLocale(QLocale::German, QLocale::Germany), QTimeZone("Asia/Tokyo")),
                 QStringLiteral("Dienstag 00:05"));
        // No year in a day skeleton.
        const QString day = DateText::fromSkeleton(moment, QStringLiteral("EEEMMMd"),
                                                   QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc());
        // The skeleton lists fields only; the locale decides their order and punctuation.
        QCOMPARE(day, QStringLiteral("Mon, Mar 3"));
        // An invalid QDateTime with the default locale and zone gives an empty string.
        QVERIFY(DateText::shortTime(QDateTime()).isEmpty());
    }

    // Each character of the code is separated by a space so a screen reader spells it out, hyphen
    // included. An empty code leaves "Code " with its trailing space.
    void codeAccessibleLabel()
    {
        QCOMPARE(SignInPanel::codeAccessibleLabel(QStringLiteral("ABCD-EFGH")),
                 QStringLiteral("Code A B C D - E F G H"));
        QCOMPARE(SignInPanel::codeAccessibleLabel(QString()), QStringLiteral("Code "));
    }
};

// Builds a main() without a GUI application object; none of these tests creates a widget.
QTEST_GUILESS_MAIN(TestUiLogic)
#include "tst_uilogic.moc"
