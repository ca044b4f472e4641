// The command palette's table and search, without widgets.
#include "support/ModelTestCase.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/palette/PaletteCommands.h"

#include <QtTest>

namespace {

// Collects the titles in list order, so tests can compare rankings and look for a row by name
// without the rest of each entry.
QStringList titles(const QList<PaletteCommand> &commands)
{
    QStringList list;
    for (const PaletteCommand &c : commands)
        list.append(c.title);
    return list;
}

} // namespace

// Builds the palette table with PaletteCommands::build from a model refreshed from scripted sync
// answers, ranks it with PaletteCommands::results, and runs entries to see what they change on the
// model and on the desktop's recorded opens and copies.
class TestPaletteCommands : public ModelTestCase {
    Q_OBJECT

    std::unique_ptr<CommandRegistry> commands;

    // A refreshed snapshot with these bookings and settings; no handle on the account when `handle` is empty.
    void load(const QList<Booking> &upcoming, const QList<Booking> &history = {},
              HostSettings settings = ModelHarness::hostSettings(), const QString &handle = QStringLiteral("ann"))
    {
        // Every sync endpoint gets a 200 answer so the refresh completes; the account answer
        // carries `handle`, which later appears in booking-page and copy-link addresses.
        h->transport->respond("GET", QStringLiteral("sync/me"), 200, ModelHarness::accountJson(handle));
        h->transport->respond("GET", QStringLiteral("sync/settings"), 200, ModelHarness::json(settings.toJson()));
        h->transport->respond("GET", QStringLiteral("sync/bookings"), 200,
                              ModelHarness::list(QStringLiteral("bookings"), upcoming));
        h->transport->respond("GET", QStringLiteral("sync/history"), 200,
                              ModelHarness::list(QStringLiteral("bookings"), history));
        h->transport->respond("GET", QStringLiteral("sync/polls"), 200, R"({"polls":[]})");
        h->transport->respond("GET", QStringLiteral("sync/google"), 200, R"({"connected":true})");
        h->scriptEmptyChanges();
        // The refresh is run to its end here, so each test sees the new snapshot as soon as load
        // returns.
        ModelTest::run(model->refresh(false));
        QVERIFY(model->account().has_value());
    }

    QList<PaletteCommand> table() const
    {
        // Relative subtitles such as "in 1h 30m" are counted from now(), the moment the bookings'
        // start minutes are measured from.
        return PaletteCommands::build(model.get(), commands.get(), PaletteCommands::latestBookings(*model), h->now());
    }

    // Also for data tables, which run before `init`: the harness's clock always starts at the same moment.
    static Booking meeting(const QString &id, qint64 startMinutes, std::optional<QString> meet,
                           const QString &name = QStringLiteral("Ana"))
    {
        // Built on the first call and reused afterwards; only its booking factory is used, so its
        // clock is what startMinutes are counted from.
        static const ModelHarness fixed;
        // Every meeting is of type "intro", 30 minutes long and confirmed; startMinutes may be
        // negative for one already begun or past, and `meet` is its optional join link.
        return fixed.booking(id, QStringLiteral("intro"), startMinutes, 30, BookingStatus::confirmed, name,
                             std::move(meet));
    }

    // The only web link the tests expect Join next meeting to open.
    static std::optional<QString> link() { return QStringLiteral("https://meet.example.com/abc"); }

protected:
    // A fresh registry for each test over that test's model; newPollAndLinksWaitForTheAccountInUse
    // reads its newPoll action to check that it waits as the palette row does.
    void setUp() override { commands = std::make_unique<CommandRegistry>(model.get(), nullptr); }
    // Dropped after each test, so no registry is kept over a later test's model.
    void tearDown() override { commands.reset(); }

private Q_SLOTS:
    void emptyQueryListsTheTwelveFixedEntries()
    {
        // The upcoming meeting has a link, so a join entry is made; the past one has none, which
        // still yields a booking entry.
        load({meeting(QStringLiteral("a"), 30, link())}, {meeting(QStringLiteral("old"), -600, std::nullopt)});
        const QList<PaletteCommand> all = table();
        // Twelve fixed entries, one join entry, one copy-link entry for the only active type, and
        // one entry for each of the two bookings.
        QCOMPARE(all.size(), 12 + 1 + 1 + 2);
        // An empty query yields only the fixed entries, in table order, leaving out the join,
        // copy-link and booking rows.
        const QList<PaletteCommand> shown = PaletteCommands::results(all, QString());
        QStringList rows;
        for (const PaletteCommand &c : shown)
            rows.append(c.title + QLatin1Char('|') + c.subtitle + QLatin1Char('|') + c.symbol);
        // The booking page is the base address followed by the handle "ann" that load puts on the
        // account.
        const QString page = model->baseURL().toString() + QStringLiteral("/ann");
        // Shortcut entries carry their key sequence as subtitle; the dashboard entry shows just
        // the host, the booking page its full address.
        QCOMPARE(rows, (QStringList{
                           QStringLiteral("Go to Today|Ctrl+1|sun.max"),
                           QStringLiteral("Go to Bookings|Ctrl+2|calendar"),
                           QStringLiteral("Go to Event Types|Ctrl+3|square.stack.3d.up"),
                           QStringLiteral("Go to Availability|Ctrl+4|clock"),
                           QStringLiteral("Go to Polls|Ctrl+5|chart.bar.doc.horizontal"),
                           QStringLiteral("Go to Insights|Ctrl+6|chart.xyaxis.line"),
                           QStringLiteral("Quick Share times|Ctrl+Alt+Super+S|paperplane"),
                           QStringLiteral("New poll|Ctrl+Shift+N|plus.square.on.square"),
                           QStringLiteral("Refresh|Ctrl+R|arrow.clockwise"),
                           QStringLiteral("Open web dashboard|") + model->baseURL().host() + QStringLiteral("|safari"),
                           QStringLiteral("Open my booking page|") + page + QStringLiteral("|person.crop.square"),
                           QStringLiteral("Settings|Ctrl+,|gearshape"),
                       }));
        // A query of spaces is not empty, but every title scores the same: table order again.
        QCOMPARE(titles(PaletteCommands::results(all, QStringLiteral("   "))), titles(shown));
        // No two entries, of one build or the next, share an identifier.
        QSet<quint64> ids;
        // Loops over the table built above and a second one built from the same snapshot.
        for (const QList<PaletteCommand> &build : {all, table()}) {
            for (const PaletteCommand &c : build)
                ids.insert(c.id);
        }
        // With 16 entries per build, 32 distinct identifiers mean no repeat anywhere.
        QCOMPARE(ids.size(), 2 * all.size());
    }

    void search_data()
    {
        // Each row gives a query, the titles the results must begin with in that order, and one
        // title that must not appear at all.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("leading");
        QTest::addColumn<QString>("absent");
        // The six matches are not in table order; where they rank alike, as Today with Polls and
        // Bookings with Insights, table order decides which comes first.
        QTest::newRow("ties keep table order")
            << QStringLiteral("go")
            << QStringList{QStringLiteral("Go to Today"),    QStringLiteral("Go to Polls"),
                           QStringLiteral("Go to Bookings"), QStringLiteral("Go to Insights"),
                           QStringLiteral("Go to Event Types"), QStringLiteral("Go to Availability")}
            << QString();
        // G, T, I, N and S occur in this order in Go to Insights, spread over its words, and the
        // match ignores case.
        QTest::newRow("letters in order, not adjacent")
            << QStringLiteral("GTINS") << QStringList{QStringLiteral("Go to Insights")} << QString();
        // Go to Today has its t only after its g, so it is left out; other titles, such as
        // Settings with a t before a g, may still match, which is why the list need not be empty.
        QTest::newRow("letters out of order") << QStringLiteral("tg") << QStringList() << QStringLiteral("Go to Today");
        // Booking entries are matched through the guest's name in their title.
        QTest::newRow("bookings by guest")
            << QStringLiteral("zed") << QStringList{QStringLiteral("Zed Park \u2014 Intro Call")} << QString();
        // No title holds three q letters, so the results must be empty.
        QTest::newRow("nothing") << QStringLiteral("qqq") << QStringList() << QString();
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, leading);
        QFETCH(QString, absent);
        // The meeting has no link, so the table is the twelve fixed rows, one copy-link row and
        // one booking row, with no join entry.
        load({meeting(QStringLiteral("z"), 120, std::nullopt, QStringLiteral("Zed Park"))});
        const QStringList shown = titles(PaletteCommands::results(table(), query));
        // Fourteen rows could match, yet the results hold at most twelve.
        QVERIFY(shown.size() <= 12);
        QCOMPARE(shown.mid(0, leading.size()), leading);
        // A row that names neither leading titles nor an absent one expects no match at all.
        if (leading.isEmpty() && absent.isEmpty())
            QVERIFY(shown.isEmpty());
        if (!absent.isEmpty())
            QVERIFY(!shown.contains(absent));
    }

    void joinEntry_data()
    {
        QTest::addColumn<QList<Booking>>("upcoming");
        QTest::addColumn<QString>("subtitle"); // empty: no entry
        // Ninety minutes ahead reads as hours and minutes after the guest's name.
        QTest::newRow("starts in 90 minutes") << QList<Booking>{meeting(QStringLiteral("a"), 90, link())}
                                              << QStringLiteral("Ana \u00B7 in 1h 30m");
        // A meeting that began ten minutes ago still offers joining, marked as now.
        QTest::newRow("running") << QList<Booking>{meeting(QStringLiteral("a"), -10, link())}
                                 << QStringLiteral("Ana \u00B7 now");
        // The later meeting has a link but the sooner one has none, so no entry is made from the
        // later one's link.
        QTest::newRow("only the first upcoming counts")
            << QList<Booking>{meeting(QStringLiteral("b"), 200, link()), meeting(QStringLiteral("a"), 20, std::nullopt)}
            << QString();
        // A link that is not a web address yields no entry at all rather than one that opens it.
        QTest::newRow("link that is no web address")
            << QList<Booking>{meeting(QStringLiteral("a"), 20, QStringLiteral("javascript:alert(1)"))} << QString();
        QTest::newRow("nothing upcoming") << QList<Booking>{} << QString();
    }
    void joinEntry()
    {
        QFETCH(QList<Booking>, upcoming);
        QFETCH(QString, subtitle);
        load(upcoming);
        const QList<PaletteCommand> all = table();
        // The twelve fixed entries take indices 0 to 11 whatever the bookings are, so index 12
        // shows what follows them.
        QCOMPARE(all[11].title, QStringLiteral("Settings"));
        if (subtitle.isEmpty()) {
            QVERIFY(!titles(all).contains(QStringLiteral("Join next meeting")));
            // Without a join entry, the copy-link rows start right after the fixed ones.
            QCOMPARE(all[12].title, QStringLiteral("Copy link: Intro Call"));
            return;
        }
        QCOMPARE(all[12].title, QStringLiteral("Join next meeting"));
        QCOMPARE(all[12].subtitle, subtitle);
        QCOMPARE(all[12].symbol, QStringLiteral("video.fill"));
        // Joins the meeting it was built for, even when the next one changed since.
        load({meeting(QStringLiteral("other"), 5, QStringLiteral("https://meet.example.com/other"))});
        all[12].run();
        // Exactly one address is opened: the first meeting's, not the reloaded one's.
        QCOMPARE(h->desktop->opened, QList<QUrl>{QUrl(*link())});
    }

    void onlyTheLatestTwoHundredBookings()
    {
        QList<Booking> history;
        // Guest i starts 250 − i hours ago, so guest 0 is the oldest and guest 249 began one hour
        // ago.
        for (int i = 0; i < 250; ++i)
            history.append(h->booking(QStringLiteral("h%1").arg(i), QStringLiteral("intro"), -60 * (250 - i), 30,
                                      BookingStatus::confirmed, QStringLiteral("Guest %1").arg(i)));
        // Nothing upcoming means no join entry: bookings begin right after the twelve fixed rows
        // and the single copy-link row.
        load({}, history);
        const QList<PaletteCommand> all = table();
        const QList<PaletteCommand> bookings = all.mid(12 + 1);
        // Only 200 of the 250 bookings become entries.
        QCOMPARE(bookings.size(), 200);
        // Newest first: guest 249 leads and 200 rows later comes guest 249 − 199 = 50; guests 0 to
        // 49, the oldest, are left out.
        QCOMPARE(bookings.first().title, QStringLiteral("Guest 249 \u2014 Intro Call"));
        QCOMPARE(bookings.last().title, QStringLiteral("Guest 50 \u2014 Intro Call"));
    }

    void bookingEntries()
    {
        // Type "gone" is not among the host's types; this booking starts 330 minutes ahead.
        Booking b = h->booking(QStringLiteral("x"), QStringLiteral("gone"), 330, 30, BookingStatus::confirmed,
                               QStringLiteral("Lee"));
        // Kim's booking lies a day back and is of the type "deep".
        Booking d = h->booking(QStringLiteral("d"), QStringLiteral("deep"), -60 * 24, 30, BookingStatus::confirmed,
                               QStringLiteral("Kim"));
        load({b}, {d});
        const QList<PaletteCommand> all = table();
        // Lee's upcoming booking comes just before Kim's past one, which closes the table.
        const PaletteCommand &entry = all[all.size() - 2];
        // An unknown type reads as a meeting; an inactive one keeps its title.
        QCOMPARE(entry.title, QStringLiteral("Lee \u2014 Meeting"));
        QCOMPARE(all.last().title, QStringLiteral("Kim \u2014 Deep Dive"));
        QCOMPARE(entry.symbol, QStringLiteral("person"));
        // Formatted for US English in UTC, so the check does not depend on the machine's locale or
        // time zone.
        const QString when = PaletteCommands::subtitle(entry, QLocale(QLocale::English, QLocale::UnitedStates),
                                                       QTimeZone::utc());
        // With UseUnicodePropertiesOption, \s also matches Unicode spaces such as the narrow
        // no-break space some locale data puts before PM.
        const QRegularExpression expected(QStringLiteral("^Mar 4, 3:30\\sPM$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
        QVERIFY2(expected.match(when).hasMatch(), qPrintable(when));
    }

    void noHandleAndInactiveTypes()
    {
        HostSettings settings = ModelHarness::hostSettings(QString());
        // A third type is appended to the host's types and is read back below as eventTypes[2].
        settings.eventTypes.append(ModelHarness::eventType(QStringLiteral("late"), QStringLiteral("Late Chat")));
        // No bookings and no handle: the table has neither a join entry nor booking entries.
        load({}, {}, settings, QString());
        const QList<PaletteCommand> all = table();
        // Without a handle, the booking page is the base address followed by a bare slash.
        QCOMPARE(all[10].subtitle, model->baseURL().toString() + QLatin1Char('/'));
        // Deep Dive is inactive.
        QCOMPARE(titles(all.mid(12)),
                 (QStringList{QStringLiteral("Copy link: Intro Call"), QStringLiteral("Copy link: Late Chat")}));
        // The copy-link subtitle is the address the model forms for that type.
        QCOMPARE(all[13].subtitle, model->link(settings.eventTypes[2]));
    }

    // "New poll" waits for the account in use, as its key and menu item do;
    // no link is offered meanwhile, as it would carry the former account's
    // handle, and a link offered before copies nothing once another account
    // has come. What stays on the computer still runs.
    void newPollAndLinksWaitForTheAccountInUse()
    {
        // Signed in as the first account, with no bookings.
        load({});
        // Builds a new table on every call, so each lookup reflects the model at that moment.
        const auto find = [&](const QString &title) -> std::optional<PaletteCommand> {
            for (const PaletteCommand &c : table()) {
                if (c.title == title)
                    return c;
            }
            return std::nullopt;
        };
        // Kept from the first account's table and run again after the switch.
        const std::optional<PaletteCommand> formerLink = find(QStringLiteral("Copy link: Intro Call"));
        QVERIFY(formerLink);
        // The account answer for a second account with a handle of its own.
        const QJsonObject bo{{QStringLiteral("id"), 2},
                             {QStringLiteral("email"), QStringLiteral("bo@example.com")},
                             {QStringLiteral("handle"), QStringLiteral("bo")}};
        // Starts a sign-in whose answer stays held until release(held), leaving the model between
        // accounts.
        const int held = h->signInHeld(*model, {}, true, ModelHarness::json(bo));
        QVERIFY(!commands->action(Command::newPoll)->isEnabled());
        // Running the palette's New poll in this state must not show the sheet.
        find(QStringLiteral("New poll"))->run();
        QVERIFY(!model->showNewPoll());
        QVERIFY(!find(QStringLiteral("Copy link: Intro Call")));
        // The stale row copies nothing, as the empty copies checked below show.
        formerLink->run();
        // Navigation needs no account, so it still runs.
        find(QStringLiteral("Go to Bookings"))->run();
        QCOMPARE(model->section(), AppSection::bookings);

        h->transport->release(held);
        // Once the held answer arrives, the model can act for the new account.
        QTRY_VERIFY(model->canAct());
        QVERIFY(commands->action(Command::newPoll)->isEnabled());
        find(QStringLiteral("New poll"))->run();
        QVERIFY(model->showNewPoll());
        // Another account's handle now: the former row's link is not this one's.
        formerLink->run();
        // This covers both runs of the former row, the one before the switch finished and the one
        // after.
        QVERIFY(h->desktop->copies.isEmpty());
        const std::optional<PaletteCommand> link = find(QStringLiteral("Copy link: Intro Call"));
        QVERIFY(link);
        link->run();
        // The fresh row copies exactly the link it shows as its subtitle.
        QCOMPARE(h->desktop->copies, QStringList{link->subtitle});
    }

    void entriesAct()
    {
        // A linkless meeting: no join row, but its booking row is there to select.
        load({meeting(QStringLiteral("a"), 30, std::nullopt)});
        // Starts away from Bookings, so opening a booking has to change the section.
        model->setSection(AppSection::types);
        const QList<PaletteCommand> all = table();
        // Runs the first row with that title from this one table; a missing title fails the test.
        const auto run = [&](const QString &title) {
            for (const PaletteCommand &c : all) {
                if (c.title == title)
                    return c.run();
            }
            QFAIL(qPrintable(title));
        };

        run(QStringLiteral("New poll"));
        QVERIFY(model->showNewPoll());
        // New poll opens the sheet without leaving the current section.
        QCOMPARE(model->section(), AppSection::types);

        // The section first, then the booking, so the bookings page sees its selection.
        QStringList order;
        connect(model.get(), &AppModel::sectionChanged, this, [&] { order << model->section().title(); });
        connect(model.get(), &AppModel::selectedBookingChanged, this,
                [&] { order << model->selectedBooking().value_or(QString()); });
        run(QStringLiteral("Ana \u2014 Intro Call"));
        QCOMPARE(order, (QStringList{QStringLiteral("Bookings"), QStringLiteral("a")}));

        run(QStringLiteral("Go to Insights"));
        QCOMPARE(model->section(), AppSection::insights);

        run(QStringLiteral("Copy link: Intro Call"));
        // Copy link puts the base address, the handle and the type's slug into the clipboard.
        QCOMPARE(h->desktop->clipboard(), model->baseURL().toString() + QStringLiteral("/ann/intro"));
        QCOMPARE(model->banner()->message, QStringLiteral("Copied link for Intro Call"));

        run(QStringLiteral("Open web dashboard"));
        run(QStringLiteral("Open my booking page"));
        // The dashboard's path is appended to the base path, so a base address that has a path
        // keeps it.
        QUrl dashboard = model->baseURL();
        dashboard.setPath(dashboard.path() + QStringLiteral("/app"));
        // Both runs open one address each, in the order they were run.
        QCOMPARE(h->desktop->opened,
                 (QList<QUrl>{dashboard, QUrl(model->baseURL().toString() + QStringLiteral("/ann"))}));
    }
};

QTEST_MAIN(TestPaletteCommands)
#include "tst_palette_commands.moc"
