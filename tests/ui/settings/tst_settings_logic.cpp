// The settings panes' decisions: calendar keys and busy lists, the booking
// calendar's choices, the account pane's sections and addresses, version and
// last-check texts, and the desktop's notification settings.
#include "ui/settings/SettingsLogic.h"

#include <QtTest>

using namespace SettingsLogic;

namespace {
// Builds a CalendarItem with only the four fields the tests look at. By default a calendar is not
// primary, is writable and has no title, so calendar("side@x") is a writable, non-primary,
// untitled calendar.
CalendarItem calendar(const QString &id, bool primary = false, bool writable = true,
                      std::optional<QString> title = std::nullopt)
{
    CalendarItem c;
    c.id = id;
    c.primary = primary;
    c.writable = writable;
    c.title = std::move(title);
    return c;
}

// These are the two fixtures shared by the tests. Primary is the writable primary calendar whose
// id is an e-mail address and whose title is "Ann". Team is a non-primary, read-only calendar. As
// file-level constants they are built once, before any test slot runs.
const CalendarItem Primary = calendar(QStringLiteral("ann@example.com"), true, true, QStringLiteral("Ann"));
const CalendarItem Team = calendar(QStringLiteral("team@group"), false, false, QStringLiteral("Team"));
} // namespace

// Each private slot is one QTest test. A slot with a _data twin runs once for each row the twin
// adds, and reads that row's columns with QFETCH, using the same names and types.
class TestSettingsLogic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The read rule: a busy list can mark the primary calendar either by the key "primary" or by
    // its own id. Any other calendar is marked only by its id. An entry that names no known
    // calendar marks nothing, and so does an empty list.
    void busyReadRule_data()
    {
        QTest::addColumn<QStringList>("busy");
        QTest::addColumn<bool>("primaryOn");
        QTest::addColumn<bool>("teamOn");
        QTest::newRow("primary by key") << QStringList{"primary"} << true << false;
        QTest::newRow("primary by id") << QStringList{"ann@example.com"} << true << false;
        QTest::newRow("other by id") << QStringList{"team@group"} << false << true;
        QTest::newRow("empty") << QStringList{} << false << false;
        QTest::newRow("unknown entry") << QStringList{"gone@x"} << false << false;
    }
    // Each row is checked against both fixtures, so a single row shows that an entry turns on
    // exactly the calendar it names and leaves the other one off.
    void busyReadRule()
    {
        QFETCH(QStringList, busy);
        QFETCH(bool, primaryOn);
        QFETCH(bool, teamOn);
        QCOMPARE(isBusy(busy, Primary), primaryOn);
        QCOMPARE(isBusy(busy, Team), teamOn);
    }

    void busyToggleRule_data()
    {
        QTest::addColumn<QStringList>("busy");
        QTest::addColumn<bool>("primary");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("primary off by key") << QStringList{"primary", "x"} << true << false << QStringList{"x"};
        QTest::newRow("primary off by id") << QStringList{"ann@example.com"} << true << false << QStringList{};
        QTest::newRow("both entries go at once")
            << QStringList{"primary", "x", "ann@example.com"} << true << false << QStringList{"x"};
        QTest::newRow("on moves one primary to the end")
            << QStringList{"ann@example.com", "x"} << true << true << QStringList{"x", "primary"};
        // This list holds no primary entry yet, so turning the primary on only appends "primary".
        QTest::newRow("on again leaves a single primary")
            << QStringList{"x"} << true << true << QStringList{"x", "primary"};
        QTest::newRow("other on appends its id") << QStringList{"primary"} << false << true
                                                 << QStringList{"primary", "team@group"};
        QTest::newRow("other off keeps the rest in order")
            << QStringList{"a", "team@group", "b"} << false << false << QStringList{"a", "b"};
    }
    // The row's primary flag picks which fixture is toggled. The primary rows therefore test the
    // two-spelling rule, and the other rows test the by-id rule.
    void busyToggleRule()
    {
        QFETCH(QStringList, busy);
        QFETCH(bool, primary);
        QFETCH(bool, on);
        QFETCH(QStringList, expected);
        QCOMPARE(toggledBusy(busy, primary ? Primary : Team, on), expected);
    }

    // Tracing bookingChoices over {Primary, Team, untitled}: Team is dropped because it is
    // read-only. Primary becomes the key "primary" with its title as the label. The untitled
    // calendar uses its id as its label. choiceIndex gives the position of a key in that list, or
    // -1.
    void bookingChoicesAndKeys()
    {
        const CalendarItem untitled = calendar(QStringLiteral("side@x"));
        const QList<Choice> choices = bookingChoices({Primary, Team, untitled});
        // Only writable ones; the primary stands for "primary"; no title shows the id.
        const QList<Choice> expected{{"primary", "Ann"}, {"side@x", "side@x"}};
        QCOMPARE(choices, expected);
        QCOMPARE(choiceIndex(choices, QStringLiteral("primary")), 0);
        QCOMPARE(choiceIndex(choices, QStringLiteral("side@x")), 1);
        // The primary's own id and a read-only calendar match no choice.
        QCOMPARE(choiceIndex(choices, QStringLiteral("ann@example.com")), -1);
        QCOMPARE(choiceIndex(choices, QStringLiteral("team@group")), -1);
        // A list holding only read-only calendars gives no choices at all, not a placeholder
        // entry.
        QVERIFY(bookingChoices({Team}).isEmpty());
        // calendarTitle falls back to the id when no title is set, which is the same fallback the
        // choice labels use.
        QCOMPARE(calendarTitle(untitled), QStringLiteral("side@x"));
    }

    // Each row fixes the results of connectionText and connectionError. The e-mail appears only
    // when the connection is on and an e-mail is known. A connection with no status still reads
    // "Connected". When both lastError and error are set, lastError wins. An error shows whether
    // or not the connection is on.
    void connection_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("hasStatus");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("lastError");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shownError");
        QTest::newRow("connected with e-mail") << true << true << "ann@x" << "" << "" << "Connected as ann@x" << "";
        QTest::newRow("by account, no status") << true << false << "" << "" << "" << "Connected" << "";
        QTest::newRow("not connected hides e-mail") << false << true << "ann@x" << "" << "" << "Not connected" << "";
        QTest::newRow("lastError first") << true << true << "" << "token revoked" << "other" << "Connected"
                                         << "token revoked";
        QTest::newRow("error alone") << false << true << "" << "" << "scope missing" << "Not connected"
                                     << "scope missing";
    }
    // An empty string in a row stands for an absent optional field, so only non-empty e-mail and
    // error texts are set on the status. When hasStatus is false, the status itself stays absent.
    void connection()
    {
        QFETCH(bool, connected);
        QFETCH(bool, hasStatus);
        QFETCH(QString, email);
        QFETCH(QString, lastError);
        QFETCH(QString, error);
        QFETCH(QString, text);
        QFETCH(QString, shownError);
        std::optional<GoogleStatus> status;
        if (hasStatus) {
            GoogleStatus s;
            s.connected = connected;
            if (!email.isEmpty())
                s.email = email;
            if (!lastError.isEmpty())
                s.lastError = lastError;
            if (!error.isEmpty())
                s.error = error;
            status = s;
        }
        QCOMPARE(connectionText(connected, status), text);
        // An absent error is compared as an empty string, so a row whose shownError is "" requires
        // that no error is returned.
        QCOMPARE(connectionError(status).value_or(QString()), shownError);
    }

    // When not loading, the dot, text and button follow the connected flag: connected shows the
    // e-mail and "Reconnect…", otherwise "Not connected" and "Connect…". While the account loads,
    // the dot is neutral, the text reads "Loading…", the button reads "Connect…" and the status's
    // error is hidden, even when that status says connected.
    void connectionRow_data()
    {
        using Dot = ConnectionRow::Dot;
        QTest::addColumn<bool>("accountLoading");
        QTest::addColumn<bool>("canAct");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("dot");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("error");
        QTest::newRow("connected") << false << true << true << int(Dot::connected) << "Connected as ann@x"
                                   << "Reconnect\u2026" << "token revoked";
        QTest::newRow("not connected") << false << true << false << int(Dot::notConnected) << "Not connected"
                                       << "Connect\u2026" << "token revoked";
        // Signed out: the state stands, and connecting could only fail.
        QTest::newRow("cannot act") << false << false << false << int(Dot::notConnected) << "Not connected"
                                    << "Connect\u2026" << "token revoked";
        // The status is the former account's: none of it shows.
        QTest::newRow("loading over a connected one") << true << false << true << int(Dot::neutral) << "Loading\u2026"
                                                      << "Connect\u2026" << "";
        QTest::newRow("loading over a disconnected one") << true << false << false << int(Dot::neutral)
                                                         << "Loading\u2026" << "Connect\u2026" << "";
    }
    // The status always carries an e-mail and an error, so a row whose text or error column lacks
    // them shows that connectionRow chose to hide them. In every row the button's enabled state
    // must equal canAct.
    void connectionRow()
    {
        QFETCH(bool, accountLoading);
        QFETCH(bool, canAct);
        QFETCH(bool, connected);
        QFETCH(int, dot);
        QFETCH(QString, text);
        QFETCH(QString, button);
        QFETCH(QString, error);
        GoogleStatus status;
        status.connected = connected;
        status.email = QStringLiteral("ann@x");
        status.lastError = QStringLiteral("token revoked");
        // The connected argument and status.connected are passed separately, and they are equal in
        // every row here.
        const ConnectionRow row = SettingsLogic::connectionRow(accountLoading, canAct, connected, status);
        QCOMPARE(int(row.dot), dot);
        QCOMPARE(row.text, text);
        QCOMPARE(row.button, button);
        QCOMPARE(row.buttonEnabled, canAct);
        QCOMPARE(row.error.value_or(QString()), error);
    }

    // Calendar choices show only when all of these hold: a status is present, its calendar list is
    // set and not empty, and host settings are present. none leaves calendars unset, while empty
    // sets an explicitly empty list, and both must hide the choices.
    void calendarSectionsNeedCalendarsAndSettings()
    {
        GoogleStatus none;
        GoogleStatus empty;
        empty.calendars = QList<CalendarItem>{};
        GoogleStatus listed;
        listed.calendars = QList<CalendarItem>{Primary};
        const HostSettings settings;
        QVERIFY(!showsCalendarChoices(std::nullopt, settings));
        QVERIFY(!showsCalendarChoices(none, settings));
        QVERIFY(!showsCalendarChoices(empty, settings));
        QVERIFY(!showsCalendarChoices(listed, std::nullopt));
        QVERIFY(showsCalendarChoices(listed, settings));
    }

    // Signed out, the pane offers sign-in and shows no name or e-mail. A missing name shows an em
    // dash. While an account loads, both name and e-mail read "Loading…" and the page is not
    // known, even over a former account's values.
    void accountSection_data()
    {
        QTest::addColumn<bool>("hasAccount");
        QTest::addColumn<QVariant>("name"); // invalid: the account has none
        QTest::addColumn<bool>("accountLoading");
        QTest::addColumn<bool>("signIn");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("shownEmail");
        QTest::addColumn<bool>("pageKnown");
        const QString loading = QStringLiteral("Loading\u2026");
        QTest::newRow("signed out") << false << QVariant() << false << true << QString() << QString() << false;
        QTest::newRow("signed in") << true << QVariant("Ann Lee") << false << false << "Ann Lee" << "ann@example.com"
                                   << true;
        QTest::newRow("no name") << true << QVariant() << false << false << QStringLiteral("\u2014")
                                 << "ann@example.com" << true;
        // A sign-in succeeded: no second one is offered while its account loads.
        QTest::newRow("loading after a sign-in") << false << QVariant() << true << false << loading << loading
                                                 << false;
        QTest::newRow("loading over a former account") << true << QVariant("Ann Lee") << true << false << loading
                                                       << loading << false;
    }
    // An invalid QVariant leaves the account's name unset. This separates the "no name" case from
    // a name that is merely empty.
    void accountSection()
    {
        QFETCH(bool, hasAccount);
        QFETCH(QVariant, name);
        QFETCH(bool, accountLoading);
        QFETCH(bool, signIn);
        QFETCH(QString, shownName);
        QFETCH(QString, shownEmail);
        QFETCH(bool, pageKnown);
        std::optional<Account> account;
        if (hasAccount) {
            account = Account();
            account->email = QStringLiteral("ann@example.com");
            if (name.isValid())
                account->name = name.toString();
        }
        const AccountSection section = SettingsLogic::accountSection(account, accountLoading);
        QCOMPARE(section.signIn, signIn);
        QCOMPARE(section.name, shownName);
        QCOMPARE(section.email, shownEmail);
        QCOMPARE(section.pageKnown, pageKnown);
    }

    // bookingPage keeps a usable page link exactly as given, even one with a doubled slash. "not a
    // link" and an empty link both fall back to the base. dashboard adds "/app" to the base's path
    // without doubling a trailing slash, so "x.example/" gives "x.example/app", and it keeps any
    // existing path, so ".../api" gives ".../api/app".
    void addresses_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("pageLink");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("dashboardAddress");
        QTest::newRow("plain") << "https://brindaro.example" << "https://brindaro.example/ann"
                               << "https://brindaro.example/ann" << "https://brindaro.example/app";
        QTest::newRow("trailing slash") << "https://x.example/" << "https://x.example//ann"
                                        << "https://x.example//ann" << "https://x.example/app";
        QTest::newRow("with a path") << "http://127.0.0.1:8080/api" << "not a link" << "http://127.0.0.1:8080/api"
                                     << "http://127.0.0.1:8080/api/app";
        QTest::newRow("empty link") << "https://x.example" << "" << "https://x.example" << "https://x.example/app";
    }
    void addresses()
    {
        QFETCH(QString, base);
        QFETCH(QString, pageLink);
        QFETCH(QString, page);
        QFETCH(QString, dashboardAddress);
        QCOMPARE(bookingPage(pageLink, QUrl(base)).toString(), page);
        QCOMPARE(dashboard(QUrl(base)).toString(), dashboardAddress);
    }

    // In these rows the caption is hidden for an https address and for http to 127.0.0.1. It is
    // shown for plain http elsewhere, for empty text and for the half-typed "https:/".
    void serverCaptionNamesTheAddressInUse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::newRow("https") << "https://cal.example.org" << false;
        QTest::newRow("http on loopback") << "http://127.0.0.1:9000" << false;
        QTest::newRow("http elsewhere") << "http://cal.example.org" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("half typed") << "https:/" << true;
    }
    void serverCaptionNamesTheAddressInUse()
    {
        QFETCH(QString, text);
        QFETCH(bool, shown);
        // The address in use is fixed, so every caption that is shown can be checked to contain
        // it.
        const QUrl inUse(QStringLiteral("https://default.example"));
        const std::optional<QString> caption = serverCaption(text, inUse);
        QCOMPARE(caption.has_value(), shown);
        if (caption)
            QVERIFY(caption->contains(QStringLiteral("https://default.example")));
    }

    // reminderOptions lists the minute counts offered, in ascending order. reminderText formats
    // one of them, so 5 gives "5 min before".
    void reminderTexts()
    {
        QCOMPARE(reminderOptions(), (QList<int>{1, 2, 5, 10, 15}));
        QCOMPARE(reminderText(5), QStringLiteral("5 min before"));
    }

    // versionText writes "version (build)" and puts "?" for each missing part, so a missing build
    // gives "2.0 (?)" and missing both gives "? (?)".
    void version_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << "2.0" << "200" << "2.0 (200)";
        QTest::newRow("no build") << "2.0" << "" << "2.0 (?)";
        QTest::newRow("neither") << "" << "" << "? (?)";
    }
    void version()
    {
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(QString, text);
        // The lambda turns an empty column into an absent optional, which is how versionText
        // receives a missing part.
        const auto part = [](const QString &s) { return s.isEmpty() ? std::nullopt : std::optional<QString>(s); };
        QCOMPARE(versionText(part(version), part(build)), text);
    }

    // Traced from the rows: 0 s reads "now", and 5 min 20 s reads "5 minutes". 3600 s reads "1
    // hour", and exactly one day reads "yesterday". Three days stay in days, while 15 days reads
    // "2 weeks".
    void lastChecked_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("now") << qint64(0) << "Last checked now";
        QTest::newRow("five minutes") << qint64(5 * 60 + 20) << "Last checked 5 minutes ago";
        QTest::newRow("an hour") << qint64(3600) << "Last checked 1 hour ago";
        QTest::newRow("a day") << qint64(86400) << "Last checked yesterday";
        QTest::newRow("three days") << qint64(3 * 86400) << "Last checked 3 days ago";
        QTest::newRow("two weeks") << qint64(15 * 86400) << "Last checked 2 weeks ago";
    }
    void lastChecked()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        // A fixed UTC instant and an English (US) locale make the expected texts independent of
        // the machine's clock, time zone and language.
        const QDateTime now(QDate(2025, 3, 4), QTime(10, 0), Qt::UTC);
        QCOMPARE(lastCheckedText(now.addSecs(-secondsAgo), now, QLocale(QLocale::English, QLocale::UnitedStates)),
                 text);
    }
};

// Only a core application is created, which is enough because no test here builds a widget.
QTEST_GUILESS_MAIN(TestSettingsLogic)
#include "tst_settings_logic.moc"
