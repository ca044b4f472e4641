/*
 * Unit tests of AppModel, each built through a ModelHarness that provides a scripted transport, a
 * token store, stored settings, a clock, fake notifications and wake events, plus a data folder. A
 * test scripts replies on h.transport, calls refresh, tick, start, pollChanges or handle, and then
 * checks the model's state, the requests logged, what reached the fake notifications, and what was
 * written to the cache and tracker files. Caches and trackers saved before h.make() stand for a
 * previous run, because the model reads them when it is created. Data-driven tables cover the
 * sections and how each error kind maps to a banner.
 */
#include "core/api/ISODate.h"
#include "support/ModelHarness.h"

#include "core/logic/DateText.h"

#include "core/BuildInfo.h"
#include "core/logic/ChangeTracker.h"
#include "core/logic/Insights.h"
#include "core/logic/SnapshotCache.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <ctime>

using ModelTest::run;

namespace {
// The whole file, or empty bytes when it can't be opened, so comparing cache bytes also notices a
// file that vanished.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Maps a table name to the exception handle() receives; "foreign" is an exception that isn't an
// APIError, and any name not listed, "cancelled" included, gives CancelledError.
std::exception_ptr errorOf(const QString &kind)
{
    if (kind == QLatin1String("notSignedIn"))
        return std::make_exception_ptr(APIError::notSignedIn());
    if (kind == QLatin1String("unauthorized"))
        return std::make_exception_ptr(APIError::unauthorized());
    if (kind == QLatin1String("offline"))
        return std::make_exception_ptr(APIError::offline());
    if (kind == QLatin1String("foreign"))
        return std::make_exception_ptr(std::runtime_error("socket"));
    if (kind == QLatin1String("server503"))
        return std::make_exception_ptr(APIError::server(503, QStringLiteral("Down")));
    if (kind == QLatin1String("server404"))
        return std::make_exception_ptr(APIError::server(404, QStringLiteral("Nope")));
    if (kind == QLatin1String("decoding"))
        return std::make_exception_ptr(APIError::decoding(QStringLiteral("bad")));
    if (kind == QLatin1String("rateLimited"))
        return std::make_exception_ptr(APIError::rateLimited());
    return std::make_exception_ptr(CancelledError());
}

// Number of GET requests the scripted transport logged for one path.
int gets(const ModelHarness &h, const char *path) { return h.transport->count("GET", QString::fromLatin1(path)); }
} // namespace

class TestAppModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::fix();
        // Test mode sends QStandardPaths to test locations, so data folders and files written here
        // stay out of the user's real ones.
        QStandardPaths::setTestModeEnabled(true);
    }

    // MARK: sections

    void sections_data()
    {
        // Rows follow allCases order: position is the index into it and the expected shortcut is
        // position + 1.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("today") << 0 << "today" << "Today" << "sun.max";
        QTest::newRow("bookings") << 1 << "bookings" << "Bookings" << "calendar";
        QTest::newRow("types") << 2 << "types" << "Event Types" << "square.stack.3d.up";
        QTest::newRow("availability") << 3 << "availability" << "Availability" << "clock";
        QTest::newRow("polls") << 4 << "polls" << "Polls" << "chart.bar.doc.horizontal";
        QTest::newRow("insights") << 5 << "insights" << "Insights" << "chart.xyaxis.line";
    }
    void sections()
    {
        QFETCH(int, position);
        QFETCH(QString, raw);
        QFETCH(QString, title);
        QFETCH(QString, symbol);
        QCOMPARE(AppSection::allCases().size(), 6);
        const AppSection section = AppSection::allCases().at(position);
        QCOMPARE(section.rawValue(), raw);
        QCOMPARE(section.id(), raw);
        QCOMPARE(section.title(), title);
        QCOMPARE(section.symbol(), symbol);
        QCOMPARE(section.shortcut(), position + 1);
        QCOMPARE(AppSection::fromRawValue(raw), std::optional<AppSection>(section));
        // Puts the title's first letter, upper-cased, in front of the rest of the raw value, e.g.
        // "Today" for today and "Eypes" for types; neither is accepted, so raw values match
        // exactly.
        QVERIFY(!AppSection::fromRawValue(title.left(1).toUpper() + raw.mid(1)));
    }

    // MARK: creation and stored settings

    void creationWithoutCache()
    {
        ModelHarness h;
        // An empty token store, so the model starts needing sign-in.
        h.tokens = std::make_shared<InMemoryTokenStore>();
        auto model = h.make();
        QVERIFY(model->needsSignIn());
        QVERIFY(!model->firstLoadDone());
        QVERIFY(!model->draftSettings());
        QVERIFY(!model->loading());
        QVERIFY(!model->banner());
        QCOMPARE(model->section(), AppSection::today);
        // With no tracker file the cursor is the distant past.
        QCOMPARE(model->tracker().cursor, ISO::distantPast());
        QVERIFY(model->menuBarShowsNext());
        QVERIFY(model->notifyBookings());
        QVERIFY(model->notifyReminders());
        QCOMPARE(model->reminderMinutes(), 5);
        QCOMPARE(model->serverURL(), QString::fromUtf8(BuildInfo::defaultServer));
        QVERIFY(!QFile::exists(h.dataFolder())); // creation writes nothing
    }

    void creationReadsCacheTrackerAndSyncToken()
    {
        ModelHarness h;
        h.tokens = std::make_shared<InMemoryTokenStore>();
        // A stored token, so no sign-in is needed.
        h.tokens->write(QStringLiteral("old"), QStringLiteral("sync-token"));
        Snapshot cached;
        cached.settings = ModelHarness::hostSettings();
        // Saved 60 s ago; a snapshot with a real save time counts as data, so the first load is
        // already done.
        cached.savedAt = h.now().addSecs(-60);
        QVERIFY(SnapshotCache(h.dataFolder()).save(cached));
        const ChangeTracker tracker(h.now().addSecs(-30));
        QVERIFY(tracker.save(h.trackerPath()));

        auto model = h.make();
        QVERIFY(!model->needsSignIn());
        QVERIFY(model->firstLoadDone());
        QCOMPARE(model->draftSettings(), cached.settings);
        QCOMPARE(model->tracker().cursor, tracker.cursor);
    }

    void cachedEmptySnapshotIsNoData()
    {
        ModelHarness h;
        Snapshot cached;
        cached.settings = ModelHarness::hostSettings();
        QVERIFY(SnapshotCache(h.dataFolder()).save(cached)); // savedAt stays the distant past
        auto model = h.make();
        // Settings alone don't count: a snapshot never saved at a real time leaves firstLoadDone
        // false.
        QVERIFY(!model->firstLoadDone());
    }

    void migrationOfOlderServerKey_data()
    {
        QTest::addColumn<QString>("legacy");
        QTest::addColumn<QString>("expected");
        // An https address under the older "publicBaseURL" key wins over the typed serverURL;
        // plain http and a missing key leave the typed one in place.
        QTest::newRow("https wins over the field") << "https://old.example" << "https://old.example";
        QTest::newRow("plain http ignored") << "http://old.example" << "https://typed.example";
        QTest::newRow("nothing stored") << QString() << "https://typed.example";
    }
    void migrationOfOlderServerKey()
    {
        QFETCH(QString, legacy);
        QFETCH(QString, expected);
        ModelHarness h;
        h.settings->setValue(QStringLiteral("serverURL"), QStringLiteral("https://typed.example"));
        if (!legacy.isNull())
            h.settings->setValue(QStringLiteral("publicBaseURL"), legacy);
        auto model = h.make();
        QCOMPARE(model->serverURL(), expected);
        // The older key is left as it was, not removed or rewritten.
        QCOMPARE(h.settings->value(QStringLiteral("publicBaseURL")).toString(), legacy);
    }

    void storedSettingsSignalAndPersist()
    {
        ModelHarness h;
        h.tokens->signOut(); // no token, so the new address asks for nothing more
        auto model = h.make();
        QSignalSpy minutes(model.get(), &AppModel::reminderMinutesChanged);
        QSignalSpy server(model.get(), &AppModel::serverURLChanged);
        QSignalSpy bookings(model.get(), &AppModel::notifyBookingsChanged);
        QSignalSpy any(model.get(), &AppModel::changed);
        model->setReminderMinutes(10);
        model->setServerURL(QStringLiteral("https://x.example"));
        model->setNotifyBookings(false);
        QCOMPARE(minutes.size(), 1);
        QCOMPARE(server.size(), 1);
        QCOMPARE(bookings.size(), 1);
        // Three setters fire changed three times, one alongside each specific signal.
        QCOMPARE(any.size(), 3);
        QCOMPARE(h.settings->value(QStringLiteral("reminderMinutes")).toInt(), 10);
        QCOMPARE(h.settings->value(QStringLiteral("notifyBookings")).toBool(), false);
        // A second model reading the same stored settings gets the new values, so the setters
        // persisted them.
        auto second = h.make();
        QCOMPARE(second->reminderMinutes(), 10);
        QCOMPARE(second->serverURL(), QStringLiteral("https://x.example"));
    }

    // MARK: derived values

    void linksAndTypes()
    {
        ModelHarness h;
        Snapshot s;
        s.settings = ModelHarness::hostSettings(QStringLiteral("settings-handle"));
        // A second type with the slug "intro", titled "Second", to show which of two types with
        // one slug wins.
        s.settings->eventTypes.append(ModelHarness::eventType(QStringLiteral("intro"), QStringLiteral("Second")));
        Account account;
        account.id = 1;
        account.email = QStringLiteral("a@b.c");
        s.account = account;
        s.savedAt = h.now();
        QVERIFY(SnapshotCache(h.dataFolder()).save(s));
        auto model = h.make();
        model->setServerURL(QStringLiteral("https://cal.example"));
        QCOMPARE(model->api().base(), QUrl(QStringLiteral("https://cal.example")));
        const EventType intro = *model->type(QStringLiteral("intro"));

        QCOMPARE(intro.title, QStringLiteral("Intro Call")); // the first of two with one slug
        QCOMPARE(model->typeTitle(QStringLiteral("nope")), QStringLiteral("Meeting"));
        QCOMPARE(model->color(QStringLiteral("nope")), QStringLiteral("#8E8E93"));
        QCOMPARE(model->color(QStringLiteral("intro")), QStringLiteral("#FF9500"));
        // Three types in all but two active, so activeTypes filters where eventTypes does not.
        QCOMPARE(model->activeTypes().size(), 2);
        QCOMPARE(model->eventTypes().size(), 3);
        // No account handle: the settings' handle for a type link, nothing for the page.
        QCOMPARE(model->link(intro), QStringLiteral("https://cal.example/settings-handle/intro"));
        QCOMPARE(model->pageLink(), QStringLiteral("https://cal.example/"));

        ModelHarness bare;
        auto empty = bare.make();
        empty->setServerURL(QStringLiteral("https://cal.example"));
        // With no settings the handle is empty, which leaves the double slash in the link.
        QCOMPARE(empty->link(intro), QStringLiteral("https://cal.example//intro"));
        QVERIFY(!empty->googleConnected());
    }

    void googleConnectedPrefersCalendarStatus()
    {
        ModelHarness h;
        Snapshot s;
        Account account;
        account.id = 1;
        account.email = QStringLiteral("a@b.c");
        // The account alone says connected, and a model built from it agrees.
        account.google = Account::Google{true, std::nullopt, std::nullopt};
        s.account = account;
        s.savedAt = h.now();
        QVERIFY(SnapshotCache(h.dataFolder()).save(s));
        QVERIFY(h.make()->googleConnected());
        // A default calendar status saved beside the same account turns the answer to false: when
        // a status is present it wins over the account field.
        s.google = GoogleStatus{};
        QVERIFY(SnapshotCache(h.dataFolder()).save(s));
        QVERIFY(!h.make()->googleConnected());
    }

    // MARK: refresh

    void refreshWithoutToken()
    {
        ModelHarness h;
        h.tokens = std::make_shared<InMemoryTokenStore>();
        auto model = h.make();
        QSignalSpy loading(model.get(), &AppModel::loadingChanged);
        run(model->refresh(false));
        QVERIFY(model->needsSignIn());
        QVERIFY(!model->loading());
        QVERIFY(!model->firstLoadDone());
        // No loading flip and no request at all when there is no token.
        QCOMPARE(loading.size(), 0);
        QCOMPARE(h.transport->log().size(), 0);
    }

    void refreshSucceeds()
    {
        ModelHarness h;
        auto model = h.make();
        // An old error banner, which a successful refresh must clear.
        model->setBanner(AppModel::Banner{QStringLiteral("old"), AppModel::Banner::Kind::error, true});
        const Booking soon = h.booking(QStringLiteral("s1"), QStringLiteral("intro"), 30);
        // One booking 30 minutes ahead as upcoming and one 600 minutes back as history.
        h.scriptRefresh({soon}, {h.booking(QStringLiteral("h1"), QStringLiteral("intro"), -600)});
        h.scriptEmptyChanges();

        run(model->refresh(false));

        QVERIFY(!model->loading());
        QVERIFY(model->firstLoadDone());
        QCOMPARE(model->snapshot().account->handle, std::optional<QString>(QStringLiteral("ann")));
        QCOMPARE(model->snapshot().upcoming.size(), 1);
        QCOMPARE(model->snapshot().history.size(), 1);
        QVERIFY(model->snapshot().google->connected);
        // savedAt comes from the harness clock, not the real one.
        QCOMPARE(model->snapshot().savedAt, h.now());
        QCOMPARE(model->lastRefresh(), std::optional<QDateTime>(h.now()));
        QCOMPARE(model->draftSettings(), model->snapshot().settings);
        QVERIFY(!model->banner());
        QVERIFY(!model->needsSignIn());
        QVERIFY(SnapshotCache(h.dataFolder()).load().has_value());
        // History from 180 days back; the fresh tracker primed over the last 7 days.
        QCOMPARE(h.transport->requests("GET", QStringLiteral("sync/history")).first().query.queryItemValue(QStringLiteral("from")),
                 ISO::string(h.now().addDays(-180)));
        QCOMPARE(h.transport->requests("GET", QStringLiteral("sync/changes")).first().query.queryItemValue(QStringLiteral("since")),
                 ISO::string(h.now().addDays(-7)));
        // The first refresh's change poll primed the tracker, moving its cursor off the distant
        // past.
        QCOMPARE(model->tracker().cursor.isValid(), true);
        QVERIFY(model->tracker().cursor != ISO::distantPast());
        // Reminders got the upcoming bookings and the first title per slug.
        QCOMPARE(h.notifications->schedules.size(), 1);
        QCOMPARE(h.notifications->schedules.first().bookings.size(), 1);
        QCOMPARE(h.notifications->schedules.first().minutesBefore, 5);
        QCOMPARE(h.notifications->schedules.first().titles.value(QStringLiteral("intro")), QStringLiteral("Intro Call"));
    }

    void historyCountsCalendarDaysAcrossDaylightSaving()
    {
        // 180 local days before 4 March crosses the autumn change: same wall-clock time, one hour apart in UTC.
        const QByteArray oldTz = qgetenv("TZ");
        // tzset() makes the C library pick up the new TZ for this process.
        qputenv("TZ", "America/New_York");
        tzset();
        ModelHarness h;
        auto model = h.make();
        h.scriptRefresh();
        h.scriptEmptyChanges();
        run(model->refresh(true));
        const QString from = h.transport->requests("GET", QStringLiteral("sync/history"))
                                 .first()
                                 .query.queryItemValue(QStringLiteral("from"));
        // TZ is restored before the comparison, because a failing QCOMPARE returns at once and
        // would leave the zone changed for later tests.
        qputenv("TZ", oldTz);
        tzset();
        // New York is UTC-5 in March and UTC-4 in September, so the same 09:00 local hour sits an
        // hour earlier in UTC; counting 180 × 24 hours would keep the UTC hour and land an hour
        // later than this.
        QCOMPARE(from, ISO::string(QDateTime(QDate(2024, 9, 5), QTime(9, 0), Qt::UTC)));
    }

    void refreshKeepsConfirmationAndSurvivesMissingCalendarStatus()
    {
        ModelHarness h;
        auto model = h.make();
        model->toast(QStringLiteral("Done"));
        h.scriptRefresh({}, {}, ModelHarness::hostSettings(), false); // sync/google falls back to a failure
        h.scriptEmptyChanges();
        run(model->refresh(false));
        QVERIFY(model->lastRefresh());
        QVERIFY(!model->snapshot().google);
        // A confirmation shown before the refresh survives a successful refresh, unlike the error
        // banner in refreshSucceeds.
        QCOMPARE(model->banner()->message, QStringLiteral("Done"));
        QVERIFY(!model->offline());
    }

    void allSixRequestsInFlightAtOnce()
    {
        ModelHarness h;
        auto model = h.make();
        const QStringList paths{"sync/me", "sync/settings", "sync/bookings", "sync/history", "sync/polls", "sync/google"};
        // All six reads are held with a 500 ready, so none can answer before the count below.
        for (const QString &path : paths)
            h.transport->hold("GET", path, ScriptedTransport::Reply::json(500));
        auto task = model->refresh(true);
        // Six in flight at once shows the reads are started together, not one after another.
        QTRY_COMPARE(h.transport->inFlight(), 6);
        QVERIFY(model->loading());

        // A second refresh meanwhile returns at once and changes nothing.
        QSignalSpy firstLoad(model.get(), &AppModel::firstLoadDoneChanged);
        // A refresh while one is under way is ready at once and adds no request and no
        // firstLoadDone signal.
        auto second = model->refresh(false);
        QVERIFY(second.isReady());
        QCOMPARE(h.transport->log().size(), 6);
        QCOMPARE(firstLoad.size(), 0);

        // Any request made after the release also gets a 500 instead of an unscripted reply.
        h.transport->setFallback(ScriptedTransport::Reply::json(500));
        h.transport->releaseAll();
        run(std::move(task));
        QVERIFY(!model->loading());
        // The first load counts as done even though every read failed, and loading ends.
        QVERIFY(model->firstLoadDone());
    }

    void failureFollowsFixedOrderNotArrival()
    {
        ModelHarness h;
        // The edit stays unsent however long a busy machine takes: its save would fail offline.
        h.timings.saveDelay = std::chrono::hours(1);
        Snapshot cached;
        cached.settings = ModelHarness::hostSettings();
        cached.savedAt = h.now().addSecs(-3600);
        QVERIFY(SnapshotCache(h.dataFolder()).save(cached));
        const QByteArray cacheBytes = readAll(h.cachePath());
        auto model = h.make();
        // A pending edit, which must survive the failed refresh unchanged.
        model->editSettings([](HostSettings &s) { s.maxMeetingsPerDay = 9; });
        const std::optional<HostSettings> draft = model->draftSettings();

        h.transport->respond("GET", QStringLiteral("sync/me"), 200, ModelHarness::accountJson());
        const int settingsHeld = h.transport->hold(
            "GET", QStringLiteral("sync/settings"),
            ScriptedTransport::Reply::json(404, R"({"error":"settings gone"})"));
        h.transport->respond("GET", QStringLiteral("sync/bookings"), 200, R"({"bookings":[]})");
        h.transport->respond("GET", QStringLiteral("sync/history"), 200, R"({"bookings":[]})");
        // sync/polls is not scripted: it fails as a transport failure, long before settings answers.
        auto task = model->refresh(false);
        // Polls has failed at least twice before settings answers, so if the model took the first
        // failure to arrive it would report polls.
        QTRY_VERIFY(h.transport->count("GET", QStringLiteral("sync/polls")) >= 2);
        h.transport->release(settingsHeld);
        run(std::move(task));

        // The banner is settings' 404 (error, no retry, not offline), not polls' transport
        // failure, which the table below maps to offline; nothing from the failed refresh is kept:
        // savedAt, draft, cache bytes, lastRefresh and reminders are untouched.
        QCOMPARE(model->banner()->kind, AppModel::Banner::Kind::error);
        QVERIFY(!model->offline());
        QVERIFY(!model->banner()->retry);
        QCOMPARE(model->snapshot().savedAt, cached.savedAt);
        QCOMPARE(model->draftSettings(), draft);
        QCOMPARE(readAll(h.cachePath()), cacheBytes);
        QVERIFY(!model->lastRefresh());
        QVERIFY(!model->loading());
        QVERIFY(model->firstLoadDone());
        QCOMPARE(h.notifications->schedules.size(), 0);
    }

    void pendingSaveKeepsDraftThroughRefresh()
    {
        ModelHarness h;
        h.scriptRefresh();
        h.scriptEmptyChanges();
        auto model = h.make();
        run(model->refresh(false));
        // The scripted settings have 14 days; the edit makes the draft 99.
        model->editSettings([](HostSettings &s) { s.horizonDays = 99; });
        h.scriptRefresh();
        run(model->refresh(false));
        // The second refresh updates the snapshot to 14, but the draft with its save still pending
        // keeps 99.
        QCOMPARE(model->draftSettings()->horizonDays, 99);
        QCOMPARE(model->snapshot().settings->horizonDays, 14);
    }

    // MARK: tick and start

    void tickRefreshesOnlyWhenOlderThanFiveMinutes()
    {
        ModelHarness h;
        h.scriptRefresh();
        h.scriptEmptyChanges();
        auto model = h.make();
        run(model->refresh(false));
        QCOMPARE(gets(h, "sync/me"), 1);
        QSignalSpy changed(model.get(), &AppModel::changed);

        // Every change poll from here on answers with nothing new.
        h.transport->respondAlways("GET", QStringLiteral("sync/changes"), 200, h.changesJson({}));
        // 299 s is under five minutes: the tick only polls changes, and sync/me stays at 1.
        h.clock->advance(299);
        run(model->tick());
        // 2 because the first refresh's priming poll was the first.
        QCOMPARE(gets(h, "sync/changes"), 2);
        QCOMPARE(gets(h, "sync/me"), 1);
        QVERIFY(changed.size() >= 1);

        // 301 s since the last refresh is over five minutes, so this tick polls and also
        // refreshes.
        h.clock->advance(2); // 301 seconds
        h.scriptRefresh();
        run(model->tick());
        QCOMPARE(gets(h, "sync/changes"), 3);
        QCOMPARE(gets(h, "sync/me"), 2);
    }

    void tickFallsOnTheClocksWholeMinutes_data()
    {
        QTest::addColumn<int>("intoMinute");
        QTest::addColumn<int>("firstTick");
        // Ticks fall on whole minutes: 20 s in leaves 40 s; 30.5 s in leaves 29.5 s, under half a
        // minute, so that minute is skipped and the first tick waits 29.5 + 60 = 89.5 s; exactly
        // half left is still taken.
        QTest::newRow("on the minute") << 0 << 60'000;
        QTest::newRow("20 s in") << 20'000 << 40'000;
        QTest::newRow("half a minute left") << 30'000 << 30'000;
        QTest::newRow("less than half left: the next one") << 30'500 << 89'500;
    }
    void tickFallsOnTheClocksWholeMinutes()
    {
        QFETCH(int, intoMinute);
        QFETCH(int, firstTick);
        ModelHarness h;
        h.timings.tick = std::chrono::minutes(1);
        h.clock->set(h.now().addMSecs(intoMinute));
        h.scriptRefresh();
        auto model = h.make();
        QVERIFY(!model->ticking());
        model->start();
        QVERIFY(model->ticking());
        QList<int> due;
        // The tick timer is told apart from the model's other timers by being a PreciseTimer.
        for (QTimer *timer : model->findChildren<QTimer *>()) {
            if (timer->isActive() && timer->timerType() == Qt::PreciseTimer)
                due.append(timer->remainingTime());
        }
        QCOMPARE(due.size(), 1);
        // Up to 1 s below the expected value is allowed, for the time spent between start() and
        // reading remainingTime.
        QVERIFY2(due.first() <= firstTick && due.first() > firstTick - 1000, qPrintable(QString::number(due.first())));
    }

    void aPollThatOnlyMovesTheCursorLeavesTheTrackerFileUntilTheEnd()
    {
        ModelHarness h;
        QDir().mkpath(h.dataFolder());
        // A tracker 60 s old on disk, so the model starts primed.
        QVERIFY(ChangeTracker(h.now().addSecs(-60)).save(h.trackerPath()));
        const auto onDisk = [&] { return ChangeTracker::load(h.trackerPath()); };
        auto model = h.make();

        // Nothing new: nothing is announced to the views either.
        QSignalSpy changed(model.get(), &AppModel::changed);
        QSignalSpy snapshotChanged(model.get(), &AppModel::snapshotChanged);
        // Nothing new but a newer cursor: the cursor moves in memory, the file keeps the old one,
        // and no view is told.
        h.transport->respond("GET", QStringLiteral("sync/changes"), 200, h.changesJson({}, h.now()));
        run(model->pollChanges(false));
        QCOMPARE(onDisk().cursor, h.now().addSecs(-60));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(snapshotChanged.size(), 0);

        // Anything learnt is written at once, with the cursor.
        h.clock->advance(60);
        const Booking fresh = h.booking(QStringLiteral("new"), QStringLiteral("intro"), 90);
        h.transport->respond("GET", QStringLiteral("sync/changes"), 200, h.changesJson({fresh}, h.now()));
        h.scriptRefresh();
        // A new booking is written to the file at once, together with the moved cursor.
        run(model->pollChanges(false));
        QVERIFY(onDisk().seenActive.contains(QStringLiteral("new")));
        const QDateTime written = onDisk().cursor;
        QVERIFY(written > h.now().addSecs(-60));

        h.clock->advance(60);
        h.transport->respond("GET", QStringLiteral("sync/changes"), 200, h.changesJson({}, h.now()));
        // A later empty poll moves the cursor again but leaves the file as written.
        run(model->pollChanges(false));
        QCOMPARE(onDisk().cursor, written);
        // The moved cursor is not lost at the end.
        model.reset();
        QVERIFY(onDisk().cursor > written);
        QVERIFY(onDisk().seenActive.contains(QStringLiteral("new")));
    }

    void startThreeTimesGivesOneTimerAndOneWakeRegistration()
    {
        ModelHarness h;
        h.timings.tick = std::chrono::milliseconds(40);
        h.transport->respondAlways("GET", QStringLiteral("sync/changes"), 200, h.changesJson({}));
        auto model = h.make();
        // Three starts, each with a refresh scripted, must still leave one tick timer and one wake
        // listener.
        for (int i = 0; i < 3; ++i) {
            h.scriptRefresh();
            model->start();
        }
        QTRY_VERIFY(!model->loading());
        const int refreshes = gets(h, "sync/me");
        int tickTimers = 0;
        for (QTimer *timer : model->findChildren<QTimer *>())
            tickTimers += timer->isActive() && timer->interval() == 40 ? 1 : 0;
        QCOMPARE(tickTimers, 1);
        QCOMPARE(h.wake->listeners(), 1);
        QTRY_VERIFY(gets(h, "sync/changes") >= 3); // the timer ticks

        h.scriptRefresh();
        // One wake gives exactly one refresh; the 50 ms wait shows no second one follows.
        h.wake->wake();
        QTRY_COMPARE(gets(h, "sync/me"), refreshes + 1);
        QTest::qWait(50);
        QCOMPARE(gets(h, "sync/me"), refreshes + 1);
        // Any request the still-ticking model makes after the checks gets a 404 instead of an
        // unscripted reply.
        h.transport->setFallback(ScriptedTransport::Reply::json(404));
    }

    // MARK: change polling

    void freshTrackerPrimesWhoeverPolls()
    {
        ModelHarness h;
        auto model = h.make();
        const Booking existing = h.booking(QStringLiteral("old"), QStringLiteral("intro"), 90);
        // No tracker file, so the tracker is fresh: this poll only learns the booking.
        h.transport->respond("GET", QStringLiteral("sync/changes"), 200, h.changesJson({existing}, h.now()));
        run(model->pollChanges(false));
        QCOMPARE(h.notifications->announcements.size(), 0);
        QCOMPARE(gets(h, "sync/me"), 0); // no events, no refresh
        QCOMPARE(model->tracker().cursor.isValid(), true);
        QVERIFY(model->tracker().cursor > ISO::distantPast());
    }

    void primedTrackerAnnouncesThenRefreshes_data()
    {
        QTest::addColumn<bool>("notify");
        QTest::newRow("announcing") << true;
        QTest::newRow("announcements off") << false;
    }
    void primedTrackerAnnouncesThenRefreshes()
    {
        QFETCH(bool, notify);
        ModelHarness h;
        QDir().mkpath(h.dataFolder());
        QVERIFY(ChangeTracker(h.now().addSecs(-60)).save(h.trackerPath()));
        auto model = h.make();
        model->setNotifyBookings(notify);
        // The unknown slug "nope" makes the announcement fall back to the title "Meeting".
        const Booking fresh = h.booking(QStringLiteral("new"), QStringLiteral("nope"), 90);
        h.transport->respond("GET", QStringLiteral("sync/changes"), 200, h.changesJson({fresh}, h.now()));
        h.scriptRefresh();
        run(model->pollChanges(false));
        QCOMPARE(h.notifications->announcements.size(), notify ? 1 : 0);
        if (notify) {
            QCOMPARE(h.notifications->announcements.first().event.booking.id, QStringLiteral("new"));
            QCOMPARE(h.notifications->announcements.first().typeTitle, QStringLiteral("Meeting"));
        }
        // Events lead to one refresh whether or not they are announced, and the booking is written
        // to the tracker file either way.
        QCOMPARE(gets(h, "sync/me"), 1);
        QVERIFY(ChangeTracker::load(h.trackerPath()).seenActive.contains(QStringLiteral("new")));
    }

    // The first poll after a sign-in learns only the last days' changes: a
    // booking that ended before them, changed now (the host marks it a
    // no-show, say), is no news, while a booking just made still is.
    void anEndedBookingChangedLaterIsNoNews()
    {
        ModelHarness h;
        QDir().mkpath(h.dataFolder());
        QVERIFY(ChangeTracker(h.now().addSecs(-60)).save(h.trackerPath()));
        auto model = h.make();
        // Ended a month ago (offset in minutes), marked a no-show and updated 10 s ago, inside the
        // poll's window.
        Booking lastMonth = h.booking(QStringLiteral("old"), QStringLiteral("intro"), -30 * 24 * 60);
        lastMonth.noShow = true;
        lastMonth.setUpdated(h.now().addSecs(-10));
        Booking cancelledLastMonth =
            h.booking(QStringLiteral("gone"), QStringLiteral("intro"), -29 * 24 * 60, 30, BookingStatus::cancelled);
        cancelledLastMonth.setUpdated(h.now().addSecs(-8));
        const Booking fresh = h.booking(QStringLiteral("new"), QStringLiteral("intro"), 90);
        h.transport->respond("GET", QStringLiteral("sync/changes"), 200,
                             h.changesJson({lastMonth, cancelledLastMonth, fresh}, h.now()));
        h.scriptRefresh();
        run(model->pollChanges(false));
        // Only the booking just made is announced.
        QCOMPARE(h.notifications->announcements.size(), 1);
        QCOMPARE(h.notifications->announcements.first().event.booking.id, QStringLiteral("new"));
        // Learnt all the same: a later change of it is no news either.
        const ChangeTracker saved = ChangeTracker::load(h.trackerPath());
        QVERIFY(saved.seenActive.contains(QStringLiteral("old")));
        QVERIFY(saved.seenCancelled.contains(QStringLiteral("gone")));
    }

    // The refresh under way may have asked before the guest booked: the poll's
    // own refresh returns at once, and another follows as soon as it ends.
    void pollWithEventsDuringRefreshShowsTheBookingWhenItEnds()
    {
        ModelHarness h;
        QDir().mkpath(h.dataFolder());
        QVERIFY(ChangeTracker(h.now().addSecs(-60)).save(h.trackerPath()));
        auto model = h.make();
        // Holding sync/me keeps the first refresh in flight while the poll runs.
        const int held = h.transport->hold("GET", QStringLiteral("sync/me"),
                                           ScriptedTransport::Reply::json(200, ModelHarness::accountJson()));
        h.scriptRefresh();
        auto refresh = model->refresh(true);
        QVERIFY(model->loading());

        const Booking fresh = h.booking(QStringLiteral("new"), QStringLiteral("intro"), 90);
        h.transport->respond("GET", QStringLiteral("sync/changes"), 200, h.changesJson({fresh}, h.now()));
        run(model->pollChanges(false));
        QCOMPARE(h.notifications->announcements.size(), 1);
        QCOMPARE(gets(h, "sync/me"), 1); // its own refresh returned at once
        QVERIFY(model->loading());

        // The follow-up refresh that starts when the held one ends sees the new booking: a second
        // sync/me, the booking among upcoming, and in the last reminder schedule.
        h.scriptRefresh({fresh});
        h.transport->release(held);
        run(std::move(refresh));
        QTRY_COMPARE(gets(h, "sync/me"), 2);
        QTRY_VERIFY(!model->loading());
        QCOMPARE(model->upcoming().size(), 1);
        QCOMPARE(model->upcoming().first().id, QStringLiteral("new"));
        QCOMPARE(h.notifications->schedules.last().bookings.size(), 1);
        QCOMPARE(h.notifications->schedules.last().bookings.first().id, QStringLiteral("new"));
    }

    void pollFailureIsSilentExceptSignIn()
    {
        ModelHarness h;
        auto model = h.make();
        // An offline banner already shown, which a failing poll must leave alone.
        model->setBanner(AppModel::Banner{QStringLiteral("shown"), AppModel::Banner::Kind::offline, true});
        h.transport->respond("GET", QStringLiteral("sync/changes"), 500);
        h.transport->respond("GET", QStringLiteral("sync/changes"), 500);
        run(model->pollChanges(false));
        QCOMPARE(model->banner()->message, QStringLiteral("shown"));
        // A failed poll writes no tracker file.
        QVERIFY(!QFile::exists(h.trackerPath()));

        // A 401 is the one poll failure that shows: sign-in is needed and the banner carries the
        // unauthorized text.
        h.transport->respond("GET", QStringLiteral("sync/changes"), 401);
        run(model->pollChanges(false));
        QVERIFY(model->needsSignIn());
        QCOMPARE(model->banner()->kind, AppModel::Banner::Kind::error);
        QCOMPARE(model->banner()->message, APIError::unauthorized().errorDescription());
    }

    // MARK: failure handling

    void bannerTable_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("bannerShown");
        // "" means no banner, "same" means the banner shown before is kept unchanged.
        QTest::addColumn<QString>("kind"); // "", "same", "error", "offline"
        QTest::addColumn<bool>("retry");
        QTest::addColumn<bool>("signIn");
        QTest::addColumn<bool>("offline");

        for (bool silent : {false, true}) {
            for (bool shown : {false, true}) {
                const QByteArray tag = QByteArray(silent ? " silent" : " loud") + (shown ? " over banner" : "");
                // Sign-in errors and offline failures replace the banner even when silent; a
                // non-APIError counts as offline with retry.
                QTest::newRow("notSignedIn" + tag) << "notSignedIn" << silent << shown << "error" << false << true << false;
                QTest::newRow("unauthorized" + tag) << "unauthorized" << silent << shown << "error" << false << true << false;
                QTest::newRow("offline" + tag) << "offline" << silent << shown << "offline" << true << false << true;
                QTest::newRow("foreign" + tag) << "foreign" << silent << shown << "offline" << true << false << true;
                // Server, decoding and rate-limit errors keep a shown banner when silent;
                // otherwise they show an error, with retry only for 503 and rate limiting.
                const QString kept = silent && shown ? QStringLiteral("same") : QStringLiteral("error");
                QTest::newRow("server503" + tag) << "server503" << silent << shown << kept << true << false << false;
                QTest::newRow("server404" + tag) << "server404" << silent << shown << kept << false << false << false;
                QTest::newRow("decoding" + tag) << "decoding" << silent << shown << kept << false << false << false;
                QTest::newRow("rateLimited" + tag) << "rateLimited" << silent << shown << kept << true << false << false;
                // Cancellation never shows a banner and leaves one already shown as it was.
                QTest::newRow("cancelled" + tag) << "cancelled" << silent << shown << (shown ? "same" : "") << false << false << false;
            }
        }
    }
    void bannerTable()
    {
        QFETCH(QString, error);
        QFETCH(bool, silent);
        QFETCH(bool, bannerShown);
        QFETCH(QString, kind);
        QFETCH(bool, retry);
        QFETCH(bool, signIn);
        QFETCH(bool, offline);
        ModelHarness h;
        auto model = h.make();
        // Offline with retry, so a kept banner can be told from any replacement.
        const AppModel::Banner before{QStringLiteral("before"), AppModel::Banner::Kind::offline, true};
        if (bannerShown)
            model->setBanner(before);

        model->handle(errorOf(error), silent);

        QCOMPARE(model->needsSignIn(), signIn);
        QCOMPARE(model->offline(), offline);
        if (kind.isEmpty()) {
            QVERIFY(!model->banner());
        } else if (kind == QLatin1String("same")) {
            QCOMPARE(*model->banner(), before);
        } else {
            QCOMPARE(model->banner()->kind, kind == QLatin1String("offline") ? AppModel::Banner::Kind::offline
                                                                             : AppModel::Banner::Kind::error);
            QCOMPARE(model->banner()->retry, retry);
        }
    }

    void offlineText()
    {
        ModelHarness h;
        auto model = h.make();
        // No cached data, so the message names no time.
        model->handle(std::make_exception_ptr(APIError::offline()), true);
        QCOMPARE(model->banner()->message, QStringLiteral("You're offline. Showing saved data."));

        Snapshot cached;
        cached.savedAt = QDateTime(QDate(2025, 3, 4), QTime(9, 41, 30), Qt::UTC);
        QVERIFY(SnapshotCache(h.dataFolder()).save(cached));
        auto withData = h.make();
        withData->handle(std::make_exception_ptr(APIError::offline()), false);
        QString message = withData->banner()->message;
        // Some locales put U+202F, a narrow no-break space, before AM; turning it into a plain
        // space lets one expected string hold either way.
        message.replace(QChar(0x202F), QLatin1Char(' '));
        QCOMPARE(message, QStringLiteral("You're offline. Showing saved data from 9:41 AM."));

        // The same time text as everywhere else: no seconds, whatever the locale.
        const QLocale before;
        QLocale::setDefault(QLocale::c());
        withData->handle(std::make_exception_ptr(APIError::offline()), false);
        const QString plain = withData->banner()->message;
        const QString expected = QStringLiteral("You're offline. Showing saved data from ") + DateText::shortTime(cached.savedAt, QLocale::c()) + QLatin1Char('.');
        QLocale::setDefault(before);
        QCOMPARE(plain, expected);
        // The saved time has 30 seconds, and they must not appear in the message.
        QVERIFY(!plain.contains(QLatin1String(":30")));
    }
};

QTEST_MAIN(TestAppModel)
#include "tst_appmodel.moc"
