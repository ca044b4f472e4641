/*
 * Assembles an AppModel from test doubles and keeps them reachable, so a test can script answers,
 * move the clock and inspect what was recorded. Each service is held in a shared pointer, and
 * services() hands the same pointers to every model, so the harness and its models share one
 * transport, token store and clock. Helpers build bookings, event types and JSON bodies relative
 * to the fixed clock. Others queue the six refresh answers and the priming change poll. ModelTest
 * drives the model's coroutines to completion.
 */
#pragma once

#include "app/AppModel.h"
#include "core/api/ISODate.h"
#include "core/logic/SnapshotCache.h"
#include "support/FakeWakeSource.h"
#include "support/FixedTransportFactory.h"
#include "support/InMemoryTokenStore.h"
#include "support/RecordingDesktopServices.h"
#include "support/RecordingNotificationCenter.h"
#include "support/ScriptedTransport.h"
#include "support/TestClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTest>
#include <QTemporaryDir>
#include <QTimeZone>

#include <memory>

// An AppModel on test doubles: scripted transport, in-memory token, recording
// notifications and desktop, fake wake source, fixed clock, temporary folder
// and INI settings, and short timings.
struct ModelHarness {
    // Holds both the settings file and the data folder, and is removed together with the harness.
    QTemporaryDir dir;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    // Seeded with "tok" under the "api-token" item, so a read of that item finds a token from the
    // start.
    std::shared_ptr<InMemoryTokenStore> tokens = std::make_shared<InMemoryTokenStore>(QStringLiteral("tok"));
    std::shared_ptr<RecordingNotificationCenter> notifications = std::make_shared<RecordingNotificationCenter>();
    std::shared_ptr<RecordingDesktopServices> desktop = std::make_shared<RecordingDesktopServices>();
    std::shared_ptr<FakeWakeSource> wake = std::make_shared<FakeWakeSource>();
    std::shared_ptr<TestClock> clock =
        std::make_shared<TestClock>(QDateTime(QDate(2025, 3, 4), QTime(10, 0), Qt::UTC));
    std::shared_ptr<QSettings> settings;
    Timings timings;

    ModelHarness()
    {
        // An INI file inside dir, so a run never reads or writes the desktop's own settings.
        settings = std::make_shared<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        timings.tick = std::chrono::hours(1); // tests tick by hand unless they shorten it
        // A short save delay and toast time keep waits brief, and a one-millisecond retry pause
        // makes retries nearly immediate.
        timings.saveDelay = std::chrono::milliseconds(150);
        timings.toastDuration = std::chrono::milliseconds(400);
        timings.retryPause = std::chrono::milliseconds(1);
    }

    QString dataFolder() const { return dir.filePath(QStringLiteral("Brindaro")); }
    // Both files sit in dataFolder, where SnapshotCache saves too, so a test can read or spoil
    // them with CacheFile.
    QString cachePath() const { return dataFolder() + QStringLiteral("/cache-v2.json"); }
    QString trackerPath() const { return dataFolder() + QStringLiteral("/changes-v2.json"); }

    // Builds a fresh Services on each call, with a new FixedTransportFactory over the one shared
    // transport.
    AppModel::Services services() const
    {
        AppModel::Services s;
        s.tokens = tokens;
        s.notifications = notifications;
        s.desktop = desktop;
        s.wake = wake;
        s.transports = std::make_shared<FixedTransportFactory>(transport);
        s.clock = clock;
        s.settings = settings;
        s.timings = timings;
        s.dataFolder = dataFolder();
        return s;
    }

    // May be called more than once; each model then shares the doubles, the data folder and the
    // settings file.
    std::unique_ptr<AppModel> make() const { return std::make_unique<AppModel>(services()); }

    QDateTime now() const { return clock->now(); }

    // A booking starting `startMinutes` from now.
    Booking booking(const QString &id, const QString &type, qint64 startMinutes, qint64 minutes = 30,
                    BookingStatus status = BookingStatus::confirmed, const QString &name = QStringLiteral("Ann Lee"),
                    std::optional<QString> meet = std::nullopt) const
    {
        Booking b;
        b.id = id;
        b.type = type;
        // Example: startMinutes -90 with minutes 30 gives a booking from 08:30 to 09:00 by the
        // test clock, already over.
        b.start = now().addSecs(startMinutes * 60);
        b.end = b.start.addSecs(minutes * 60);
        b.name = name;
        b.email = QStringLiteral("ann@example.com");
        b.tz = QStringLiteral("Europe/Berlin");
        b.status = status;
        b.meet = std::move(meet);
        return b;
    }

    static EventType eventType(const QString &slug, const QString &title, bool active = true,
                               const QString &color = QStringLiteral("#FF9500"))
    {
        EventType t;
        // The id is the slug with "-id" appended, for example "intro-id".
        t.id = slug + QStringLiteral("-id");
        t.slug = slug;
        t.title = title;
        t.isActive = active;
        t.colorHex = color;
        return t;
    }

    static HostSettings hostSettings(const QString &handle = QStringLiteral("ann"))
    {
        HostSettings s;
        s.owner = QStringLiteral("Ann Lee");
        s.handle = handle;
        s.timezone = QStringLiteral("UTC");
        // Gives one active type and one inactive one.
        s.eventTypes = {eventType(QStringLiteral("intro"), QStringLiteral("Intro Call")),
                        eventType(QStringLiteral("deep"), QStringLiteral("Deep Dive"), false)};
        return s;
    }

    static QByteArray json(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

    static QByteArray list(const QString &key, const QList<Booking> &bookings)
    {
        QJsonArray array;
        for (const Booking &b : bookings)
            array.append(b.toJson());
        return json(QJsonObject{{key, array}});
    }

    // An empty handle leaves the key out entirely rather than sending an empty string.
    static QByteArray accountJson(const QString &handle = QStringLiteral("ann"))
    {
        QJsonObject o{{QStringLiteral("id"), 1}, {QStringLiteral("email"), QStringLiteral("ann@example.com")}};
        if (!handle.isEmpty())
            o.insert(QStringLiteral("handle"), handle);
        return json(o);
    }

    QByteArray changesJson(const QList<Booking> &changes, std::optional<QDateTime> serverTime = std::nullopt) const
    {
        QJsonArray array;
        for (const Booking &b : changes)
            array.append(b.toJson());
        QJsonObject o{{QStringLiteral("changes"), array}};
        // Without serverTime the key is omitted, so the body carries only the changes array.
        if (serverTime)
            o.insert(QStringLiteral("serverTime"), ISO::string(*serverTime));
        return json(o);
    }

    // Queues one successful answer for each of the six refresh requests. The
    // service keeps `hostSettingsValue` from then on: a settings read or write
    // with nothing queued for it finds it there.
    void scriptRefresh(const QList<Booking> &upcoming = {}, const QList<Booking> &history = {},
                       const HostSettings &hostSettingsValue = hostSettings(), bool google = true) const
    {
        // Each respond queues one answer for one request, in the order the helper lists them. The
        // Google status answer is queued only when google is true.
        transport->respond("GET", QStringLiteral("sync/me"), 200, accountJson());
        transport->respond("GET", QStringLiteral("sync/settings"), 200, json(hostSettingsValue.toJson()));
        transport->keepDocument(QStringLiteral("sync/settings"), json(hostSettingsValue.toJson()));
        transport->respond("GET", QStringLiteral("sync/bookings"), 200, list(QStringLiteral("bookings"), upcoming));
        transport->respond("GET", QStringLiteral("sync/history"), 200, list(QStringLiteral("bookings"), history));
        transport->respond("GET", QStringLiteral("sync/polls"), 200, R"({"polls":[]})");
        if (google)
            transport->respond("GET", QStringLiteral("sync/google"), 200, R"({"connected":true})");
    }

    // A cache holding an account (and `upcoming`), as after an earlier session.
    void cacheAccount(const QList<Booking> &upcoming = {}) const
    {
        // The cached account carries id 1 and the same email as accountJson(), matching what
        // scriptRefresh answers.
        Snapshot cached;
        Account account;
        account.id = 1;
        account.email = QStringLiteral("ann@example.com");
        cached.account = account;
        cached.settings = hostSettings();
        cached.upcoming = upcoming;
        // Saved ten minutes, 600 seconds, before the test clock.
        cached.savedAt = now().addSecs(-600);
        // QVERIFY here returns from this void helper only; the calling test goes on unless it
        // checks QTest::currentTestFailed().
        QVERIFY(SnapshotCache(dataFolder()).save(cached));
    }

    // Another account than accountJson()'s: id 2, with a name.
    static QByteArray otherAccountJson()
    {
        return json(QJsonObject{{QStringLiteral("id"), 2},
                                {QStringLiteral("email"), QStringLiteral("bo@example.com")},
                                {QStringLiteral("name"), QStringLiteral("Bo Chen")}});
    }

    // A sign-in as another account whose own answer ("sync/me") is held: until
    // `transport->release()` of the id returned, the account in use is
    // loading. The rest of its refresh and its priming poll are queued.
    int signInHeld(AppModel &model, const QList<Booking> &upcoming = {}, bool google = true,
                   const QByteArray &account = otherAccountJson()) const
    {
        // The held answer stays pending until the test releases this id, while the answers queued
        // below can already be taken.
        const int held =
            transport->hold("GET", QStringLiteral("sync/me"), ScriptedTransport::Reply::json(200, account));
        transport->respond("GET", QStringLiteral("sync/settings"), 200, json(hostSettings().toJson()));
        transport->respond("GET", QStringLiteral("sync/bookings"), 200, list(QStringLiteral("bookings"), upcoming));
        transport->respond("GET", QStringLiteral("sync/history"), 200, list(QStringLiteral("bookings"), {}));
        transport->respond("GET", QStringLiteral("sync/polls"), 200, R"({"polls":[]})");
        transport->respond("GET", QStringLiteral("sync/google"), 200,
                           google ? QByteArray(R"({"connected":true})") : QByteArray(R"({"connected":false})"));
        // Queues the priming poll for the new account's tracker along with its refresh.
        scriptEmptyChanges();
        // The new token goes in for model.baseURL() before signedIn is called, so the sign-in
        // finds "tok2" there.
        tokens->store(QStringLiteral("tok2"), model.baseURL());
        model.signedIn();
        return held;
    }

    // An empty answer for the priming poll of a fresh tracker.
    void scriptEmptyChanges() const
    {
        transport->respond("GET", QStringLiteral("sync/changes"), 200, changesJson({}, now()));
    }
};

#include <QCoro/QCoroTask>

namespace ModelTest {
// Drops any exception the task throws, so waitFor returns normally whatever the coroutine did.
inline QCoro::Task<void> swallowing(QCoro::Task<void> task)
{
    try {
        co_await task;
    } catch (...) {
    }
}

// Runs the model's coroutine to its end in a local event loop.
inline void run(QCoro::Task<void> task)
{
    // Blocks in a local event loop until the wrapped task has finished.
    QCoro::waitFor(swallowing(std::move(task)));
}

// One successful refresh with these bookings, and the priming change poll after
// it; false when they did not both finish.
inline bool load(const ModelHarness &h, AppModel &model, const QList<Booking> &upcoming,
                 const QList<Booking> &history = {})
{
    // Refresh answers are queued before the change answer, in the order the requests are expected.
    h.scriptRefresh(upcoming, history);
    h.scriptEmptyChanges();
    run(model.refresh(false));
    // Keeps processing events until the condition holds or qWaitFor's default timeout passes,
    // which returns false.
    return QTest::qWaitFor([&] {
        // The change count must be exactly 1, the priming poll, and the model must report its
        // first load done.
        return h.transport->count("GET", QStringLiteral("sync/changes")) == 1 && model.firstLoadDone();
    });
}
} // namespace ModelTest
