/*
 * Checks the bookings list's pure logic and menu rules against a fixed clock rather than the real
 * time. Fixture bookings are built as minute offsets from kNow, run through filtered or the
 * index-based filteredIndices path, and compared as id lists so a failure prints readable names.
 * Data-driven rows cover grouping by local day, the cached LocalDay offset, empty-state texts,
 * context-menu items, detail actions, first names and mail links. Every test uses the same kNow,
 * so boundaries such as a booking ending exactly now give the same result on every run.
 */
#include <QtTest>

#include "app/services/DesktopServices.h"
#include "core/logic/Names.h"
#include "support/TestEnvironment.h"
#include "ui/bookings/BookingFilters.h"
#include "ui/bookings/BookingMenu.h"

using namespace BookingFilters;

namespace {

// The single "now" every test passes in. Fixture times are offsets from it, so moving it shifts
// every booking together and no expected list changes.
const QDateTime kNow(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);

// Offsets are minutes from kNow and are multiplied by 60 for addSecs. For example, startMin 1260
// lands 21 hours later, at 09:00 UTC the next day. Negative values give bookings already started
// or over.
Booking make(const QString &id, BookingStatus::Value status, qint64 startMin, qint64 endMin,
             const QString &type = QStringLiteral("intro"))
{
    Booking b;
    b.id = id;
    b.type = type;
    b.start = kNow.addSecs(startMin * 60);
    b.end = kNow.addSecs(endMin * 60);
    b.name = QStringLiteral("Guest ") + id;
    b.email = id + QStringLiteral("@example.com");
    b.tz = QStringLiteral("Europe/London");
    b.status = status;
    return b;
}

// Typical bookings, latest start first as the model merges them.
QList<Booking> typical()
{
    // 1440 is one day in minutes. tomorrowA and tomorrowB share a start of 1260, so the upcoming
    // row can check that equal starts keep the list's order. inProgress straddles kNow and endsNow
    // ends exactly at it, which pins the upcoming/past boundary.
    QList<Booking> list{
        make("later", BookingStatus::confirmed, 3 * 1440, 3 * 1440 + 30),
        make("rejected", BookingStatus::rejected, 2 * 1440, 2 * 1440 + 30),
        make("cancelled", BookingStatus::cancelled, 1440 + 60, 1440 + 90),
        make("tomorrowA", BookingStatus::confirmed, 1260, 1290),
        make("tomorrowB", BookingStatus::pending, 1260, 1320),
        make("inProgress", BookingStatus::confirmed, -30, 30),
        make("endsNow", BookingStatus::confirmed, -60, 0),
        make("pendingEnded", BookingStatus::pending, -180, -120),
        make("unknown", BookingStatus::unknown, -240, -210),
        make("noShow", BookingStatus::confirmed, -1440, -1410),
        make("oldCancelled", BookingStatus::cancelled, -2 * 1440, -2 * 1440 + 30),
    };
    // Index 9 is the "noShow" entry. Adding or reordering entries above it moves this flag onto
    // another booking.
    list[9].noShow = true;
    return list;
}

// Type-title function handed to filtered. Only "intro" has a title and every other slug reads
// "Meeting", which the search row for an unknown slug depends on.
QString title(const QString &slug)
{
    if (slug == QLatin1String("intro"))
        return QStringLiteral("Intro Call");
    return QStringLiteral("Meeting");
}

// Reduces bookings to ids so QCOMPARE prints a short, readable difference.
QStringList ids(const QList<Booking> &list)
{
    QStringList out;
    for (const auto &b : list)
        out << b.id;
    return out;
}

} // namespace

class TestBookingFilters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::fix(); }

    void rawValues()
    {
        QStringList raw;
        // Each filter must round-trip through its raw string, and allFilters must list the filters
        // in exactly this order.
        for (Filter f : allFilters()) {
            raw << rawValue(f);
            QCOMPARE(fromRawValue(rawValue(f)), std::optional<Filter>(f));
        }
        QCOMPARE(raw, QStringList({"Upcoming", "Past", "Cancelled", "All"}));
        // Raw values are case-sensitive and the empty string names no filter, so both give an
        // empty optional.
        QVERIFY(!fromRawValue("upcoming"));
        QVERIFY(!fromRawValue(""));
    }

    void membershipAndOrder_data()
    {
        QTest::addColumn<Filter>("filter");
        QTest::addColumn<QStringList>("expected");
        // Upcoming keeps confirmed and pending bookings whose end is after kNow, sorted by start
        // ascending. Cancelled and rejected bookings are left out, and so is endsNow, whose end
        // equals kNow.
        QTest::newRow("upcoming: earliest first, equal starts keep their order")
            << Filter::upcoming << QStringList{"inProgress", "tomorrowA", "tomorrowB", "later"};
        // Past takes only confirmed bookings ending at or before kNow. pendingEnded and unknown
        // therefore appear under no filter except all.
        QTest::newRow("past: confirmed ended at or before now, incl. no-show")
            << Filter::past << QStringList{"endsNow", "noShow"};
        // A rejected booking does not count as cancelled.
        QTest::newRow("cancelled") << Filter::cancelled << QStringList{"cancelled", "oldCancelled"};
        QTest::newRow("all keeps the merged order") << Filter::all << ids(typical());
    }
    void membershipAndOrder()
    {
        QFETCH(Filter, filter);
        QFETCH(QStringList, expected);
        // The braced argument is filter, type slug and query; an empty type and an empty query
        // narrow nothing.
        QCOMPARE(ids(filtered(typical(), {filter, {}, {}}, kNow, title)), expected);
    }

    void typeFilter()
    {
        auto list = typical();
        // Index 3 is tomorrowA. It now has a slug that title() does not know, yet the type filter
        // still matches on the slug itself.
        list[3].type = QStringLiteral("deleted-type");
        QCOMPARE(ids(filtered(list, {Filter::upcoming, QStringLiteral("deleted-type"), {}}, kNow, title)),
                 QStringList{"tomorrowA"});
        // A type that no booking has yields an empty list rather than falling back to all
        // bookings.
        QCOMPARE(ids(filtered(list, {Filter::past, QStringLiteral("nothing"), {}}, kNow, title)), QStringList{});
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // In these rows "a" is Ana Lima with the intro type and "b" is Bo with an unknown type and
        // notes. The "lima ana@" row shows that name and email are searched as one text joined by
        // a single space, which is also why " " matches both. The query is used as typed, spaces
        // included.
        QTest::newRow("name, any case") << "ANA" << QStringList{"a"};
        QTest::newRow("email") << "bo@work" << QStringList{"b"};
        QTest::newRow("notes word") << "budget" << QStringList{"b"};
        QTest::newRow("type title") << "intro call" << QStringList{"a"};
        QTest::newRow("unknown slug reads Meeting") << "meeting" << QStringList{"b"};
        QTest::newRow("across the joining space") << "lima ana@" << QStringList{"a"};
        QTest::newRow("a single space matches all") << " " << QStringList{"a", "b"};
        QTest::newRow("not trimmed") << " ana " << QStringList{};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        Booking a = make("a", BookingStatus::confirmed, 60, 90);
        a.name = QStringLiteral("Ana Lima");
        a.email = QStringLiteral("ana@example.com");
        Booking b = make("b", BookingStatus::confirmed, 120, 150, QStringLiteral("gone"));
        b.name = QStringLiteral("Bo");
        b.email = QStringLiteral("bo@work.org");
        b.setNotes(QStringLiteral("Quarterly Budget review"));
        const QList<Booking> all{a, b};
        QCOMPARE(ids(filtered(all, {Filter::all, {}, query}, kNow, title)), expected);
        // The page's path: texts folded once, then only compared.
        QStringList kept;
        // The indices point into all, so the folded texts must be built from that same list in the
        // same order. The kept ids must equal what filtered returns.
        for (qsizetype i : filteredIndices(all, foldedSearchTexts(all, title), {Filter::all, {}, query}, kNow))
            kept.append(all.at(i).id);
        QCOMPARE(kept, expected);
    }

    // The locale argument decides case folding. Under Turkish rules the name's capital initial
    // folds to the plain "i" of the query, so both search paths keep the booking.
    void searchUsesTheLocaleCaseRules()
    {
        Booking b = make("t", BookingStatus::confirmed, 60, 90);
        b.name = QStringLiteral("\u0130rem Kaya");
        const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
        QCOMPARE(ids(filtered({b}, {Filter::all, {}, QStringLiteral("irem")}, kNow, title, turkish)),
                 QStringList{"t"});
        const QList<qsizetype> kept =
            filteredIndices({b}, foldedSearchTexts({b}, title, turkish), {Filter::all, {}, QStringLiteral("irem")},
                            kNow, turkish);
        QCOMPARE(kept, QList<qsizetype>{0});
        QVERIFY(contains(QStringLiteral("ISTANBUL"), QStringLiteral("istanbul"), QLocale::c()));
    }

    void grouping_data()
    {
        QTest::addColumn<Filter>("filter");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QStringList>("expected"); // "date:id id"
        // Rows read "date:id id". Upcoming lists days earliest first. All lists the latest day
        // first and, within a day, the latest start first, which is the order typical() already
        // has.
        QTest::newRow("upcoming days ascending")
            << Filter::upcoming << "UTC"
            << QStringList{"2025-03-10:inProgress", "2025-03-11:tomorrowA tomorrowB", "2025-03-13:later"};
        QTest::newRow("all days descending, latest first within a day")
            << Filter::all << "UTC"
            << QStringList{"2025-03-13:later",
                           "2025-03-12:rejected",
                           "2025-03-11:cancelled tomorrowA tomorrowB",
                           "2025-03-10:inProgress endsNow pendingEnded unknown",
                           "2025-03-09:noShow",
                           "2025-03-08:oldCancelled"};
        // At UTC+14, 11:30 UTC is already the next day: today's and tomorrow's bookings share a day.
        QTest::newRow("local day of the zone")
            << Filter::upcoming << "Pacific/Kiritimati"
            << QStringList{"2025-03-11:inProgress tomorrowA tomorrowB", "2025-03-14:later"};
    }
    void grouping()
    {
        QFETCH(Filter, filter);
        QFETCH(QString, zone);
        QFETCH(QStringList, expected);
        // Groups are made from the already filtered list; the filter is passed again because it
        // decides the day order.
        const auto groups = grouped(filtered(typical(), {filter, {}, {}}, kNow, title), filter,
                                    QTimeZone(zone.toUtf8()));
        QStringList got;
        for (const auto &g : groups)
            got << g.day.toString(Qt::ISODate) + ":" + ids(g.bookings).join(' ');
        QCOMPARE(got, expected);
    }

    // The cached offset must agree with the zone at every moment, across its transitions.
    void localDayMatchesTheZone_data()
    {
        QTest::addColumn<QString>("zone");
        // These zones have half-hour and 45-minute offsets and large transitions, where a cached
        // offset reused past a transition would give the wrong day.
        for (const char *z : {"UTC", "Europe/London", "America/New_York", "Australia/Lord_Howe", "Asia/Kathmandu",
                              "Pacific/Apia"})
            QTest::newRow(z) << z;
    }
    void localDayMatchesTheZone()
    {
        QFETCH(QString, zone);
        const QTimeZone tz(zone.toUtf8());
        QVERIFY(tz.isValid());
        // One LocalDay is reused for every sample, so its cached offset is what gets exercised.
        LocalDay dayOf(tz);
        const QDateTime from(QDate(2011, 1, 1), QTime(0, 0), Qt::UTC);
        // The span is 2 × 366 × 1440 = 1,054,080 minutes, about two years, sampled every 109
        // minutes for 9,671 points. 109 shares no factor with 15, 30 or 60, so the samples fall at
        // shifting minutes around quarter-hour and half-hour transitions.
        for (qint64 minutes = 0; minutes < 2 * 366 * 1440; minutes += 7 * 15 + 4) {
            const QDateTime t = from.addSecs(minutes * 60);
            QCOMPARE(dayOf(t), t.toTimeZone(tz).date());
        }
        // Going backwards re-reads the offset too.
        const QDateTime late(QDate(2011, 12, 31), QTime(10, 30), Qt::UTC);
        // These times are earlier than the last sampled one, so a cache that only moves forward
        // fails here.
        QCOMPARE(dayOf(late), late.toTimeZone(tz).date());
        QCOMPARE(dayOf(from), from.toTimeZone(tz).date());
    }

    void emptyStates_data()
    {
        QTest::addColumn<Filter>("filter");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("description");
        const QString links = "Bookings made through your links appear here.";
        QTest::newRow("upcoming") << Filter::upcoming << "" << "No upcoming bookings" << "calendar" << links;
        QTest::newRow("past") << Filter::past << "" << "No past bookings" << "calendar" << links;
        QTest::newRow("cancelled") << Filter::cancelled << "" << "No cancelled bookings" << "calendar" << links;
        QTest::newRow("all") << Filter::all << "" << "No bookings yet" << "calendar" << links;
        // A non-empty query replaces the filter's texts. The title quotes the query as typed, with
        // its spaces and "%1" kept literally, and the symbol changes.
        QTest::newRow("search, as typed") << Filter::past << " Zoë %1 " << "No results for \u201C Zoë %1 \u201D"
                                          << "magnifyingglass" << "Try a name, email or event type.";
    }
    void emptyStates()
    {
        QFETCH(Filter, filter);
        QFETCH(QString, query);
        QFETCH(QString, title);
        QFETCH(QString, symbol);
        QFETCH(QString, description);
        // emptyTitle takes the filter, but the symbol and the description depend only on the
        // query.
        QCOMPARE(emptyTitle(filter, query), title);
        QCOMPARE(emptySymbol(query), symbol);
        QCOMPARE(emptyDescription(query), description);
    }

    // ---- context menu and detail actions ----

    void menuItems_data()
    {
        QTest::addColumn<Booking>("booking");
        QTest::addColumn<QStringList>("expected");
        const QString meet = "https://meet.example.com/abc-defg-hij";
        // Each variant copies an earlier one and changes one or two fields, so every row isolates
        // a single rule.
        Booking future = make("f", BookingStatus::confirmed, 60, 90);
        future.name = "Ana Lima";
        Booking futureLink = future;
        futureLink.meet = meet;
        Booking overLink = futureLink;
        overLink.start = kNow.addSecs(-3600);
        overLink.end = kNow.addSecs(-1800);
        Booking marked = overLink;
        marked.noShow = true;
        Booking pendingOver = overLink;
        pendingOver.status = BookingStatus::pending;
        Booking endsNow = futureLink;
        endsNow.end = kNow;
        Booking cancelled = futureLink;
        cancelled.status = BookingStatus::cancelled;
        Booking badLink = future;
        // A scheme other than http or https counts as no link, so no Join item appears.
        badLink.meet = "javascript:alert(1)";
        Booking spaces = future;
        spaces.name = "  Ana Lima";
        Booking empty = future;
        empty.name = "";

        // The mail item names the guest by first name, followed by an ellipsis. An empty name
        // leaves "Email …".
        const QString email = "Email Ana\u2026";
        QTest::newRow("confirmed, to come, link")
            << futureLink
            << QStringList{"Join Google Meet", "Copy Email", email, "Copy Reschedule Message", "—", "Cancel Booking…!"};
        QTest::newRow("confirmed, to come, no link")
            << future << QStringList{"Copy Email", email, "Copy Reschedule Message", "—", "Cancel Booking…!"};
        // Once the booking is over, the reschedule and cancel items go. A confirmed booking then
        // gains the no-show toggle after a divider.
        QTest::newRow("confirmed, over, link")
            << overLink << QStringList{"Join Google Meet", "Copy Email", email, "—", "Mark as No-show=true"};
        QTest::newRow("no-show marked") << marked
                                        << QStringList{"Join Google Meet", "Copy Email", email, "—",
                                                       "Clear No-show=false"};
        // A pending booking that is over keeps only Join and the two email items: no divider and
        // no no-show toggle.
        QTest::newRow("pending, over") << pendingOver << QStringList{"Join Google Meet", "Copy Email", email};
        // A booking that ends exactly at kNow counts as over, yet it gets no no-show toggle
        // either.
        QTest::newRow("ends exactly now") << endsNow << QStringList{"Join Google Meet", "Copy Email", email};
        // A cancelled booking loses the Join item even though it has a link.
        QTest::newRow("cancelled") << cancelled << QStringList{"Copy Email", email};
        QTest::newRow("a link that is not http(s) is no link")
            << badLink << QStringList{"Copy Email", email, "Copy Reschedule Message", "—", "Cancel Booking…!"};
        QTest::newRow("leading spaces skipped")
            << spaces << QStringList{"Copy Email", email, "Copy Reschedule Message", "—", "Cancel Booking…!"};
        QTest::newRow("empty name") << empty
                                    << QStringList{"Copy Email", "Email \u2026", "Copy Reschedule Message", "—",
                                                   "Cancel Booking…!"};
    }
    void menuItems()
    {
        QFETCH(Booking, booking);
        QFETCH(QStringList, expected);
        QStringList got;
        for (const auto &item : BookingMenu::items(booking, kNow)) {
            // Flattens each item into one string: a divider becomes "—", a destructive item gets
            // "!", and the no-show item shows the value it would set, so Mark reads =true and
            // Clear reads =false.
            QString text = item.action == BookingMenu::Action::divider ? QStringLiteral("—") : item.title;
            if (item.destructive)
                text += '!';
            if (item.action == BookingMenu::Action::noShow)
                text += item.noShowValue ? "=true" : "=false";
            got << text;
        }
        QCOMPARE(got, expected);
    }

    void firstName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::newRow("plain") << "Ana Lima" << "Ana";
        QTest::newRow("leading and repeated spaces") << "  Ana  Lima" << "Ana";
        QTest::newRow("only spaces") << "   " << "";
        QTest::newRow("empty") << "" << "";
        // Only the space character splits a name, so a tab stays inside the first name. Leading
        // and repeated spaces are skipped, and a name made only of spaces gives an empty result.
        QTest::newRow("a tab does not split") << "Ana\tLima Souza" << "Ana\tLima";
    }
    void firstName()
    {
        QFETCH(QString, name);
        QFETCH(QString, first);
        // The name the "Email …" item shows.
        QCOMPARE(Names::firstName(name), first);
    }

    void mailURL_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("encoded"); // empty: no link
        QTest::newRow("plain") << "ana@example.com" << "mailto:ana@example.com";
        // mailLink percent-encodes ?, = and &, so they stay part of the address and the URL gets
        // no query.
        QTest::newRow("headers and body stay inside the address")
            << "ana@example.com?cc=x@evil.test&body=hi" << "mailto:ana@example.com%3Fcc%3Dx@evil.test%26body%3Dhi";
        // The % itself becomes %25, so an already encoded line break stays literal text.
        QTest::newRow("an encoded line break stays text") << "a@b.c%0D%0ABcc:x@y" << "mailto:a@b.c%250D%250ABcc%3Ax@y";
        QTest::newRow("second recipient") << "a@b.c,x@y.z" << "mailto:a@b.c%2Cx@y.z";
        QTest::newRow("fragment") << "a@b.c#x" << "mailto:a@b.c%23x";
        // Non-ASCII characters are encoded as UTF-8 bytes; ë becomes %C3%AB.
        QTest::newRow("spaces and non-ASCII") << "zoë r@b.c" << "mailto:zo%C3%AB%20r@b.c";
        QTest::newRow("empty") << "" << "";
    }
    void mailURL()
    {
        QFETCH(QString, email);
        QFETCH(QString, encoded);
        // The menu's mail item opens exactly this link (DesktopServices::openMail).
        const QUrl url = DesktopServices::mailLink(email);
        // An empty expected encoding means mailLink must return an empty URL for that input.
        if (encoded.isEmpty()) {
            QVERIFY(url.isEmpty());
            return;
        }
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), "mailto");
        QVERIFY(!url.hasQuery());
        QVERIFY(!url.hasFragment());
        // Decoding the path must give back the input exactly, so nothing was dropped or altered.
        QCOMPARE(url.path(QUrl::FullyDecoded), email);
        QCOMPARE(QString::fromLatin1(url.toEncoded()), encoded);
    }

    void detailActions_data()
    {
        QTest::addColumn<Booking>("booking");
        QTest::addColumn<bool>("join");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<bool>("noShow");
        Booking future = make("f", BookingStatus::confirmed, 60, 90);
        Booking link = future;
        link.meet = "https://meet.example.com/x";
        Booking pending = future;
        pending.status = BookingStatus::pending;
        Booking over = link;
        over.end = kNow.addSecs(-1);
        Booking pendingOver = over;
        pendingOver.status = BookingStatus::pending;
        Booking cancelled = link;
        cancelled.status = BookingStatus::cancelled;
        Booking rejected = over;
        rejected.status = BookingStatus::rejected;
        Booking endsNow = link;
        endsNow.end = kNow;
        QTest::newRow("confirmed to come with link") << link << true << true << false;
        QTest::newRow("pending to come without link") << pending << false << true << false;
        // Once over, a booking gets neither Join nor changes, even with a link. Only a confirmed
        // booking that is over gets the no-show action.
        QTest::newRow("confirmed over") << over << false << false << true;
        QTest::newRow("pending over") << pendingOver << false << false << false;
        QTest::newRow("cancelled") << cancelled << false << false << false;
        QTest::newRow("declined") << rejected << false << false << false;
        // When the end equals kNow, neither changes nor no-show is offered. Changes need the end
        // after now, and no-show needs it before now, as the previous row's end one second earlier
        // shows.
        QTest::newRow("ends exactly now") << endsNow << false << false << false;
    }
    void detailActions()
    {
        QFETCH(Booking, booking);
        QFETCH(bool, join);
        QFETCH(bool, changes);
        QFETCH(bool, noShow);
        const auto a = BookingMenu::detailActions(booking, kNow);
        QCOMPARE(a.join, join);
        QCOMPARE(a.changes, changes);
        QCOMPARE(a.noShow, noShow);
        // showsCamera follows the detail's join flag, not the menu, which also offers Join for
        // bookings that are over.
        QCOMPARE(BookingMenu::showsCamera(booking, kNow), join);
    }

    void cancelTexts()
    {
        // The type title is lowercased inside the sentence. The "%1" in the name stays literal, so
        // the name is not passed through another arg().
        QCOMPARE(BookingMenu::cancelTitle("Intro Call", "Ana %1 Lima"), "Cancel intro call with Ana %1 Lima?");
        QCOMPARE(BookingMenu::cancelMessage("Ana"),
                 "The event is removed from your calendar and Ana gets a cancellation email from Google Calendar.");
        QCOMPARE(BookingMenu::cancelButton(), "Cancel Booking");
    }
};

// No widgets are created, so a main built on QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestBookingFilters)
#include "tst_bookingfilters.moc"
