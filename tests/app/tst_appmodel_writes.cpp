/*
 * Checks how AppModel writes to the service: a settings save or poll delete that overlaps a
 * refresh, a failed save that keeps its edit until Retry or reconnection, saves flushed at quit,
 * the sign-in token and its server address in the keyring, and a sign-out the keyring refuses.
 * Each test drives a ModelHarness whose scripted transport answers, holds, fails or logs each
 * request; held replies let a test decide whether a save or a refresh finishes first. The helpers
 * at the top build settings and poll bodies, script every refresh answer but one, read back the
 * last settings body sent, and detect the save-failure banner.
 */
#include "support/ModelHarness.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using ModelTest::run;

namespace {

// Starts from the harness defaults, so only these two fields differ; the notice period defaults to
// 60 minutes.
QByteArray settingsJson(qint64 horizonDays, qint64 minNoticeMinutes = 60)
{
    HostSettings s = ModelHarness::hostSettings();
    s.horizonDays = horizonDays;
    s.minNoticeMinutes = minNoticeMinutes;
    return ModelHarness::json(s.toJson());
}

// Reads the newest PUT body. It yields an empty object when nothing was sent or the body does not
// parse, so a field lookup then reads as 0.
QJsonObject sentSettings(const ScriptedTransport &transport)
{
    const auto puts = transport.requests("PUT", QStringLiteral("sync/settings"));
    return puts.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(puts.last().body.value_or(QByteArray())).object();
}

QByteArray pollsJson(const QStringList &ids)
{
    // Each poll is an unbooked 30-minute "Offsite" with no voters and no options; an empty list
    // gives a body with an empty polls array.
    QJsonArray polls;
    for (const QString &id : ids) {
        polls.append(QJsonObject{{QStringLiteral("id"), id},
                                 {QStringLiteral("title"), QStringLiteral("Offsite")},
                                 {QStringLiteral("minutes"), 30},
                                 {QStringLiteral("booked"), false},
                                 {QStringLiteral("voters"), QJsonArray()},
                                 {QStringLiteral("options"), QJsonArray()}});
    }
    return ModelHarness::json(QJsonObject{{QStringLiteral("polls"), polls}});
}

// Every refresh answer but one part's, which the test scripts itself.
void scriptRefreshExcept(const ModelHarness &h, const QString &path)
{
    const QByteArray empty = ModelHarness::list(QStringLiteral("bookings"), {});
    const QList<QPair<QString, QByteArray>> answers = {
        {QStringLiteral("sync/me"), ModelHarness::accountJson()},
        {QStringLiteral("sync/settings"), settingsJson(14)},
        {QStringLiteral("sync/bookings"), empty},
        {QStringLiteral("sync/history"), empty},
        {QStringLiteral("sync/polls"), pollsJson({})},
        {QStringLiteral("sync/google"), R"({"connected":true})"},
    };
    for (const auto &[answerPath, body] : answers) {
        // The skipped path gets no answer here, so the test can hold it or answer it itself.
        if (answerPath != path)
            h.transport->respond("GET", answerPath, 200, body);
    }
}

std::unique_ptr<AppModel> loaded(const ModelHarness &h)
{
    auto model = h.make();
    // Returns null when the first load fails; each caller checks with QVERIFY.
    if (!ModelTest::load(h, *model, {}))
        return nullptr;
    return model;
}

bool saveFailureShown(const AppModel &model)
{
    // Only an error banner about unsaved changes counts; an informational one, such as the saving
    // notice, does not.
    return model.banner() && model.banner()->subject == Banner::Subject::unsavedChanges
        && model.banner()->kind == Banner::Kind::error;
}

} // namespace

class TestAppModelWrites : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // MARK: writes and refreshes in order

    void refreshAnswerOlderThanASaveKeepsTheEdit()
    {
        ModelHarness h;
        auto model = loaded(h);
        QVERIFY(model);

        // Settings are left out here, so the held answer below is the only one for this refresh.
        scriptRefreshExcept(h, QStringLiteral("sync/settings"));
        const int held = h.transport->hold("GET", QStringLiteral("sync/settings"),
                                           ScriptedTransport::Reply::json(200, settingsJson(14)));
        model->refreshInBackground(false);
        // The held refresh is running before the edit is made.
        QTRY_VERIFY(model->loading());

        h.transport->respond("PUT", QStringLiteral("sync/settings"), 200, settingsJson(30));
        model->editSettings([](HostSettings &s) { s.horizonDays = 30; });
        QTRY_COMPARE(model->snapshot().settings->horizonDays, 30);

        // The service's copy now has the edit; the held answer is older than it.
        h.scriptRefresh({}, {}, [] {
            HostSettings s = ModelHarness::hostSettings();
            s.horizonDays = 30;
            return s;
        }());
        // The held answer still says 14 and is older than the save, so it must not overwrite 30.
        h.transport->release(held);
        QTRY_VERIFY(!model->loading());
        QCOMPARE(model->draftSettings()->horizonDays, 30);
        QCOMPARE(model->snapshot().settings->horizonDays, 30);
        // A follow-up refresh asks again (after the save's own read).
        QTRY_COMPARE(h.transport->count("GET", QStringLiteral("sync/settings")), 4);
        QTRY_VERIFY(!model->loading());
        QCOMPARE(model->draftSettings()->horizonDays, 30);

        h.transport->respond("PUT", QStringLiteral("sync/settings"), 200, settingsJson(30, 120));
        model->editSettings([](HostSettings &s) { s.minNoticeMinutes = 120; });
        QTRY_COMPARE(h.transport->count("PUT", QStringLiteral("sync/settings")), 2);
        // The second edit builds on 30, so the draft was never reset to the held 14.
        QCOMPARE(sentSettings(*h.transport).value(QStringLiteral("horizonDays")).toInt(), 30);
        QCOMPARE(sentSettings(*h.transport).value(QStringLiteral("minNoticeMinutes")).toInt(), 120);
    }

    void pollDeletedDuringARefreshGoesWithTheFollowUp()
    {
        ModelHarness h;
        auto model = h.make();
        scriptRefreshExcept(h, QStringLiteral("sync/polls"));
        h.transport->respond("GET", QStringLiteral("sync/polls"), 200, pollsJson({QStringLiteral("p1")}));
        h.scriptEmptyChanges();
        run(model->refresh(false));
        QCOMPARE(model->snapshot().polls.size(), 1);

        scriptRefreshExcept(h, QStringLiteral("sync/polls"));
        const int held = h.transport->hold("GET", QStringLiteral("sync/polls"),
                                           ScriptedTransport::Reply::json(200, pollsJson({QStringLiteral("p1")})));
        model->refreshInBackground(true);
        QTRY_VERIFY(model->loading());
        h.transport->respond("POST", QStringLiteral("sync/polls/delete"), 200, "{}");
        model->deletePoll(model->snapshot().polls.first());
        // The delete is sent while the refresh is still waiting on its stale poll list.
        QTRY_COMPARE(h.transport->count("POST", QStringLiteral("sync/polls/delete")), 1);
        QTRY_COMPARE(model->banner().value_or(Banner{}).message, QStringLiteral("Poll deleted"));

        scriptRefreshExcept(h, QStringLiteral("sync/polls"));
        h.transport->respond("GET", QStringLiteral("sync/polls"), 200, pollsJson({}));
        h.transport->release(held);
        // The third read is the follow-up, whose empty list clears p1 that the stale answer still
        // carried.
        QTRY_COMPARE(h.transport->count("GET", QStringLiteral("sync/polls")), 3);
        QTRY_VERIFY(model->snapshot().polls.isEmpty());
        QVERIFY(!model->loading());
    }

    // MARK: a failed save keeps the edit

    void failedSaveKeepsTheEditUntilTaken_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Back online, the edit goes again by itself; one the service refused waits for Retry.
        QTest::addColumn<bool>("byItself");
        QTest::newRow("server error") << 500 << QByteArray("{}") << false;
        QTest::newRow("rate limited") << 429 << QByteArray("{}") << false;
        // Status 0 marks the dropped-connection row, which is scripted as a transport failure
        // rather than an HTTP status.
        QTest::newRow("dropped connection") << 0 << QByteArray() << true;
    }

    void failedSaveKeepsTheEditUntilTaken()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, byItself);
        ModelHarness h;
        auto model = loaded(h);
        QVERIFY(model);

        if (status == 0)
            h.transport->fail("PUT", QStringLiteral("sync/settings"));
        else
            h.transport->respond("PUT", QStringLiteral("sync/settings"), status, body);
        // The confirmation text is given, but a failure must show the error banner instead.
        model->editSettings([](HostSettings &s) { s.horizonDays = 30; }, QStringLiteral("Availability updated"));
        QTRY_VERIFY(saveFailureShown(*model));
        const Banner failure = *model->banner();
        QVERIFY2(failure.message.startsWith(QStringLiteral("Your changes weren't saved: ")), qPrintable(failure.message));
        QVERIFY(!failure.message.contains(QStringLiteral("retry shortly")));
        QVERIFY(!failure.message.contains(QStringLiteral("Showing saved data")));
        QVERIFY(failure.retry);
        QVERIFY(model->hasUnsavedChanges());

        // A refresh brings a newer document: the edit stays on top of it.
        h.transport->clearLog();
        // The next settings PUT is held, answering horizon 30 with a 90-minute notice.
        const int held = h.transport->hold("PUT", QStringLiteral("sync/settings"),
                                           ScriptedTransport::Reply::json(200, settingsJson(30, 90)));
        // The refresh brings a 90-minute notice from the service, and the unsent edit's horizon of
        // 30 must sit on top of it.
        h.scriptRefresh({}, {}, [] {
            HostSettings s = ModelHarness::hostSettings();
            s.minNoticeMinutes = 90;
            return s;
        }());
        run(model->refresh(false));
        QVERIFY(model->lastRefresh());
        QCOMPARE(model->draftSettings()->horizonDays, 30);
        QCOMPARE(model->draftSettings()->minNoticeMinutes, 90);
        if (byItself) {
            QTRY_COMPARE(h.transport->count("PUT", QStringLiteral("sync/settings")), 1);
        } else {
            // A save the service refused does not resend on a refresh alone.
            QCOMPARE(h.transport->count("PUT", QStringLiteral("sync/settings")), 0);
            QVERIFY(saveFailureShown(*model));
            // Retry sends the save once, on the document read first, and its success clears the error.
            h.transport->respond("GET", QStringLiteral("sync/settings"), 200, settingsJson(14, 90));
            model->retry();
        }
        // Whether sent by itself or through Retry, exactly one PUT goes out.
        QTRY_COMPARE(h.transport->count("PUT", QStringLiteral("sync/settings")), 1);
        // On its way, it says so.
        QVERIFY(!saveFailureShown(*model));
        QCOMPARE(model->banner().value_or(Banner{}).message, QStringLiteral("Saving your changes\u2026"));
        model->retry(); // a second key press while the save is under way sends nothing more
        h.transport->release(held);
        QTRY_VERIFY(!model->hasUnsavedChanges());
        QCOMPARE(h.transport->count("PUT", QStringLiteral("sync/settings")), 1);
        // The single account read is from the refresh above; neither Retry nor the save asks
        // again.
        QCOMPARE(h.transport->count("GET", QStringLiteral("sync/me")), 1);
        QCOMPARE(sentSettings(*h.transport).value(QStringLiteral("horizonDays")).toInt(), 30);
        QCOMPARE(sentSettings(*h.transport).value(QStringLiteral("minNoticeMinutes")).toInt(), 90);
        QVERIFY(!saveFailureShown(*model));
        QCOMPARE(model->snapshot().settings->horizonDays, 30);
    }

    void confirmationFollowsTheServiceAnswer()
    {
        ModelHarness h;
        auto model = loaded(h);
        QVERIFY(model);
        const int held = h.transport->hold("PUT", QStringLiteral("sync/settings"),
                                           ScriptedTransport::Reply::json(200, settingsJson(30)));
        model->editSettings([](HostSettings &s) { s.horizonDays = 30; }, QStringLiteral("Availability updated"));
        // While the save is in flight, no confirmation is shown.
        QTRY_VERIFY(model->saving());
        QVERIFY(!model->banner());
        h.transport->release(held);
        QTRY_VERIFY(model->banner());
        // The confirmation appears only after the service answers.
        QCOMPARE(*model->banner(), (Banner{QStringLiteral("Availability updated"), Banner::Kind::info, false}));
    }

    // MARK: nothing lost at quit

    void pendingSaveIsSentAtQuit()
    {
        ModelHarness h;
        // With a 30-second delay the save would not go out during the test, so finishPendingSaves
        // must send it at once.
        h.timings.saveDelay = std::chrono::seconds(30);
        auto model = loaded(h);
        QVERIFY(model);
        h.transport->respond("PUT", QStringLiteral("sync/settings"), 200, settingsJson(30));
        model->editSettings([](HostSettings &s) { s.horizonDays = 30; });
        QVERIFY(model->finishPendingSaves(std::chrono::seconds(3)));
        QCOMPARE(h.transport->count("PUT", QStringLiteral("sync/settings")), 1);
        QCOMPARE(sentSettings(*h.transport).value(QStringLiteral("horizonDays")).toInt(), 30);
    }

    void quitWaitsForASaveOnlyThatLong()
    {
        ModelHarness h;
        auto model = loaded(h);
        QVERIFY(model);
        h.transport->hold("PUT", QStringLiteral("sync/settings"), ScriptedTransport::Reply::json(200, settingsJson(30)));
        model->editSettings([](HostSettings &s) { s.horizonDays = 30; });
        QElapsedTimer clock;
        clock.start();
        // The PUT is held and never answered, so the wait gives up and reports false; the 2000 ms
        // bound leaves slack over the 200 ms budget.
        QVERIFY(!model->finishPendingSaves(std::chrono::milliseconds(200)));
        QVERIFY(clock.elapsed() < 2000);
        QCOMPARE(h.transport->count("PUT", QStringLiteral("sync/settings")), 1);
        // The held reply is released before the harness goes away.
        h.transport->releaseAll();
    }

    // MARK: a token and its address

    void tokenWithoutAddressSignsInWhenTheKeyringWontTakeIt()
    {
        ModelHarness h;
        h.settings->setValue(QStringLiteral("serverURL"), QStringLiteral("https://first.example"));
        // The keyring refuses to store the server address, yet the token is used with the address
        // from the serverURL setting.
        h.tokens->refusedWrites = {QStringLiteral("api-server")};
        auto model = h.make();
        QVERIFY(!model->needsSignIn());
        QVERIFY(!model->banner());
        QCOMPARE(h.tokens->tokenServer(), std::optional<QString>(QStringLiteral("https://first.example")));
        QVERIFY(!h.tokens->read(QStringLiteral("api-server")));

        // Written once the keyring takes it.
        h.tokens->refusedWrites.clear();
        // The next load writes the address, now that the keyring accepts it.
        QVERIFY(ModelTest::load(h, *model, {}));
        QCOMPARE(h.tokens->read(QStringLiteral("api-server")), std::optional<QString>(QStringLiteral("https://first.example")));
    }

    void theTokensOwnAddressTypedBackSignsInAtOnce()
    {
        ModelHarness h;
        h.tokens->store(QStringLiteral("tok"), QUrl(QStringLiteral("https://first.example")));
        h.settings->setValue(QStringLiteral("serverURL"), QStringLiteral("https://first.example"));
        auto model = h.make();
        // A different address than the token's own requires signing in again, with a banner
        // explaining it.
        model->setServerURL(QStringLiteral("https://second.example"));
        QVERIFY(model->needsSignIn());
        QVERIFY(model->banner());
        // Typing the token's own address back restores the sign-in and clears the banner, with no
        // new sign-in.
        model->setServerURL(QStringLiteral("https://first.example"));
        QVERIFY(!model->needsSignIn());
        QVERIFY(!model->banner());
    }

    // MARK: a sign-out that signs out

    void signOutTheKeyringRefusesHoldsAfterARestart()
    {
        ModelHarness h;
        auto model = loaded(h);
        QVERIFY(model);
        // The keyring refuses deletes, so the token stays stored.
        h.tokens->refuseDeletes = true;
        model->signOut();
        QVERIFY(model->needsSignIn());
        QVERIFY(model->banner());
        QCOMPARE(model->banner()->message, QStringLiteral("Couldn't remove the sign-in token from the system keyring."));
        model.reset();

        // Next start: the token still in the keyring is not used.
        h.transport->clearLog();
        auto restarted = h.make();
        QVERIFY(restarted->needsSignIn());
        run(restarted->refresh(false));
        // Not one request goes out: the pending sign-out outweighs the token still in the keyring.
        QCOMPARE(h.transport->log().size(), 0);

        // Once the keyring lets go, the token is deleted and the mark goes.
        h.tokens->refuseDeletes = false;
        restarted.reset();
        // This start deletes the token and clears the signOutPending setting, now that the keyring
        // allows it.
        auto third = h.make();
        QVERIFY(third->needsSignIn());
        QVERIFY(!h.tokens->token());
        QVERIFY(!h.settings->value(QStringLiteral("signOutPending")).toBool());
    }
};

// Runs with a full application object, unlike the snapshot tests.
QTEST_MAIN(TestAppModelWrites)
#include "tst_appmodel_writes.moc"
