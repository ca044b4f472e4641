// A settings edit the service has not taken: shown until it is, sent again
// when what kept it away ends, and built on the newest document the service sent.
#include "support/EventLoopTokenStore.h"
#include "support/HeldTokenStore.h"
#include "support/ModelHarness.h"
#include "support/TestEnvironment.h"

#include "core/logic/AvailabilityMath.h"
#include "core/logic/PrivateFile.h"
#include "core/logic/SnapshotCache.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>

using ModelTest::run;

namespace {

const QString Settings = QStringLiteral("sync/settings");
const QString LetGoForAnotherAccount =
    QStringLiteral("Your unsaved change to your settings was let go: it was made for another account.");

HostSettings settingsWith(const std::function<void(HostSettings &)> &change)
{
    HostSettings s = ModelHarness::hostSettings();
    change(s);
    return s;
}

QByteArray settingsJson(const std::function<void(HostSettings &)> &change)
{
    return ModelHarness::json(settingsWith(change).toJson());
}

QJsonObject lastPut(const ScriptedTransport &transport)
{
    const auto puts = transport.requests("PUT", Settings);
    return puts.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(puts.last().body.value_or(QByteArray())).object();
}

QStringList slugs(const QJsonObject &settings)
{
    QStringList out;
    for (const QJsonValue &type : settings.value(QStringLiteral("eventTypes")).toArray())
        out.append(type.toObject().value(QStringLiteral("slug")).toString());
    return out;
}

bool keptShown(const AppModel &model)
{
    const std::optional<Banner> banner = model.banner();
    return banner && banner->subject == Banner::Subject::unsavedChanges && banner->retry
        && banner->message.startsWith(QStringLiteral("Your changes weren't saved: "));
}

std::unique_ptr<AppModel> loaded(const ModelHarness &h)
{
    auto model = h.make();
    if (!ModelTest::load(h, *model, {h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60)}))
        return nullptr;
    return model;
}

// Every answer of a refresh, the settings' held until the test releases them.
int scriptRefreshHoldingSettings(const ModelHarness &h, const HostSettings &settings)
{
    h.transport->respond("GET", QStringLiteral("sync/me"), 200, ModelHarness::accountJson());
    h.transport->respond("GET", QStringLiteral("sync/bookings"), 200, ModelHarness::list(QStringLiteral("bookings"), {}));
    h.transport->respond("GET", QStringLiteral("sync/history"), 200, ModelHarness::list(QStringLiteral("bookings"), {}));
    h.transport->respond("GET", QStringLiteral("sync/polls"), 200, R"({"polls":[]})");
    h.transport->respond("GET", QStringLiteral("sync/google"), 200, R"({"connected":true})");
    h.scriptEmptyChanges();
    h.transport->keepDocument(Settings, ModelHarness::json(settings.toJson()));
    return h.transport->hold("GET", Settings, ScriptedTransport::Reply::json(200, ModelHarness::json(settings.toJson())));
}

// A model on the cache whose first refresh waits for the service's newer
// document (horizon 30 days), and an edit made meanwhile; `held` releases it.
struct FirstAnswerHeld {
    std::unique_ptr<AppModel> model;
    int held = 0;
};
FirstAnswerHeld editDuringTheFirstAnswer(const ModelHarness &h)
{
    h.cacheAccount();
    FirstAnswerHeld out{h.make(), scriptRefreshHoldingSettings(h, settingsWith([](HostSettings &s) { s.horizonDays = 30; }))};
    out.model->refreshInBackground(false);
    out.model->editSettings([](HostSettings &s) { s.minNoticeMinutes = 120; });
    return out;
}

// A loaded model whose edit the service did not take: answered with
// `status`, or no answer at all (0). None when it did not get that far.
std::unique_ptr<AppModel> withKeptEdit(const ModelHarness &h, int status,
                                       const std::function<void(HostSettings &)> &change = [](HostSettings &s) {
                                           s.horizonDays = 30;
                                       })
{
    auto model = loaded(h);
    if (!model)
        return nullptr;
    if (status == 0)
        h.transport->fail("PUT", Settings);
    else
        h.transport->respond("PUT", Settings, status);
    model->editSettings(change);
    if (!QTest::qWaitFor([&] { return keptShown(*model); }))
        return nullptr;
    return model;
}

// A sign-in as another token: the failed cancel stays said, without asking
// for a sign-in, and Retry sends it once, with the new token.
void signInAndRetryTheCancel(const ModelHarness &h, AppModel &model, const QString &message)
{
    h.tokens->store(QStringLiteral("tok2"), model.baseURL());
    h.scriptRefresh({h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60)});
    h.scriptEmptyChanges();
    model.signedIn();
    QTRY_VERIFY(model.lastRefresh() && !model.loading() && !model.needsSignIn());
    QCOMPARE(model.banner().value_or(Banner{}).message, message);
    QVERIFY(!model.banner()->signIn);

    h.transport->respond("POST", QStringLiteral("sync/cancel"), 200, "{}");
    h.scriptRefresh();
    model.retry();
    QTRY_COMPARE(model.banner().value_or(Banner{}).message, QStringLiteral("Booking cancelled. Ann Lee was notified."));
    const auto cancels = h.transport->requests("POST", QStringLiteral("sync/cancel"));
    QCOMPARE(cancels.size(), 2);
    QCOMPARE(cancels.last().header("Authorization"), QByteArray("Bearer tok2"));
}

// A refresh for account `id`, with these settings.
void scriptRefreshAs(const ModelHarness &h, qint64 id, const HostSettings &settings)
{
    h.transport->respond("GET", QStringLiteral("sync/me"), 200,
                         ModelHarness::json(QJsonObject{{QStringLiteral("id"), id},
                                                        {QStringLiteral("email"), QStringLiteral("bo@example.com")}}));
    h.transport->respond("GET", Settings, 200, ModelHarness::json(settings.toJson()));
    h.transport->respond("GET", QStringLiteral("sync/bookings"), 200, ModelHarness::list(QStringLiteral("bookings"), {}));
    h.transport->respond("GET", QStringLiteral("sync/history"), 200, ModelHarness::list(QStringLiteral("bookings"), {}));
    h.transport->respond("GET", QStringLiteral("sync/polls"), 200, R"({"polls":[]})");
    h.transport->respond("GET", QStringLiteral("sync/google"), 200, R"({"connected":true})");
    h.scriptEmptyChanges();
}

bool editFileExists(const ModelHarness &h)
{
    return QFile::exists(h.dataFolder() + QStringLiteral("/settings-edit-v1.json"));
}

// What the service keeps now.
HostSettings serviceHas(const ModelHarness &h)
{
    return HostSettings::fromJson(QJsonDocument::fromJson(h.transport->keptDocument(Settings).value_or("{}")).object());
}

// The most settings requests that were out at once.
int mostSettingsRequestsAtOnce(const ScriptedTransport &transport)
{
    QList<ScriptedTransport::Entry> all = transport.requests("GET", Settings) + transport.requests("PUT", Settings);
    int most = 0;
    for (const auto &a : all) {
        int out = 0;
        for (const auto &b : all)
            out += b.sentAtMs <= a.sentAtMs && (b.finishedAtMs < 0 || b.finishedAtMs > a.sentAtMs) ? 1 : 0;
        most = std::max(most, out);
    }
    return most;
}

// The web's two changes of the issue: Wednesday 10-12, and four hours' notice.
void changedOnTheWeb(HostSettings &s)
{
    s.availability = AvailabilityMath::set(s.availability, 4, {TimeRange(600, 720)});
    s.minNoticeMinutes = 240;
}

// Every answer of a refresh for the account `id`, its sync/me held.
int scriptRefreshHoldingMe(const ModelHarness &h, qint64 id)
{
    h.transport->respond("GET", Settings, 200, ModelHarness::json(ModelHarness::hostSettings().toJson()));
    h.transport->respond("GET", QStringLiteral("sync/bookings"), 200, ModelHarness::list(QStringLiteral("bookings"), {}));
    h.transport->respond("GET", QStringLiteral("sync/history"), 200, ModelHarness::list(QStringLiteral("bookings"), {}));
    h.transport->respond("GET", QStringLiteral("sync/polls"), 200, R"({"polls":[]})");
    h.transport->respond("GET", QStringLiteral("sync/google"), 200, R"({"connected":true})");
    h.scriptEmptyChanges();
    return h.transport->hold("GET", QStringLiteral("sync/me"),
                             ScriptedTransport::Reply::json(200, ModelHarness::json(QJsonObject{
                                                                     {QStringLiteral("id"), id},
                                                                     {QStringLiteral("email"), QStringLiteral("a@example.com")}})));
}

using Change = std::function<void(HostSettings &)>;

// A dropped connection, noticed a moment later as a real one is.
ScriptedTransport::Reply droppedLater()
{
    ScriptedTransport::Reply reply = ScriptedTransport::Reply::failure();
    reply.delayMs = 5;
    return reply;
}

// The notices that stand, by message.
QStringList notices(const AppModel &model)
{
    QStringList out;
    for (const BannerState::Entry &entry : model.banners()) {
        if (entry.banner.subject == Banner::Subject::notice)
            out.append(entry.banner.message);
    }
    return out;
}

// Whether `text` shows in any banner now.
bool saidAnywhere(const AppModel &model, const QString &text)
{
    for (const BannerState::Entry &entry : model.banners()) {
        if (entry.banner.message == text)
            return true;
    }
    return false;
}

// The host's change made offline, the web's made meanwhile, and what the
// next start must send.
struct MeanwhileCase {
    const char *name;
    Change host;
    Change web;
    std::function<void(const HostSettings &sent)> check;
};

const QList<MeanwhileCase> &meanwhileCases()
{
    static const QList<MeanwhileCase> all{
        {"Sunday edited, Monday changed on the web",
         [](HostSettings &s) { s.availability = AvailabilityMath::set(s.availability, 1, {TimeRange(600, 720)}); },
         [](HostSettings &s) { s.availability = AvailabilityMath::set(s.availability, 2, {TimeRange(600, 720)}); },
         [](const HostSettings &sent) {
             QCOMPARE(sent.availability, (QList<DayAvailability>{DayAvailability(1, {TimeRange(600, 720)}),
                                                                 DayAvailability(2, {TimeRange(600, 720)})}));
         }},
        {"a type renamed, another changed and one added on the web",
         [](HostSettings &s) { s.eventTypes[0].title = QStringLiteral("Hello"); },
         [](HostSettings &s) {
             s.eventTypes[1].minutes = 90;
             s.eventTypes.append(ModelHarness::eventType(QStringLiteral("chat"), QStringLiteral("Chat")));
         },
         [](const HostSettings &sent) {
             QCOMPARE(sent.eventTypes.size(), 3);
             QCOMPARE(sent.eventTypes[0].title, QStringLiteral("Hello"));
             QCOMPARE(sent.eventTypes[1].minutes, 90);
             QCOMPARE(sent.eventTypes[2].slug, QStringLiteral("chat"));
         }},
    };
    return all;
}

} // namespace

class TestAppModelKeptEdit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestEnvironment::fix(); }

    // MARK: never silent

    void aToastGoesAndTheKeptEditIsBack()
    {
        ModelHarness h;
        auto model = withKeptEdit(h, 0);
        QVERIFY(model);

        model->copyLink(model->eventTypes().first());
        QCOMPARE(model->banner()->message, QStringLiteral("Copied link for Intro Call"));
        QTRY_VERIFY(keptShown(*model));
        model->setBanner(std::nullopt); // nothing but the service's acceptance takes it away
        QVERIFY(keptShown(*model));

        // Back online: the next answer of the service sends it, once, on the
        // document read just before (changed on the web meanwhile).
        h.transport->respond("GET", QStringLiteral("sync/changes"), 200, h.changesJson({}, h.now()));
        h.transport->respond("GET", Settings, 200, settingsJson([](HostSettings &s) { s.minNoticeMinutes = 240; }));
        h.transport->respond("PUT", Settings, 200, settingsJson([](HostSettings &s) { s.horizonDays = 30; }));
        run(model->pollChanges(false));
        QVERIFY(!model->offline()); // any answer of the service says so
        QTRY_VERIFY(!model->hasUnsavedChanges());
        QCOMPARE(h.transport->count("PUT", Settings), 2);
        QCOMPARE(lastPut(*h.transport).value(QStringLiteral("horizonDays")).toInt(), 30);
        QCOMPARE(lastPut(*h.transport).value(QStringLiteral("minNoticeMinutes")).toInt(), 240);
        QVERIFY(!model->banner());
    }

    void aRefreshThatSucceedsSendsAnEditKeptOffline()
    {
        ModelHarness h;
        auto model = withKeptEdit(h, 0);
        QVERIFY(model);
        run(model->refresh(true)); // the minute's refresh: still offline
        QVERIFY(model->offline());
        QVERIFY(keptShown(*model)); // before the offline banner

        // The session ends too: the kept edit still shows, and offers the sign-in.
        h.transport->respond("GET", QStringLiteral("sync/changes"), 401);
        run(model->pollChanges(false));
        QVERIFY(model->needsSignIn());
        QVERIFY(keptShown(*model));
        QVERIFY(model->banner()->signIn);
        QCOMPARE(model->banner()->message,
                 QStringLiteral("Your changes weren't saved: Your session has expired. Sign in again."));

        h.scriptRefresh();
        h.transport->respond("PUT", Settings, 200, settingsJson([](HostSettings &s) { s.horizonDays = 30; }));
        run(model->refresh(true));
        QTRY_VERIFY(!model->hasUnsavedChanges());
        QCOMPARE(h.transport->count("PUT", Settings), 2);
        QCOMPARE(model->snapshot().settings->horizonDays, 30);
        QVERIFY(!model->banner());
    }

    // An expired session keeps the edit, offers both ways on, and signing in sends it.
    void anEditRefusedForAnExpiredSessionGoesOnceSignedInAgain()
    {
        ModelHarness h;
        auto model = withKeptEdit(h, 401);
        QVERIFY(model);
        QVERIFY(model->banner()->signIn);
        QVERIFY(model->needsSignIn());

        h.tokens->store(QStringLiteral("tok2"), model->baseURL());
        h.scriptRefresh();
        h.scriptEmptyChanges();
        h.transport->respond("PUT", Settings, 200, settingsJson([](HostSettings &s) { s.horizonDays = 30; }));
        model->signedIn();
        QTRY_VERIFY(!model->hasUnsavedChanges());
        QCOMPARE(h.transport->count("PUT", Settings), 2);
        QCOMPARE(h.transport->requests("PUT", Settings).last().header("Authorization"), QByteArray("Bearer tok2"));
    }

    // Made while the keyring was read, after the wait gave up: said, and sent once the keyring answers.
    void anEditMadeBeforeTheKeyringAnsweredGoesWhenItDoes()
    {
        ModelHarness h;
        h.cacheAccount();
        auto held = std::make_shared<HeldTokenStore>(QStringLiteral("tok"));
        h.tokens = held;
        auto model = h.make();
        model->start();
        model->editSettings([](HostSettings &s) { s.horizonDays = 30; });
        held->giveUp();
        QVERIFY(keptShown(*model));
        QCOMPARE(model->banner()->message, QStringLiteral("Your changes weren't saved: You're not signed in."));
        QCOMPARE(h.transport->log().size(), 0);

        h.scriptRefresh();
        h.scriptEmptyChanges();
        h.transport->respond("PUT", Settings, 200, settingsJson([](HostSettings &s) { s.horizonDays = 30; }));
        held->release();
        QTRY_VERIFY(!model->hasUnsavedChanges());
        QCOMPARE(h.transport->count("PUT", Settings), 1);
        QCOMPARE(lastPut(*h.transport).value(QStringLiteral("horizonDays")).toInt(), 30);
        QTRY_VERIFY(!model->loading());
    }

    // MARK: built on the newest document

    // Each row: a save the service takes, then a change it does not; a refresh
    // in between, and Retry sends exactly the host's change.
    void aKeptChangeSurvivesARefresh_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a new type deleted") << QStringLiteral("type");
        QTest::newRow("a field set back to its earlier value") << QStringLiteral("field");
    }
    void aKeptChangeSurvivesARefresh()
    {
        QFETCH(QString, change);
        const bool type = change == QLatin1String("type");
        ModelHarness h;
        auto model = loaded(h);
        QVERIFY(model);
        const auto taken = [type](HostSettings &s) {
            if (type)
                s.eventTypes.append(ModelHarness::eventType(QStringLiteral("new-meeting"), QStringLiteral("New Meeting")));
            else
                s.horizonDays = 30;
        };
        const auto refused = [type](HostSettings &s) {
            if (type)
                s.eventTypes.removeLast();
            else
                s.horizonDays = 14;
        };
        h.transport->respond("PUT", Settings, 200, settingsJson(taken));
        model->editSettings(taken);
        QTRY_VERIFY(!model->saving() && !model->hasUnsavedChanges());
        QCOMPARE(h.transport->count("PUT", Settings), 1);

        h.transport->respond("PUT", Settings, 500);
        model->editSettings(refused);
        QTRY_VERIFY(keptShown(*model));

        h.scriptRefresh({}, {}, settingsWith(taken));
        run(model->refresh(false));
        QCOMPARE(model->draftSettings()->eventTypes.size(), 2);
        QCOMPARE(model->draftSettings()->horizonDays, 14);
        QVERIFY(keptShown(*model));

        h.transport->respond("GET", Settings, 200, settingsJson(taken));
        h.transport->respond("PUT", Settings, 200, settingsJson([](HostSettings &) {}));
        model->retry();
        QTRY_VERIFY(!model->hasUnsavedChanges());
        QCOMPARE(h.transport->count("PUT", Settings), 3);
        QCOMPARE(slugs(lastPut(*h.transport)), (QStringList{"intro", "deep"}));
        QCOMPARE(lastPut(*h.transport).value(QStringLiteral("horizonDays")).toInt(), 14);
    }

    // An edit made on the cache while the first document is on its way goes on
    // top of that document; the draft then shows what the service kept.
    void anEditMadeDuringTheFirstAnswerGoesOnTopOfIt()
    {
        ModelHarness h;
        auto [model, held] = editDuringTheFirstAnswer(h);
        QVERIFY(model->loading());
        QCOMPARE(model->draftSettings()->minNoticeMinutes, 120);

        // Normalised by the service on its way in.
        h.transport->respond("PUT", Settings, 200, settingsJson([](HostSettings &s) {
                                 s.horizonDays = 30;
                                 s.minNoticeMinutes = 125;
                             }));
        h.transport->release(held);
        QTRY_COMPARE(h.transport->count("PUT", Settings), 1);
        QCOMPARE(lastPut(*h.transport).value(QStringLiteral("horizonDays")).toInt(), 30);
        QCOMPARE(lastPut(*h.transport).value(QStringLiteral("minNoticeMinutes")).toInt(), 120);
        QTRY_VERIFY(!model->hasUnsavedChanges());
        QCOMPARE(model->draftSettings()->minNoticeMinutes, 125);
        QCOMPARE(model->draftSettings()->horizonDays, 30);
    }

    // MARK: its own account, the newest document

    // Kept for one account on one address, it never reaches another. A sign-in
    // as another account there drops it; a start against another service
    // leaves it alone, unseen, and a start back on its own sends it there.
    void aKeptEditGoesOnlyToItsOwnAccount_data()
    {
        QTest::addColumn<bool>("otherService");
        QTest::newRow("a start against another service, and back") << true;
        QTest::newRow("a sign-in as another account") << false;
    }
    void aKeptEditGoesOnlyToItsOwnAccount()
    {
        QFETCH(bool, otherService);
        ModelHarness h;
        auto model = withKeptEdit(h, 0);
        QVERIFY(model);
        QVERIFY(editFileExists(h));
        const QUrl home = model->baseURL();
        HostSettings theirs = ModelHarness::hostSettings(QStringLiteral("bo"));
        theirs.eventTypes = {ModelHarness::eventType(QStringLiteral("bo-call"), QStringLiteral("Bo's Call"))};
        if (otherService) {
            model.reset();
            const QString other = QStringLiteral("https://other.example");
            h.settings->setValue(QStringLiteral("serverURL"), other);
            h.tokens->store(QStringLiteral("tokB"), QUrl(other));
            scriptRefreshAs(h, 1, theirs);
            model = h.make();
            run(model->refresh(false));
        } else {
            h.tokens->store(QStringLiteral("tok2"), model->baseURL());
            scriptRefreshAs(h, 2, theirs);
            model->signedIn();
            QTRY_VERIFY(model->lastRefresh() && !model->loading());
        }
        QVERIFY(model->lastRefresh());
        QTest::qWait(50);
        QCOMPARE(h.transport->count("PUT", Settings), 1); // the first, failed one
        QVERIFY(!model->hasUnsavedChanges());
        QCOMPARE(editFileExists(h), otherService);
        QCOMPARE(model->draftSettings()->eventTypes, theirs.eventTypes);
        QVERIFY(!keptShown(*model));
        if (!otherService)
            return;

        model.reset();
        h.settings->setValue(QStringLiteral("serverURL"), home.toString());
        h.tokens->store(QStringLiteral("tok"), home);
        h.scriptRefresh();
        h.scriptEmptyChanges();
        model = h.make();
        QVERIFY(model->hasUnsavedChanges());
        run(model->refresh(false));
        QTRY_VERIFY(!model->hasUnsavedChanges());
        QVERIFY(!editFileExists(h));
        const auto puts = h.transport->requests("PUT", Settings);
        QCOMPARE(puts.size(), 2);
        QCOMPARE(puts.last().url.host(), home.host());
        QCOMPARE(puts.last().header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(lastPut(*h.transport).value(QStringLiteral("horizonDays")).toInt(), 30);
    }

    // Refused, the edit waits for the host: neither quit nor the next start
    // sends it; Discard lets it go and shows the service's settings.
    void aRefusalWaitsForTheHost()
    {
        ModelHarness h;
        auto model = loaded(h);
        QVERIFY(model);
        h.transport->respond("PUT", Settings, 422, R"({"error":"Sunday hours overlap a focus block"})");
        model->editSettings([](HostSettings &s) { s.availability = AvailabilityMath::set(s.availability, 1, {TimeRange(540, 600)}); });
        QTRY_VERIFY(keptShown(*model));
        const QString message = QStringLiteral("Your changes weren't saved: Sunday hours overlap a focus block");
        QCOMPARE(model->banner()->message, message);
        QVERIFY(model->banner()->discard);
        QVERIFY(!model->finishPendingSaves(std::chrono::seconds(3)));
        model.reset();

        h.scriptRefresh();
        h.scriptEmptyChanges();
        model = h.make();
        QCOMPARE(model->banner()->message, message); // as it was
        model->start();
        QTRY_VERIFY(model->lastRefresh() && !model->loading());
        run(model->tick());
        QCOMPARE(h.transport->count("GET", QStringLiteral("sync/changes")), 2);
        QCOMPARE(h.transport->count("PUT", Settings), 1);
        QCOMPARE(model->draftSettings()->availability.size(), 1);
        QVERIFY(keptShown(*model));

        model->discardUnsavedChanges();
        QVERIFY(!model->hasUnsavedChanges());
        QVERIFY(!editFileExists(h));
        QVERIFY(model->draftSettings()->availability.isEmpty());
        QVERIFY(!keptShown(*model));
        QCOMPARE(h.transport->count("PUT", Settings), 1);
    }

    // Sent at the next start, the edit changes only what the host changed:
    // what the web changed meanwhile stays.
    void whatTheWebChangedMeanwhileStays_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < meanwhileCases().size(); ++i)
            QTest::newRow(meanwhileCases()[i].name) << i;
    }
    void whatTheWebChangedMeanwhileStays()
    {
        QFETCH(int, index);
        const MeanwhileCase &c = meanwhileCases()[index];
        ModelHarness h;
        auto model = withKeptEdit(h, 0, c.host);
        QVERIFY(model);
        h.transport->fail("GET", Settings);
        h.transport->fail("GET", Settings); // a read is tried twice
        QVERIFY(!model->finishPendingSaves(std::chrono::seconds(3))); // still offline
        model.reset();

        h.scriptRefresh({}, {}, settingsWith(c.web));
        h.scriptEmptyChanges();
        h.transport->echoAlways("PUT", Settings);
        model = h.make();
        run(model->refresh(false));
        QTRY_VERIFY(!model->hasUnsavedChanges());
        QCOMPARE(h.transport->count("PUT", Settings), 2);
        c.check(HostSettings::fromJson(lastPut(*h.transport)));
        c.check(*model->draftSettings());
    }

    // Taken, with an answer that does not read: no failure to report; what
    // the service keeps is read anew.
    void aSaveTakenWithAnAnswerThatDoesNotReadIsNoFailure()
    {
        ModelHarness h;
        auto model = loaded(h);
        QVERIFY(model);
        h.transport->respond("PUT", Settings, 200, "<html>");
        // The save's own read finds the document without the edit, the refresh after it with.
        h.transport->respond("GET", Settings, 200, settingsJson([](HostSettings &) {}));
        h.scriptRefresh({}, {}, settingsWith([](HostSettings &s) { s.horizonDays = 30; }));
        model->editSettings([](HostSettings &s) { s.horizonDays = 30; }, QStringLiteral("Saved"));
        QTRY_COMPARE(h.transport->count("GET", QStringLiteral("sync/me")), 2);
        QTRY_VERIFY(!model->loading());
        QVERIFY(!model->hasUnsavedChanges());
        QCOMPARE(model->banner().value_or(Banner{}).message, QStringLiteral("Saved"));
        QCOMPARE(model->snapshot().settings->horizonDays, 30);
    }

    // MARK: one writer, on the newest document

    // Saved long after the last refresh: what the web changed meanwhile stays.
    void aSaveKeepsWhatTheWebChangedMeanwhile()
    {
        ModelHarness h;
        auto model = loaded(h);
        QVERIFY(model);
        h.transport->keepDocument(Settings, settingsJson(changedOnTheWeb));
        model->editSettings([](HostSettings &s) { s.availability = AvailabilityMath::set(s.availability, 7, {TimeRange(540, 720)}); });
        QTRY_VERIFY(!model->hasUnsavedChanges());
        const HostSettings kept = serviceHas(h);
        QCOMPARE(kept.minNoticeMinutes, 240);
        QCOMPARE(kept.availability, (QList<DayAvailability>{DayAvailability(4, {TimeRange(600, 720)}),
                                                            DayAvailability(7, {TimeRange(540, 720)})}));
        // The screen and the cache show it as the service has it.
        QCOMPARE(model->draftSettings()->minNoticeMinutes, 240);
        QCOMPARE(SnapshotCache(h.dataFolder()).load()->settings->minNoticeMinutes, 240);
    }

    // An edit made while a kept edit's read is out goes with it, on that read:
    // nothing leaves on the older document, and one settings request is out at a time.
    void anEditWhileTheResendsReadIsHeldGoesOnTheRead()
    {
        ModelHarness h;
        auto model = withKeptEdit(h, 0);
        QVERIFY(model);
        const int read = h.transport->hold("GET", Settings, ScriptedTransport::Reply::json(200, settingsJson(changedOnTheWeb)));
        model->retry();
        QTRY_COMPARE(h.transport->inFlight("GET", Settings), 1);
        QCOMPARE(model->banner()->message, QStringLiteral("Saving your changes\u2026"));
        model->editSettings([](HostSettings &s) { s.availability = AvailabilityMath::set(s.availability, 7, {TimeRange(540, 720)}); });
        QTest::qWait(3 * int(h.timings.saveDelay.count()));
        QCOMPARE(h.transport->count("PUT", Settings), 1); // the failed one
        QCOMPARE(model->draftSettings()->availability.size(), 1);

        h.transport->keepDocument(Settings, settingsJson(changedOnTheWeb));
        h.transport->release(read);
        QTRY_VERIFY(!model->hasUnsavedChanges());
        QCOMPARE(mostSettingsRequestsAtOnce(*h.transport), 1);
        const HostSettings kept = serviceHas(h);
        QCOMPARE(kept.horizonDays, 30);
        QCOMPARE(kept.minNoticeMinutes, 240);
        QCOMPARE(kept.availability, (QList<DayAvailability>{DayAvailability(4, {TimeRange(600, 720)}),
                                                            DayAvailability(7, {TimeRange(540, 720)})}));
        QVERIFY(!model->banner());
    }

    // A read that answers clears "Offline" at once, before its write is done.
    void offlineClearsWithTheReadsAnswer()
    {
        ModelHarness h;
        auto model = withKeptEdit(h, 0);
        QVERIFY(model);
        QVERIFY(model->offline());
        const int write = h.transport->hold("PUT", Settings, ScriptedTransport::Reply::json(200, settingsJson([](HostSettings &s) { s.horizonDays = 30; })));
        model->retry();
        QTRY_COMPARE(h.transport->inFlight("PUT", Settings), 1);
        QVERIFY(!model->offline());
        h.transport->release(write);
        QTRY_VERIFY(!model->hasUnsavedChanges());
    }

    // The web deleted a type the host renamed: it stays deleted, and the host is told.
    void aTypeDeletedOnTheWebStaysDeleted()
    {
        ModelHarness h;
        auto model = withKeptEdit(h, 0, [](HostSettings &s) { s.eventTypes[1].title = QStringLiteral("Deeper Dive"); });
        QVERIFY(model);
        h.transport->keepDocument(Settings, settingsJson([](HostSettings &s) { s.eventTypes.removeLast(); }));
        h.transport->respond("GET", QStringLiteral("sync/changes"), 200, h.changesJson({}, h.now()));
        run(model->pollChanges(false));
        QTRY_VERIFY(!model->hasUnsavedChanges());
        QCOMPARE(h.transport->count("PUT", Settings), 1); // nothing left to send
        QCOMPARE(serviceHas(h).eventTypes.size(), 1);
        QCOMPARE(model->draftSettings()->eventTypes.size(), 1);
        QCOMPARE(model->banner().value_or(Banner{}).message,
                 QStringLiteral("Your change to \u201CDeeper Dive\u201D wasn't kept: the event type was deleted on the web."));
        h.scriptRefresh({}, {}, serviceHas(h));
        run(model->refresh(true)); // a notice stays until the host dismisses it
        QCOMPARE(model->banner().value_or(Banner{}).subject, Banner::Subject::notice);
        model->setBanner(std::nullopt);
        QVERIFY(!model->banner());
    }

    // The service took the write, but its answer was lost: Discard shows
    // what the service holds now, which is the edit.
    void discardAfterALostAnswerShowsTheServicesDocument()
    {
        ModelHarness h;
        auto model = withKeptEdit(h, 0, [](HostSettings &s) { s.availability = AvailabilityMath::set(s.availability, 7, {TimeRange(540, 720)}); });
        QVERIFY(model);
        h.transport->keepDocument(Settings, settingsJson([](HostSettings &s) {
                                      s.availability = AvailabilityMath::set(s.availability, 7, {TimeRange(540, 720)});
                                  }));
        h.scriptRefresh({}, {}, serviceHas(h));
        model->discardUnsavedChanges();
        QVERIFY(!keptShown(*model));
        QVERIFY(!editFileExists(h));
        QTRY_VERIFY(!model->loading() && model->draftSettings()->availability.size() == 1);
        QCOMPARE(model->draftSettings()->availability.first().weekday, 7);
    }

    // MARK: every answer for its own owner

    // A refresh asked with the former token answers after a sign-in: dropped.
    // Nothing goes with the new token before its own sync/me has answered,
    // and only for the account the edit was made for.
    void aRefreshHeldAcrossASignInIsDropped_data()
    {
        QTest::addColumn<qint64>("account");
        QTest::newRow("the same account again") << qint64(1);
        QTest::newRow("another account") << qint64(2);
    }
    void aRefreshHeldAcrossASignInIsDropped()
    {
        QFETCH(qint64, account);
        ModelHarness h;
        auto model = withKeptEdit(h, 0);
        QVERIFY(model);
        const int former = scriptRefreshHoldingMe(h, 1);
        model->refreshInBackground(false);
        QTRY_COMPARE(h.transport->inFlight("GET", QStringLiteral("sync/me")), 1);

        h.tokens->store(QStringLiteral("tok2"), model->baseURL());
        const int own = scriptRefreshHoldingMe(h, account);
        model->signedIn();
        QTRY_COMPARE(h.transport->requests("GET", QStringLiteral("sync/me")).last().header("Authorization"),
                     QByteArray("Bearer tok2"));
        h.transport->release(former);
        QTest::qWait(3 * int(h.timings.saveDelay.count()));
        QCOMPARE(h.transport->count("PUT", Settings), 1); // the first, failed one
        QVERIFY(model->hasUnsavedChanges());

        h.transport->release(own);
        QTRY_VERIFY(model->lastRefresh() && !model->loading());
        QTest::qWait(3 * int(h.timings.saveDelay.count()));
        const auto puts = h.transport->requests("PUT", Settings);
        QCOMPARE(puts.size(), account == 1 ? 2 : 1);
        QCOMPARE(model->hasUnsavedChanges(), false);
        QCOMPARE(editFileExists(h), false);
        if (account == 1) {
            QCOMPARE(puts.last().header("Authorization"), QByteArray("Bearer tok2"));
            const auto mes = h.transport->requests("GET", QStringLiteral("sync/me"));
            QVERIFY(puts.last().sentAtMs >= mes.last().finishedAtMs);
        }
    }

    // A refresh asked at one address answers after the host moved to
    // another: dropped, and the edit stays for its own address, where it goes.
    void aRefreshHeldAcrossAnAddressChangeIsDropped()
    {
        ModelHarness h;
        auto model = withKeptEdit(h, 0);
        QVERIFY(model);
        const QString home = model->baseURL().toString();
        const int held = scriptRefreshHoldingMe(h, 2);
        model->refreshInBackground(false);
        QTRY_COMPARE(h.transport->inFlight("GET", QStringLiteral("sync/me")), 1);

        const std::optional<QDateTime> refreshed = model->lastRefresh();
        model->setServerURL(QStringLiteral("https://other.example"));
        QVERIFY(model->needsSignIn()); // the token is not this address's
        h.transport->release(held);
        QTRY_COMPARE(h.transport->inFlight(), 0);
        QTest::qWait(3 * int(h.timings.saveDelay.count()));
        // The former address's answer (another account there) changed nothing.
        QVERIFY(model->needsSignIn());
        QCOMPARE(model->account()->id, 1);
        QVERIFY(refreshed);
        QVERIFY(!model->lastRefresh()); // nothing heard at this address, and no older time said as its
        QVERIFY(editFileExists(h));
        QVERIFY(!keptShown(*model));
        QCOMPARE(h.transport->count("PUT", Settings), 1);

        model->start();
        h.scriptRefresh();
        h.scriptEmptyChanges();
        model->setServerURL(home);
        QVERIFY(!model->needsSignIn());
        QTRY_VERIFY(!model->hasUnsavedChanges());
        QCOMPARE(h.transport->count("PUT", Settings), 2);
        QCOMPARE(lastPut(*h.transport).value(QStringLiteral("horizonDays")).toInt(), 30);
        QCOMPARE(h.transport->requests("PUT", Settings).last().url.host(), QUrl(home).host());
    }

    // MARK: one owner from read to write

    // The keyring runs the event loop while a sign-in stores the new token;
    // the round's read answers meanwhile. Nothing of the round goes with the
    // new token: the round ends, and the edit goes only to its own account,
    // once that account's own sync/me has answered.
    void aRoundsReadAndWriteGoToOneOwner_data()
    {
        QTest::addColumn<qint64>("account");
        QTest::newRow("the same account again") << qint64(1);
        QTest::newRow("another account") << qint64(2);
    }
    void aRoundsReadAndWriteGoToOneOwner()
    {
        QFETCH(qint64, account);
        ModelHarness h;
        auto keyring = std::make_shared<EventLoopTokenStore>(QStringLiteral("tok"));
        h.tokens = keyring;
        auto model = loaded(h);
        QVERIFY(model);
        const int read = h.transport->hold("GET", Settings, ScriptedTransport::Reply::json(200, settingsJson([](HostSettings &) {})));
        model->editSettings([](HostSettings &s) { s.horizonDays = 30; });
        QTRY_COMPARE(h.transport->inFlight("GET", Settings), 1);

        keyring->duringWrite = [&] { h.transport->release(read); };
        QVERIFY(keyring->store(QStringLiteral("tok2"), model->baseURL()));
        QTest::qWait(3 * int(h.timings.saveDelay.count()));
        QCOMPARE(h.transport->count("PUT", Settings), 0);

        const int own = scriptRefreshHoldingMe(h, account);
        model->signedIn();
        QTest::qWait(3 * int(h.timings.saveDelay.count()));
        QCOMPARE(h.transport->count("PUT", Settings), 0);
        h.transport->release(own);
        QTRY_VERIFY(model->lastRefresh() && !model->loading());
        QTRY_VERIFY(!model->saving() && !model->hasUnsavedChanges());
        const auto puts = h.transport->requests("PUT", Settings);
        QCOMPARE(puts.size(), account == 1 ? 1 : 0);
        if (account == 1) {
            QCOMPARE(puts.first().header("Authorization"), QByteArray("Bearer tok2"));
            QVERIFY(puts.first().sentAtMs >= h.transport->requests("GET", QStringLiteral("sync/me")).last().finishedAtMs);
            QCOMPARE(serviceHas(h).horizonDays, 30);
        } else {
            // Let go for another account, and said.
            QCOMPARE(notices(*model),
                     QStringList{LetGoForAnotherAccount});
        }
    }

    // A sign-in whose token the keyring would not take: the former token
    // stays in use, and the settings come back for its account.
    void aSignInTheKeyringRefusedLeavesTheFormerOwner()
    {
        ModelHarness h;
        auto model = loaded(h);
        QVERIFY(model);
        model->start();
        QTRY_VERIFY(!model->loading());
        h.scriptRefresh();
        h.tokens->refusedWrites = {QStringLiteral("api-token")};
        QVERIFY(!h.tokens->store(QStringLiteral("tok2"), model->baseURL()));
        QVERIFY(!model->draftSettings());
        QTRY_VERIFY(model->draftSettings() && !model->loading());
        QCOMPARE(h.transport->requests("GET", QStringLiteral("sync/me")).last().header("Authorization"), QByteArray("Bearer tok"));
        model->editSettings([](HostSettings &s) { s.horizonDays = 30; });
        QTRY_VERIFY(!model->saving() && !model->hasUnsavedChanges());
        QCOMPARE(serviceHas(h).horizonDays, 30);
    }

    // After a sign-in or another address, until the new owner's own document
    // has been read, the editors have nothing to edit: no edit is taken as
    // the former owner's, and an edit waiting for another service stays.
    void anEditWhileTheOwnerIsUnknownIsNotTaken_data()
    {
        QTest::addColumn<bool>("newAddress");
        QTest::newRow("a sign-in") << false;
        QTest::newRow("a sign-in at another address") << true;
    }
    void anEditWhileTheOwnerIsUnknownIsNotTaken()
    {
        QFETCH(bool, newAddress);
        ModelHarness h;
        auto model = withKeptEdit(h, 0);
        QVERIFY(model);
        const QString home = model->baseURL().toString();
        if (newAddress) {
            model->setServerURL(QStringLiteral("https://other.example"));
            QVERIFY(model->needsSignIn());
        }
        h.tokens->store(QStringLiteral("tok2"), model->baseURL());
        const int held = scriptRefreshHoldingMe(h, 2);
        model->signedIn();
        QVERIFY(!model->draftSettings());
        QVERIFY(model->settingsLoading());
        model->editSettings([](HostSettings &s) { s.minNoticeMinutes = 5; });
        QVERIFY(!model->draftSettings());
        QCOMPARE(h.transport->count("PUT", Settings), 1); // the first, failed one
        QVERIFY(notices(*model).isEmpty());
        QCOMPARE(model->keepsAnEdit(), true);

        h.transport->release(held);
        QTRY_VERIFY(model->lastRefresh() && !model->loading() && model->draftSettings());
        QVERIFY(!model->settingsLoading());
        QCOMPARE(model->draftSettings()->minNoticeMinutes, 60);
        QCOMPARE(model->draftSettings()->horizonDays, ModelHarness::hostSettings().horizonDays);
        QTest::qWait(3 * int(h.timings.saveDelay.count()));
        QCOMPARE(h.transport->count("PUT", Settings), 1);
        if (newAddress) {
            // Home's edit still waits for home, unseen here.
            QVERIFY(editFileExists(h));
            QVERIFY(!model->hasUnsavedChanges());
            QVERIFY(notices(*model).isEmpty());
            QCOMPARE(UnsavedEdit::fromFile([&] {
                         QFile f(h.dataFolder() + QStringLiteral("/settings-edit-v1.json"));
                         return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                     }()).value_or(UnsavedEdit{}).owner.server,
                     home);
        } else {
            QVERIFY(!editFileExists(h));
            QCOMPARE(notices(*model),
                     QStringList{LetGoForAnotherAccount});
        }
    }

    // MARK: notices stand

    // The web deleted a type the host renamed; the rest of the edit then
    // fails to be written: the notice stays beside the kept edit, through a
    // refresh and a sign-in prompt, until it is dismissed.
    void aNoticeOutlivesAFailedWriteARefreshAndASignIn()
    {
        ModelHarness h;
        auto model = loaded(h);
        QVERIFY(model);
        const HostSettings withoutDeep = settingsWith([](HostSettings &s) { s.eventTypes.removeAt(1); });
        h.transport->respond("GET", Settings, 200, ModelHarness::json(withoutDeep.toJson()));
        h.transport->enqueue("PUT", Settings, droppedLater());
        model->editSettings([](HostSettings &s) {
            s.eventTypes[1].title = QStringLiteral("Deeper");
            s.horizonDays = 30;
        });
        const QString lost = QStringLiteral("Your change to “Deeper” wasn't kept: the event type was deleted on the web.");
        QTRY_VERIFY(keptShown(*model));
        QCOMPARE(notices(*model), QStringList{lost});

        h.scriptRefresh({}, {}, withoutDeep);
        h.transport->enqueue("PUT", Settings, droppedLater());
        run(model->refresh(false));
        h.transport->respond("GET", QStringLiteral("sync/changes"), 401);
        run(model->pollChanges(false));
        QVERIFY(model->needsSignIn());
        QCOMPARE(notices(*model), QStringList{lost});
        h.tokens->store(QStringLiteral("tok2"), model->baseURL());
        h.scriptRefresh({}, {}, withoutDeep);
        h.scriptEmptyChanges();
        model->signedIn();
        QTRY_VERIFY(model->lastRefresh() && !model->loading() && !model->needsSignIn());
        QTRY_VERIFY(!model->hasUnsavedChanges());
        QCOMPARE(serviceHas(h).horizonDays, 30);
        QCOMPARE(notices(*model), QStringList{lost});

        for (const BannerState::Entry &entry : model->banners()) {
            if (entry.banner.message == lost)
                model->dismissBanner(entry.key);
        }
        QVERIFY(notices(*model).isEmpty());
    }

    // MARK: a confirmation follows its write

    // An edit made while an earlier one is written is not confirmed by that
    // write; when its own write fails, nothing ever says it was updated.
    void aConfirmationFollowsTheWriteThatCarriesItsEdit()
    {
        ModelHarness h;
        auto model = loaded(h);
        QVERIFY(model);
        const int first = h.transport->hold("PUT", Settings, ScriptedTransport::Reply{200, {}, {}, false, 0, false, true});
        model->editSettings([](HostSettings &s) { s.horizonDays = 30; });
        QTRY_COMPARE(h.transport->inFlight("PUT", Settings), 1);
        const QString updated = QStringLiteral("Availability updated");
        bool said = false;
        connect(model.get(), &AppModel::bannerChanged, this, [&] { said = said || saidAnywhere(*model, updated); });
        model->editSettings([](HostSettings &s) { s.minNoticeMinutes = 120; }, updated);
        h.transport->respond("PUT", Settings, 422, R"({"error":"Too short a notice"})");
        h.transport->release(first);
        QTRY_VERIFY(keptShown(*model));
        QCOMPARE(h.transport->count("PUT", Settings), 2);
        QVERIFY(!said);
        QCOMPARE(serviceHas(h).minNoticeMinutes, 60);

        // Taken on Retry, the kept banner goes; a confirmation is not said late.
        model->retryUnsavedChanges();
        QTRY_VERIFY(!model->hasUnsavedChanges());
        QCOMPARE(serviceHas(h).minNoticeMinutes, 120);
        QVERIFY(!said);
    }

    // MARK: a refused read waits for the host

    void aRefusedReadWaitsForTheHost()
    {
        ModelHarness h;
        auto model = loaded(h);
        QVERIFY(model);
        h.transport->respond("GET", Settings, 403, R"({"error":"Settings are locked by your team"})");
        model->editSettings([](HostSettings &s) { s.horizonDays = 30; });
        QTRY_VERIFY(keptShown(*model));
        QCOMPARE(model->banner()->message, QStringLiteral("Your changes weren't saved: Settings are locked by your team"));
        for (int minute = 0; minute < 3; ++minute) {
            h.clock->advance(60);
            h.scriptEmptyChanges();
            run(model->pollChanges(false));
        }
        QTest::qWait(3 * int(h.timings.saveDelay.count()));
        QCOMPARE(h.transport->count("GET", Settings), 2); // the load's and the refused one
        QVERIFY(keptShown(*model));

        model->retryUnsavedChanges();
        QTRY_VERIFY(!model->hasUnsavedChanges());
        QCOMPARE(serviceHas(h).horizonDays, 30);
    }

    // MARK: an answer never heard

    // Quit while a write is out: the service took it, the answer never came.
    // The web changes the same day while the app is down; the next start
    // keeps the web's hours, says which change of the host's was not kept,
    // and puts nothing older back.
    void aWriteWhoseAnswerWasLostPutsNothingOlderBack()
    {
        ModelHarness h;
        h.timings.saveDelay = std::chrono::seconds(30);
        auto model = loaded(h);
        QVERIFY(model);
        const HostSettings before = ModelHarness::hostSettings();
        // Taken, and the answer never comes before the quit gives up.
        h.transport->hold("PUT", Settings, ScriptedTransport::Reply{200, {}, {}, false, 0, false, true});
        model->editSettings([](HostSettings &s) { s.availability = AvailabilityMath::set(s.availability, 2, {TimeRange(540, 720)}); });
        QVERIFY(!model->finishPendingSaves(std::chrono::milliseconds(300)));
        QCOMPARE(h.transport->count("PUT", Settings), 1);
        model.reset();

        HostSettings web = before;
        web.availability = AvailabilityMath::set(web.availability, 2, {TimeRange(600, 660)});
        ModelHarness next;
        QVERIFY(QDir().mkpath(next.dataFolder()));
        QVERIFY(QFile::copy(h.dataFolder() + QStringLiteral("/settings-edit-v1.json"),
                            next.dataFolder() + QStringLiteral("/settings-edit-v1.json")));
        next.cacheAccount();
        next.scriptRefresh({}, {}, web);
        next.scriptEmptyChanges();
        auto restarted = next.make();
        run(restarted->refresh(false));
        QTRY_VERIFY(!restarted->saving() && !restarted->hasUnsavedChanges());
        QCOMPARE(next.transport->count("PUT", Settings), 0);
        QCOMPARE(serviceHas(next).availability, web.availability);
        QCOMPARE(restarted->draftSettings()->availability, web.availability);
        QCOMPARE(notices(*restarted),
                 QStringList{QStringLiteral("Your change to the hours on Monday wasn't kept: it was changed again on the web.")});
    }

    // MARK: lists the merge cannot key

    // Types without ids of their own: the host renames one while the web
    // changes another. The web's types stay, and the host is told.
    void typesWithoutIDsKeepTheWebsChangesAndSaySo()
    {
        const auto withoutIDs = [](const std::function<void(QJsonArray &)> &change) {
            QJsonObject document = ModelHarness::hostSettings().toJson();
            QJsonArray types;
            for (const QJsonValue &type : document.value(QStringLiteral("eventTypes")).toArray()) {
                QJsonObject t = type.toObject();
                t.remove(QStringLiteral("id"));
                types.append(t);
            }
            change(types);
            document.insert(QStringLiteral("eventTypes"), types);
            return HostSettings::fromJson(document);
        };
        ModelHarness h;
        h.scriptRefresh({}, {}, withoutIDs([](QJsonArray &) {}));
        h.scriptEmptyChanges();
        auto model = h.make();
        run(model->refresh(false));
        QVERIFY(model->draftSettings());
        const HostSettings web = withoutIDs([](QJsonArray &types) {
            QJsonObject deep = types[1].toObject();
            deep.insert(QStringLiteral("minutes"), 90);
            types[1] = deep;
        });
        h.transport->keepDocument(Settings, ModelHarness::json(web.toJson()));
        model->editSettings([](HostSettings &s) { s.eventTypes[0].title = QStringLiteral("Hello"); });
        QTRY_VERIFY(!model->saving() && !model->hasUnsavedChanges());
        QCOMPARE(serviceHas(h).eventTypes, web.eventTypes);
        QCOMPARE(notices(*model),
                 QStringList{QStringLiteral("Your change to the event types wasn't kept: they were changed on the web at the same time.")});
    }

    // MARK: every banner has a way out

    // Refused while the session has also expired: the banner says both, and
    // offers the sign-in beside Retry and Discard.
    void aRefusedEditOffersTheSignInTheSessionNeeds()
    {
        ModelHarness h;
        auto model = withKeptEdit(h, 422);
        QVERIFY(model);
        h.transport->respond("GET", QStringLiteral("sync/changes"), 401);
        run(model->pollChanges(false));
        const Banner shown = model->banner().value_or(Banner{});
        QCOMPARE(shown.subject, Banner::Subject::unsavedChanges);
        QVERIFY(shown.message.endsWith(QStringLiteral("\nYour session has expired. Sign in again.")));
        QVERIFY(shown.signIn && shown.retry && shown.discard);
    }

    // A kept-edit file that does not read is set aside, and the host told once.
    void aTruncatedEditFileIsSetAsideAndSaid()
    {
        ModelHarness h;
        auto model = withKeptEdit(h, 0);
        QVERIFY(model);
        model.reset();
        const QString path = h.dataFolder() + QStringLiteral("/settings-edit-v1.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        file.close();
        QVERIFY(PrivateFile::write(path, whole.left(whole.size() - 20), false));

        model = h.make();
        QCOMPARE(model->banner().value_or(Banner{}).message,
                 QStringLiteral("An unsaved change to your settings couldn't be restored."));
        QVERIFY(!model->hasUnsavedChanges());
        QVERIFY(QFile::exists(path + QStringLiteral(".unreadable")));
        QVERIFY(!editFileExists(h));
        model.reset();
        model = h.make();
        QVERIFY(!model->banner());
    }

    // MARK: a failed action stays said

    // A cancel that did not happen stays said through the minute's polls and
    // an expired session, beside the session's own line; after a sign-in, a
    // minute later, Retry cancels once, with the new token.
    void aFailedActionOutlivesAnExpiredSession_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("offline") << 0 << QStringLiteral("The booking with Ann Lee wasn't cancelled: you're offline.");
        QTest::newRow("session expired")
            << 401 << QStringLiteral("The booking with Ann Lee wasn't cancelled: Your session has expired. Sign in again.");
    }
    void aFailedActionOutlivesAnExpiredSession()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        ModelHarness h;
        auto model = loaded(h);
        QVERIFY(model);
        if (status == 0)
            h.transport->fail("POST", QStringLiteral("sync/cancel"));
        else
            h.transport->respond("POST", QStringLiteral("sync/cancel"), status);
        model->cancel(model->upcoming().first());
        QTRY_COMPARE(model->banner().value_or(Banner{}).message, message);

        for (int minute = 0; minute < 2; ++minute) {
            h.clock->advance(60);
            h.transport->respond("GET", QStringLiteral("sync/changes"), 401);
            run(model->pollChanges(false));
        }
        // A failed save meanwhile does not erase it either.
        model->editSettings([](HostSettings &s) { s.horizonDays = 30; });
        QTRY_VERIFY(model->hasUnsavedChanges() && !model->saving());
        const Banner shown = model->banner().value_or(Banner{});
        QCOMPARE(shown.subject, Banner::Subject::action);
        QCOMPARE(shown.message, status == 401 ? message : message + QStringLiteral("\nYour session has expired. Sign in again."));
        QVERIFY(shown.signIn && shown.retry);

        // Once the service answers, a dropped connection is no longer told as being offline.
        signInAndRetryTheCancel(h, *model,
                                status == 0 ? QStringLiteral("The booking with Ann Lee wasn't cancelled: the connection was lost.")
                                            : message);
    }

    // MARK: a refused host action

    void aRefusedActionSaysSoAndRetryDoesItOnce_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("rate limited") << 429 << QStringLiteral("Too many requests. Try again in a moment.");
        QTest::newRow("server error") << 503 << QStringLiteral("Server error (503).");
    }
    void aRefusedActionSaysSoAndRetryDoesItOnce()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        ModelHarness h;
        auto model = loaded(h);
        QVERIFY(model);
        h.transport->respond("POST", QStringLiteral("sync/cancel"), status);
        model->cancel(model->upcoming().first());
        QTRY_VERIFY(model->banner());
        QCOMPARE(*model->banner(), (Banner{QStringLiteral("The booking with Ann Lee wasn't cancelled: ") + message,
                                           Banner::Kind::error, true, false, Banner::Subject::action}));

        h.transport->respond("POST", QStringLiteral("sync/cancel"), 200, "{}");
        h.scriptRefresh();
        model->retry();
        QTRY_COMPARE(model->banner().value_or(Banner{}).message, QStringLiteral("Booking cancelled. Ann Lee was notified."));
        QCOMPARE(h.transport->count("POST", QStringLiteral("sync/cancel")), 2);
        const auto cancels = h.transport->requests("POST", QStringLiteral("sync/cancel"));
        QCOMPARE(cancels.last().body, cancels.first().body);
    }

    // An action refused for an expired session stays said through the
    // sign-in, and Retry then runs it with the new token.
    void anActionRefusedSignedOutRunsAgainOnceSignedIn()
    {
        ModelHarness h;
        auto model = loaded(h);
        QVERIFY(model);
        h.transport->respond("POST", QStringLiteral("sync/cancel"), 401);
        model->cancel(model->upcoming().first());
        QTRY_VERIFY(model->banner());
        QCOMPARE(*model->banner(),
                 (Banner{QStringLiteral("The booking with Ann Lee wasn't cancelled: Your session has expired. Sign in again."),
                         Banner::Kind::error, true, true, Banner::Subject::action}));
        QVERIFY(model->needsSignIn());

        signInAndRetryTheCancel(h, *model, QStringLiteral("The booking with Ann Lee wasn't cancelled: Your session has expired. Sign in again."));
    }

    // MARK: at quit

    // On a document read first; when that does not fit the time, the edit
    // stays for the next start.
    void quitSendsAKeptEditOnce()
    {
        ModelHarness h;
        auto model = withKeptEdit(h, 500);
        QVERIFY(model);
        h.transport->respond("GET", Settings, 200, settingsJson([](HostSettings &s) { s.minNoticeMinutes = 240; }));
        h.transport->respond("PUT", Settings, 500);
        QVERIFY(!model->finishPendingSaves(std::chrono::seconds(3))); // the service refuses again
        QCOMPARE(h.transport->count("PUT", Settings), 2);
        QCOMPARE(lastPut(*h.transport).value(QStringLiteral("minNoticeMinutes")).toInt(), 240);
        QVERIFY(QFile::exists(h.dataFolder() + QStringLiteral("/settings-edit-v1.json")));

        h.transport->hold("GET", Settings, ScriptedTransport::Reply::json(200, settingsJson([](HostSettings &) {})));
        QVERIFY(!model->finishPendingSaves(std::chrono::milliseconds(100)));
        model.reset();
        QCOMPARE(h.transport->count("PUT", Settings), 2);

        h.scriptRefresh();
        h.scriptEmptyChanges();
        h.transport->respond("PUT", Settings, 200, settingsJson([](HostSettings &s) { s.horizonDays = 30; }));
        auto next = h.make();
        run(next->refresh(false));
        QTRY_VERIFY(!next->hasUnsavedChanges());
        QCOMPARE(h.transport->count("PUT", Settings), 3);
        QCOMPARE(lastPut(*h.transport).value(QStringLiteral("horizonDays")).toInt(), 30);
    }

    void quitWaitsForTheDocumentAnEditWaitsFor()
    {
        ModelHarness h;
        auto [model, held] = editDuringTheFirstAnswer(h);
        h.transport->respond("PUT", Settings, 200, "{}");
        QTimer::singleShot(50, h.transport.get(), [&h, held] { h.transport->release(held); });
        QVERIFY(model->finishPendingSaves(std::chrono::seconds(3)));
        QCOMPARE(h.transport->count("PUT", Settings), 1);
        QCOMPARE(lastPut(*h.transport).value(QStringLiteral("horizonDays")).toInt(), 30);
        QCOMPARE(lastPut(*h.transport).value(QStringLiteral("minNoticeMinutes")).toInt(), 120);
    }
};

QTEST_MAIN(TestAppModelKeptEdit)
#include "tst_appmodel_keptedit.moc"
