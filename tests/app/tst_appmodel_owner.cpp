/*
 * Tests that AppModel acts only for the account a token is known to belong to. Each test builds a
 * ModelHarness, makes a model that refreshed as account 1, then changes the token, address or
 * account. Replies are scripted or held on the harness's transport before the call that uses them.
 * A held sync/me answer keeps the new account unknown until the test releases it. While it is
 * held, no action may reach the transport and no banner may offer to run for the wrong account.
 * Once it answers, actions resume with the new token, and a write always goes with the token and
 * address of the read it follows.
 */
#include "support/ModelHarness.h"

#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using ModelTest::run;

namespace {

// Shared by the scripted replies and the counts, so a cancel that is answered is also the one that
// is counted.
constexpr auto cancelPath = "sync/cancel";

QByteArray account(qint64 id)
{
    return ModelHarness::json(QJsonObject{{QStringLiteral("id"), id},
                                          {QStringLiteral("email"), QStringLiteral("host%1@example.com").arg(id)}});
}

// Only passed to deletePoll where no write may leave, so nothing beyond its id and title is set.
Poll poll()
{
    Poll p;
    p.id = QStringLiteral("p1");
    p.title = QStringLiteral("Team sync");
    return p;
}

// A model that refreshed once, as account 1, with one booking.
std::unique_ptr<AppModel> refreshed(const ModelHarness &h, const Booking &booking)
{
    // Scripted before the model is made, so the refresh below finds its answers waiting.
    h.scriptRefresh({booking});
    h.scriptEmptyChanges();
    auto model = h.make();
    // run drives the refresh to its end, so the model comes back with the booking shown and its
    // account known.
    run(model->refresh(false));
    return model;
}

// The entries about host actions, top first.
QList<BannerState::Entry> actions(const AppModel &model)
{
    QList<BannerState::Entry> out;
    // Keeps banners() order and drops every entry not about an action, such as service state or a
    // confirmation.
    for (const BannerState::Entry &entry : model.banners()) {
        if (entry.banner.subject == Banner::Subject::action)
            out.append(entry);
    }
    return out;
}

// The POST counts of every write path summed; zero means no action of any kind reached the
// transport.
qsizetype writes(const ModelHarness &h)
{
    return h.transport->count("POST", QString::fromLatin1(cancelPath))
        + h.transport->count("POST", QStringLiteral("sync/noshow"))
        + h.transport->count("POST", QStringLiteral("sync/polls"))
        + h.transport->count("POST", QStringLiteral("sync/polls/delete"))
        + h.transport->count("POST", QStringLiteral("sync/connect-link"));
}

// Signs in with a new token, at the address in use or at another one, with the
// new account's first answer held; returns the held request's id.
int signInHeld(const ModelHarness &h, AppModel &model, bool otherAddress, qint64 accountID)
{
    // Without another address the token is stored for the address already in use, so the sign-in
    // stays on the same server.
    const QString address = otherAddress ? QStringLiteral("http://127.0.0.2:8080") : model.baseURL().toString();
    // Held, so the new account stays unknown until the caller releases this id.
    const int held = h.transport->hold("GET", QStringLiteral("sync/me"),
                                       ScriptedTransport::Reply::json(200, account(accountID)));
    // The rest of the refresh that the sign-in starts, with no bookings.
    h.scriptRefresh({});
    // The token is bound to its address before the model hears of the sign-in, so signedIn finds
    // tok2 for it.
    h.tokens->store(QStringLiteral("tok2"), QUrl(address));
    // Only the other-address case moves the model; otherwise the token's address already matches.
    if (otherAddress)
        model.setServerURL(address);
    model.signedIn();
    return held;
}

} // namespace

class TestAppModelOwner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Run once, before any test.
    void initTestCase() { TestEnvironment::fix(); }

    // From a sign-in or another address until the new account has answered,
    // no action leaves, and nothing of the former account is said to be this one's.
    void nothingActsWhileTheAccountIsUnknown_data()
    {
        QTest::addColumn<bool>("otherAddress");
        QTest::newRow("a sign-in") << false;
        QTest::newRow("a sign-in at another address") << true;
    }
    void nothingActsWhileTheAccountIsUnknown()
    {
        QFETCH(bool, otherAddress);
        ModelHarness h;
        const Booking booking = h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60);
        auto model = refreshed(h, booking);
        // Before the sign-in the account is known, so the checks after it test a real change.
        QVERIFY(model->canAct());
        QVERIFY(!model->accountLoading());
        QVERIFY(model->lastRefresh());

        const int held = signInHeld(h, *model, otherAddress, 2);
        // Waits until the held sync/me is really sent, so the model is checked mid sign-in and not
        // before it began.
        QTRY_COMPARE(h.transport->inFlight("GET", QStringLiteral("sync/me")), 1);
        QVERIFY(!model->canAct());
        QVERIFY(model->accountLoading());
        QVERIFY(!model->lastRefresh()); // no "Updated" time of the former account
        // Every kind of write is tried; writes() below must still count none of them.
        model->cancel(booking);
        model->setNoShow(booking, true);
        model->deletePoll(poll());
        model->createPoll(QStringLiteral("Sync"), QStringLiteral("intro"));
        model->connectGoogle();
        // A link would carry the former account's handle as this one's.
        model->copyLink(ModelHarness::eventType(QStringLiteral("intro"), QStringLiteral("Intro Call")));
        // Gives any queued request time to reach the transport before counting.
        QTest::qWait(20);
        QCOMPARE(writes(h), 0);
        QVERIFY(actions(*model).isEmpty());
        // copyLink leaves no request, so the desktop's clipboard copies show whether it ran.
        QVERIFY(h.desktop->copies.isEmpty());

        // The changes poll that follows the released answer.
        h.scriptEmptyChanges();
        h.transport->release(held);
        // The answer is handled through the event loop, so the test waits for it.
        QTRY_VERIFY(model->canAct());
        QVERIFY(!model->accountLoading());
        QVERIFY(model->lastRefresh());
        QTRY_VERIFY(!model->loading());
        model->copyLink(ModelHarness::eventType(QStringLiteral("intro"), QStringLiteral("Intro Call")));
        QCOMPARE(h.desktop->copies.size(), 1);
        // Scripted before the cancel so its reply is ready when the request leaves.
        h.transport->respond("POST", QString::fromLatin1(cancelPath), 200, "{}");
        model->cancel(booking);
        QTRY_COMPARE(h.transport->count("POST", QString::fromLatin1(cancelPath)), 1);
        // The action carries the new sign-in's token, not the one from before.
        QCOMPARE(h.transport->requests("POST", QString::fromLatin1(cancelPath)).first().header("Authorization"),
                 QByteArray("Bearer tok2"));
    }

    // A failed action's Retry waits while the account is unknown; once another
    // account shows, or the same account's number on another server, the
    // failure stays said but can no longer run for it.
    void aFailedActionWaitsForItsOwnAccount_data()
    {
        QTest::addColumn<qint64>("newAccount");
        QTest::addColumn<bool>("otherAddress");
        QTest::addColumn<bool>("retryAfter");
        // Only the same account id on the same address may run the old failure again.
        QTest::newRow("the same account again") << qint64(1) << false << true;
        QTest::newRow("another account") << qint64(2) << false << false;
        QTest::newRow("the same account id on another server") << qint64(1) << true << false;
    }
    void aFailedActionWaitsForItsOwnAccount()
    {
        QFETCH(qint64, newAccount);
        QFETCH(bool, otherAddress);
        QFETCH(bool, retryAfter);
        ModelHarness h;
        const Booking booking = h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60);
        auto model = refreshed(h, booking);
        // A 503 makes the cancel fail, leaving one action banner that offers Retry.
        h.transport->respond("POST", QString::fromLatin1(cancelPath), 503, R"({"error":"busy"})");
        model->cancel(booking);
        QTRY_COMPARE(actions(*model).size(), 1);
        QVERIFY(actions(*model).first().banner.retry);
        // Kept to show the failure is still said, word for word, after the account answers.
        const QString said = actions(*model).first().banner.message;

        const int held = signInHeld(h, *model, otherAddress, newAccount);
        QTRY_COMPARE(h.transport->inFlight("GET", QStringLiteral("sync/me")), 1);
        QCOMPARE(actions(*model).size(), 1);
        // While the account is unknown, the banner stops offering Retry.
        QVERIFY(!actions(*model).first().banner.retry);
        // Both retry paths are tried; the count below stays at the first, failed cancel.
        model->retryBanner(actions(*model).first().key);
        model->retry();
        QTest::qWait(20);
        QCOMPARE(h.transport->count("POST", QString::fromLatin1(cancelPath)), 1);

        h.scriptEmptyChanges();
        h.transport->release(held);
        QTRY_VERIFY(model->canAct());
        QTRY_VERIFY(!model->loading());
        QCOMPARE(actions(*model).size(), 1); // never dropped unsaid
        QCOMPARE(actions(*model).first().banner.message, said);
        QCOMPARE(actions(*model).first().banner.retry, retryAfter);

        // Both are ready in case the retry runs; in the rows where it may not, nothing takes them.
        h.transport->respond("POST", QString::fromLatin1(cancelPath), 200, "{}");
        h.scriptRefresh({});
        model->retryBanner(actions(*model).first().key);
        QTest::qWait(20);
        // Same account: the failed cancel plus the retried one make 2; any other row stays at 1.
        QCOMPARE(h.transport->count("POST", QString::fromLatin1(cancelPath)), retryAfter ? 2 : 1);
        // value(0) yields a default entry if the list is already empty.
        model->dismissBanner(actions(*model).value(0).key);
        QTRY_VERIFY(actions(*model).isEmpty());
    }

    // A start after a sign-in, or another address, whose answers never came
    // knows no more than the run that quit: the account the cache holds is not
    // taken for the token's, and nothing acts on its bookings, until the
    // service answers. Confirmed, the next start takes it at once.
    void aStartWaitsForTheAccountTheLastRunNeverHeard_data()
    {
        QTest::addColumn<bool>("otherAddress");
        QTest::newRow("a sign-in") << false;
        QTest::newRow("a sign-in at another address") << true;
    }
    void aStartWaitsForTheAccountTheLastRunNeverHeard()
    {
        QFETCH(bool, otherAddress);
        ModelHarness h;
        const Booking booking = h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60);
        // The cached account stands for what a former run left behind.
        h.cacheAccount({booking});
        {
            // Destroyed at the end of this block with sync/me still held: a run that quit before
            // the account answered.
            auto quitting = h.make();
            QVERIFY(quitting->canAct());
            // The held id is dropped because this answer is never released.
            signInHeld(h, *quitting, otherAddress, 2);
            QTRY_COMPARE(h.transport->inFlight("GET", QStringLiteral("sync/me")), 1);
        }

        // A fresh model over the same harness state, as at the next start.
        auto model = h.make();
        QCOMPARE(model->snapshot().upcoming.size(), 1); // the former account's, still shown
        QVERIFY(!model->needsSignIn());
        QVERIFY(!model->canAct());
        QVERIFY(model->accountLoading());
        // No settings draft is offered for an account not yet confirmed.
        QVERIFY(!model->draftSettings());
        model->cancel(booking);
        model->setNoShow(booking, true);
        model->deletePoll(poll());
        model->copyLink(ModelHarness::eventType(QStringLiteral("intro"), QStringLiteral("Intro Call")));
        QTest::qWait(20);
        QCOMPARE(writes(h), 0);
        QVERIFY(h.desktop->copies.isEmpty());

        h.scriptRefresh({});
        h.scriptEmptyChanges();
        run(model->refresh(false));
        // The new run asks with the token the quitting run had stored.
        QCOMPARE(h.transport->requests("GET", QStringLiteral("sync/me")).last().header("Authorization"),
                 QByteArray("Bearer tok2"));
        QVERIFY(model->canAct());
        QVERIFY(!model->accountLoading());
        QTRY_VERIFY(!model->loading());
        // The next start comes after the account was confirmed, so it can act at once.
        model.reset();
        QVERIFY(h.make()->canAct());
    }

    // The sign-out's account of what it lets go, as things stand; afterwards an
    // action that was under way is said, also once the same account is back.
    void signOutSaysAllItLetsGo()
    {
        ModelHarness h;
        const Booking ann = h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60);
        const Booking bo = h.booking(QStringLiteral("b2"), QStringLiteral("intro"), 90, 30, BookingStatus::confirmed,
                                     QStringLiteral("Bo Chen"));
        auto model = refreshed(h, ann);
        // With nothing under way, signing out loses nothing.
        QVERIFY(model->signOutLosses().isEmpty());

        // Three things are left pending: a failed cancel, a held no-show and a settings edit the
        // service always rejects.
        h.transport->respond("POST", QString::fromLatin1(cancelPath), 503, R"({"error":"busy"})");
        model->cancel(ann);
        QTRY_COMPARE(actions(*model).size(), 1);
        h.transport->hold("POST", QStringLiteral("sync/noshow"), ScriptedTransport::Reply::json(200, "{}"));
        model->setNoShow(bo, true);
        QTRY_COMPARE(h.transport->inFlight("POST", QStringLiteral("sync/noshow")), 1);
        h.transport->respondAlways("PUT", QStringLiteral("sync/settings"), 422, R"({"error":"no"})");
        model->editSettings([](HostSettings &s) { s.horizonDays = 44; });
        // The rejected edit is kept, and no save is still running.
        QTRY_VERIFY(model->keepsAnEdit() && !model->saving());

        const QStringList losses = model->signOutLosses();
        // The settings edit comes first, then the failed cancel, then the no-show still in flight.
        QCOMPARE(losses.size(), 3);
        QCOMPARE(losses[0], QStringLiteral("Your unsaved change to your settings will be lost."));
        QVERIFY2(losses[1].contains(QStringLiteral("The booking with Ann Lee wasn't cancelled")), qPrintable(losses[1]));
        QVERIFY2(losses[2].contains(QStringLiteral("Marking the booking with Bo Chen as a no-show")),
                 qPrintable(losses[2]));

        // After sign-out only the in-flight no-show is still said, now as unsure; the failed
        // cancel's banner is gone.
        model->signOut();
        const QString unsure = QStringLiteral("The booking with Bo Chen may not have been marked as a no-show: "
                                              "the account or server changed before the service answered.");
        QCOMPARE(actions(*model).size(), 1);
        QCOMPARE(actions(*model).first().banner.message, unsure);
        QVERIFY(!actions(*model).first().banner.retry);
        // The held no-show answers only after the sign-out; the unsure banner stands.
        h.transport->releaseAll();

        // The same token and address as before, so the same account comes back.
        h.tokens->store(QStringLiteral("tok"), model->baseURL());
        h.scriptRefresh({ann});
        h.scriptEmptyChanges();
        model->signedIn();
        QTRY_VERIFY(model->canAct() && !model->loading());
        // The unsure word is not dropped when that account returns.
        QCOMPARE(actions(*model).size(), 1);
        QCOMPARE(actions(*model).first().banner.message, unsure);
    }

    // A round's write goes with its read's token and address, even when the
    // keyring's token changes under it without anyone saying so.
    void aRoundsWriteGoesWithItsReadsToken()
    {
        ModelHarness h;
        auto model = refreshed(h, h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60));
        // The read is held, so the edit's round waits between its read and its write.
        const int held = h.transport->hold("GET", QStringLiteral("sync/settings"),
                                           ScriptedTransport::Reply::json(200, ModelHarness::json(
                                                                                   ModelHarness::hostSettings().toJson())));
        // Every PUT is answered with what it sent.
        h.transport->echoAlways("PUT", QStringLiteral("sync/settings"));
        model->editSettings([](HostSettings &s) { s.horizonDays = 44; });
        QTRY_COMPARE(h.transport->inFlight("GET", QStringLiteral("sync/settings")), 1);
        // Another program wrote the keyring, and the address is retyped the same.
        QVERIFY(h.tokens->write(QStringLiteral("tok2"), QStringLiteral("api-token")));
        // A trailing slash keeps the same address.
        model->setServerURL(model->baseURL().toString() + QLatin1Char('/'));
        h.transport->release(held);
        QTRY_COMPARE(h.transport->count("PUT", QStringLiteral("sync/settings")), 1);
        const ScriptedTransport::Entry read = h.transport->requests("GET", QStringLiteral("sync/settings")).last();
        const ScriptedTransport::Entry write = h.transport->requests("PUT", QStringLiteral("sync/settings")).last();
        QCOMPARE(read.header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(write.header("Authorization"), read.header("Authorization"));
        // The write uses the read's token and URL, not the keyring's new token.
        QCOMPARE(write.url, read.url);
        QTRY_VERIFY(!model->saving());
    }

    // The service's state stands beside a confirmation and outlives it.
    void aConfirmationNeverHidesTheServiceState_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("kind");
        QTest::newRow("an expired session") << 401 << int(Banner::Kind::error);
        // Status 0 stands for a failed request rather than an HTTP reply.
        QTest::newRow("offline") << 0 << int(Banner::Kind::offline);
    }
    void aConfirmationNeverHidesTheServiceState()
    {
        QFETCH(int, status);
        QFETCH(int, kind);
        ModelHarness h;
        auto model = refreshed(h, h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60));
        if (status == 0)
            h.transport->fail("GET", QStringLiteral("sync/changes"));
        else
            h.transport->respond("GET", QStringLiteral("sync/changes"), status, "{}");
        // The failed poll sets the service-state banner that the toast must not hide.
        run(model->pollChanges(false));
        QVERIFY(model->banner());
        const Banner state = *model->banner();
        QCOMPARE(int(state.kind), kind);

        model->toast(QStringLiteral("Link copied"));
        const QList<BannerState::Entry> both = model->banners();
        QCOMPARE(both.size(), 2);
        // The confirmation shows first, the service state after it.
        QCOMPARE(both[0].banner.message, QStringLiteral("Link copied"));
        QCOMPARE(both[1].banner, state);
        // Waits for the confirmation to expire by itself.
        QTRY_COMPARE(model->banners().size(), 1); // the confirmation goes by itself
        QCOMPARE(model->banner().value_or(Banner{}), state);

        model->toast(QStringLiteral("Link copied"));
        // Dismissing the confirmation by hand leaves the service state too.
        model->dismissBanner(model->banners().first().key);
        QCOMPARE(model->banner().value_or(Banner{}), state);
    }

    // The other server's word stands beside a confirmation until the address is the token's again.
    void anotherServersTokenStandsBesideAConfirmation()
    {
        ModelHarness h;
        auto model = refreshed(h, h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60));
        const QString own = model->baseURL().toString();
        model->setServerURL(QStringLiteral("http://127.0.0.2:8080"));
        // Moving away from the token's address raises the other-server banner.
        QCOMPARE(model->banner().value_or(Banner{}).message, AppModel::otherServerText());
        model->toast(QStringLiteral("Link copied"));
        // The confirmation expires; the other-server banner stays.
        QTRY_COMPARE(model->banners().size(), 1);
        QCOMPARE(model->banner().value_or(Banner{}).message, AppModel::otherServerText());
        QVERIFY(!model->canAct());
        h.scriptRefresh({});
        h.scriptEmptyChanges();
        model->setServerURL(own);
        // Back on the token's address, a refresh clears the banner and actions are allowed again.
        run(model->refresh(false));
        QVERIFY(!model->banner());
        QVERIFY(model->canAct());
    }
};

// Generates main() to run every test slot of this class.
QTEST_MAIN(TestAppModelOwner)
#include "tst_appmodel_owner.moc"
