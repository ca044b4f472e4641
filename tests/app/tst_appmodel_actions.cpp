/*
 * Drives an AppModel built by ModelHarness against a scripted transport, a fake desktop, a token
 * store and a notification sink. It checks the banners, requests, clipboard text, files and timers
 * that follow host actions, settings edits, sign-in, sign-out and reminders. Most tests first take
 * a model that has already refreshed once, then script replies (respond, fail, hold and release)
 * before calling the model, and poll with QTRY until its asynchronous work settles. The count of
 * GET sync/me requests shows whether a silent refresh followed an action. banner() is the message
 * on show, while banners() lists the stacked entries whose keys retryBanner and dismissBanner
 * take.
 */
#include "core/api/ISODate.h"
#include "support/ModelHarness.h"

#include "core/logic/ChangeTracker.h"
#include "core/logic/SnapshotCache.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using ModelTest::run;

namespace {
// Formatted dates and times can carry U+202F, a narrow no-break space. Mapping it to a plain space
// lets expected text be written with ordinary spaces.
QString plain(QString text)
{
    // replace edits the by-value copy in place and returns it, so the caller's string is left as
    // it was.
    return text.replace(QChar(0x202F), QLatin1Char(' '));
}

// A model that refreshed once from scripted answers.
std::unique_ptr<AppModel> refreshed(const ModelHarness &h, const QList<Booking> &upcoming = {})
{
    // Both answers are queued before make, so the model's first refresh and its change poll find
    // replies waiting.
    h.scriptRefresh(upcoming);
    h.scriptEmptyChanges();
    auto model = h.make();
    // The refresh is run to its end here, so exactly one GET sync/me is logged before any caller
    // scripts more replies.
    run(model->refresh(false));
    return model;
}
} // namespace

// Each private slot is one test, and every test builds its own harness, so no scripted reply or
// file carries over between them.
class TestAppModelActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so every test sees the same environment.
    void initTestCase() { TestEnvironment::fix(); }

    // MARK: toasts

    void toastReplacesAndExpires()
    {
        ModelHarness h;
        auto model = h.make();
        // This error offers a Retry. Later checks show that it outlasts the toasts put over it.
        model->setBanner(AppModel::Banner{QStringLiteral("err"), AppModel::Banner::Kind::error, true});
        // A toast is shown at once as an info banner with no Retry, and covers the error rather
        // than removing it.
        model->toast(QStringLiteral("A"));
        QCOMPARE(*model->banner(), (AppModel::Banner{QStringLiteral("A"), AppModel::Banner::Kind::info, false}));
        // The wait makes A's expiry timer due about 200 ms before B's would be.
        QTest::qWait(200);
        // B is timed from here, so the lower bound below measures how long B itself was on show.
        model->toast(QStringLiteral("B"));
        QElapsedTimer sinceB;
        sinceB.start();
        QCOMPARE(model->banner()->message, QStringLiteral("B"));
        // The error stood beside the confirmations all along, and stays after them.
        QTRY_COMPARE(model->banner()->message, QStringLiteral("err"));
        // B stayed its whole time: A's timer, due before, found B and left it. Only
        // a lower bound, which a slow machine cannot break.
        QVERIFY2(sinceB.elapsed() >= h.timings.toastDuration.count() * 9 / 10, qPrintable(QString::number(sinceB.elapsed())));
    }

    // A repeated toast with the same text must not restart the clock. The banner goes when the
    // first toast's timer fires.
    void sameToastTwiceGoesWithTheFirstTimer()
    {
        ModelHarness h;
        // Long enough that a machine stalled for a second and more still tells the two timers apart.
        h.timings.toastDuration = std::chrono::milliseconds(4000);
        // The timings are read when the model is made, so they must be set before make.
        auto model = h.make();
        QElapsedTimer clock;
        clock.start();
        model->toast(QStringLiteral("Same"));
        // The wait is half the 4000 ms duration, so the first timer falls due at about 4000 ms and
        // the second toast's at about 6000 ms.
        QTest::qWait(2000);
        QVERIFY(model->banner());
        // This records when the second toast starts: about 2000 ms on the clock.
        const qint64 second = clock.elapsed();
        model->toast(QStringLiteral("Same"));
        // The generous timeout only caps the wait. The bound below requires removal before about
        // 5600 ms, which is well short of the second timer's 6000 ms.
        QTRY_VERIFY_WITH_TIMEOUT(!model->banner(), 10000);
        // Before the second toast's own timer (coarse: up to a twentieth early) could fire.
        QVERIFY2(clock.elapsed() < second + 3600, "removed by the first toast's timer");
    }

    // MARK: host actions

    void actionsConfirmAfterSilentRefresh_data()
    {
        // action selects the model call, path is the POST endpoint it must hit, confirmation is
        // the expected info text, and body is the exact JSON expected.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QJsonObject>("body");
        // A cancel sends only the booking id.
        QTest::newRow("cancel") << "cancel" << "sync/cancel" << "Booking cancelled. Ann Lee was notified."
                                << QJsonObject{{"id", "b1"}};
        QTest::newRow("no-show") << "noShow" << "sync/noshow" << "Marked as no-show"
                                 << QJsonObject{{"id", "b1"}, {"value", true}};
        // Clearing a no-show uses the same endpoint as marking one. Only value differs, and the
        // confirmation text differs with it.
        QTest::newRow("no-show cleared") << "noShowClear" << "sync/noshow" << "No-show cleared"
                                         << QJsonObject{{"id", "b1"}, {"value", false}};
        QTest::newRow("delete poll") << "deletePoll" << "sync/polls/delete" << "Poll deleted"
                                     << QJsonObject{{"id", "p1"}};
        // Only this row gets a reply with a url (see the test), which yields the "Link copied."
        // wording.
        QTest::newRow("create poll") << "createPoll" << "sync/polls" << "Poll created. Link copied."
                                     << QJsonObject{{"title", "Team sync"}, {"type", "intro"}};
    }
    void actionsConfirmAfterSilentRefresh()
    {
        QFETCH(QString, action);
        QFETCH(QString, path);
        QFETCH(QString, confirmation);
        QFETCH(QJsonObject, body);
        ModelHarness h;
        // The first GET sync/me comes from this refresh. The count of 2 checked below proves that
        // a second one followed the action.
        auto model = refreshed(h);
        const Booking b = h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60);
        Poll poll;
        poll.id = QStringLiteral("p1");
        // For createPoll the reply carries the link to copy. The other actions get an empty
        // object.
        h.transport->respond("POST", path, 200, action == QLatin1String("createPoll") ? "{\"url\":\"https://cal.example/poll/9\"}" : "{}");
        // These queued answers serve the silent refresh that follows a successful action.
        h.scriptRefresh();

        // This dispatch turns the data row's action name into the matching model call.
        if (action == QLatin1String("cancel"))
            model->cancel(b);
        else if (action == QLatin1String("noShow"))
            model->setNoShow(b, true);
        else if (action == QLatin1String("noShowClear"))
            model->setNoShow(b, false);
        else if (action == QLatin1String("deletePoll"))
            model->deletePoll(poll);
        else
            model->createPoll(QStringLiteral("Team sync"), QStringLiteral("intro"));

        // The action runs asynchronously. The ternary guards the moments before any banner exists,
        // when banner() is empty.
        QTRY_COMPARE(model->banner() ? model->banner()->message : QString(), confirmation);
        QCOMPARE(model->banner()->kind, AppModel::Banner::Kind::info);
        QCOMPARE(h.transport->count("GET", QStringLiteral("sync/me")), 2); // the silent refresh came first
        const auto sent = h.transport->requests("POST", path);
        QCOMPARE(sent.size(), 1);
        // The comparison is exact equality of objects, so any extra key in the request body would
        // fail it.
        QCOMPARE(QJsonDocument::fromJson(*sent.first().body).object(), body);
        // A created poll's link goes to the clipboard.
        if (action == QLatin1String("createPoll"))
            QCOMPARE(h.desktop->clipboard(), QStringLiteral("https://cal.example/poll/9"));
    }

    void createPollWithoutLinkSaysNothingWasCopied()
    {
        ModelHarness h;
        auto model = refreshed(h);
        // This reply has an id but no url, so there is nothing to copy.
        h.transport->respond("POST", QStringLiteral("sync/polls"), 200, "{\"id\":\"p2\"}");
        h.scriptRefresh();
        model->createPoll(QStringLiteral("T"), QStringLiteral("intro"));
        QTRY_VERIFY(model->banner());
        // Without a link the confirmation drops "Link copied." rather than claiming a copy.
        QCOMPARE(model->banner()->message, QStringLiteral("Poll created"));
        // The clipboard is never written.
        QVERIFY(h.desktop->copies.isEmpty());
    }

    void actionFailureShowsBanner_data()
    {
        // status is the failure status to script, and retry is whether that failure's banner
        // offers Retry: 503 does, 404 does not.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("retry");
        QTest::newRow("503 offers retry") << 503 << true;
        QTest::newRow("404 does not") << 404 << false;
    }
    void actionFailureShowsBanner()
    {
        QFETCH(int, status);
        QFETCH(bool, retry);
        ModelHarness h;
        auto model = refreshed(h);
        // No refresh is scripted, because a failed action must not trigger one. The sync/me count
        // of 1 checks this.
        h.transport->respond("POST", QStringLiteral("sync/cancel"), status, "{\"error\":\"no\"}");
        model->cancel(h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60));
        QTRY_VERIFY(model->banner());
        QCOMPARE(model->banner()->kind, AppModel::Banner::Kind::error);
        QCOMPARE(model->banner()->retry, retry);
        QCOMPARE(h.transport->count("GET", QStringLiteral("sync/me")), 1); // no refresh after a failure
    }

    // Two actions that did not happen are both said; each Retry does its own once.
    void twoFailedActionsStandSideBySide()
    {
        ModelHarness h;
        const Booking first = h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60);
        // Bo Chen's booking is a second item, so the two failure messages can be told apart by
        // name.
        const Booking second = h.booking(QStringLiteral("b2"), QStringLiteral("intro"), 120, 30, BookingStatus::confirmed,
                                         QStringLiteral("Bo Chen"));
        auto model = refreshed(h, {first, second});
        // fail drops the request instead of answering it. The model reports this as being offline.
        h.transport->fail("POST", QStringLiteral("sync/cancel"));
        // The no-show endpoint also fails, so both actions end up failing at once.
        h.transport->fail("POST", QStringLiteral("sync/noshow"));
        model->cancel(first);
        model->setNoShow(second, true);
        // Only banners whose subject is an action are kept, so banners on other subjects do not
        // shift the indices used below.
        const auto actions = [&] {
            QList<BannerState::Entry> out;
            for (const BannerState::Entry &entry : model->banners()) {
                if (entry.banner.subject == Banner::Subject::action)
                    out.append(entry);
            }
            return out;
        };
        // Two failures give two entries: the second does not replace the first.
        QTRY_COMPARE(actions().size(), 2);
        // Entries keep the order of failure: Ann's cancel first, Bo's no-show second.
        QCOMPARE(actions()[0].banner.message, QStringLiteral("The booking with Ann Lee wasn't cancelled: you're offline."));
        QCOMPARE(actions()[1].banner.message,
                 QStringLiteral("The booking with Bo Chen wasn't marked as a no-show: you're offline."));

        // The no-show endpoint now succeeds, while cancel still fails.
        h.transport->respond("POST", QStringLiteral("sync/noshow"), 200, "{}");
        // This queues answers for the refresh that follows the successful retry.
        h.scriptRefresh({first, second});
        // Retrying by key resends only Bo's no-show. Ann's cancel is not sent.
        model->retryBanner(actions()[1].key);
        // The test waits for both the second no-show POST and the end of the refresh before
        // counting banners.
        QTRY_VERIFY(!model->loading() && h.transport->count("POST", QStringLiteral("sync/noshow")) == 2);
        QTRY_COMPARE(actions().size(), 1);
        // Ann's banner stays, but once a request has succeeded its wording changes from offline to
        // a lost connection.
        QCOMPARE(actions()[0].banner.message, QStringLiteral("The booking with Ann Lee wasn't cancelled: the connection was lost."));

        h.transport->respond("POST", QStringLiteral("sync/cancel"), 200, "{}");
        // This refresh lists only Bo's booking, as the service would show it after Ann's cancel
        // goes through.
        h.scriptRefresh({second});
        // Only one action entry is left, so index 0 is now Ann's.
        model->retryBanner(actions()[0].key);
        QTRY_VERIFY(actions().isEmpty() && !model->loading());
        // Each endpoint got two POSTs, one failure and one retry, so no retry was sent twice.
        QCOMPARE(h.transport->count("POST", QStringLiteral("sync/cancel")), 2);
        QCOMPARE(h.transport->count("POST", QStringLiteral("sync/noshow")), 2);
        // The last cancel carried Ann's id b1.
        QCOMPARE(QJsonDocument::fromJson(*h.transport->requests("POST", QStringLiteral("sync/cancel")).last().body)
                     .object()
                     .value(QStringLiteral("id"))
                     .toString(),
                 QStringLiteral("b1"));
    }

    // The retry key runs the first banner that offers a Retry, past one above
    // that offers none.
    void theRetryKeyRunsTheFirstRetryOffered()
    {
        ModelHarness h;
        const Booking ann = h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60);
        const Booking bo = h.booking(QStringLiteral("b2"), QStringLiteral("intro"), 120, 30, BookingStatus::confirmed,
                                     QStringLiteral("Bo Chen"));
        auto model = refreshed(h, {ann, bo});
        const QString path = QStringLiteral("sync/cancel");
        // A 404 gives a banner with no Retry.
        h.transport->respond("POST", path, 404, R"({"error":"gone"})");
        model->cancel(ann);
        QTRY_VERIFY(model->banner());
        QVERIFY(!model->banner()->retry);
        // A 503 on the second cancel gives a banner that offers Retry, stacked below Ann's.
        h.transport->respond("POST", path, 503, R"({"error":"busy"})");
        model->cancel(bo);
        QTRY_COMPARE(model->banners().size(), 2);
        // The second entry, Bo's, is the one that offers Retry.
        QVERIFY(model->banners().at(1).banner.retry);

        h.transport->respond("POST", path, 200, "{}");
        // After the retried cancel of Bo succeeds, the refresh lists only Ann's booking.
        h.scriptRefresh({ann});
        // retry() with no key picks the first entry that offers Retry, skipping Ann's above it.
        model->retry();
        // Three POSTs have now gone out: two failures and this retry.
        QTRY_COMPARE(h.transport->count("POST", path), 3);
        // The retried request carried Bo's id b2.
        QCOMPARE(QJsonDocument::fromJson(*h.transport->requests("POST", path).last().body)
                     .object()
                     .value(QStringLiteral("id"))
                     .toString(),
                 QStringLiteral("b2"));
        // Loading is allowed to finish so that the next retry cannot collide with the refresh.
        QTRY_VERIFY(!model->loading());
        model->retry(); // the one left offers none
        // A short wait gives any request that retry() might send time to appear in the log.
        QTest::qWait(20);
        QCOMPARE(h.transport->count("POST", path), 3);
    }

    // An action that failed, once or again, and is then done by any way in (its
    // own button, the menu, the palette: each one model call) is said no
    // more: its banner and Retry go, nothing is sent again, and sign-out has
    // nothing of it to let go. A second failure takes the first one's place.
    // The same action on another item stays said.
    void aFailureGoesOnceTheSameActionIsDone_data()
    {
        // path selects the action, failures is how many times b1's action fails first, failedValue
        // is the value sent in those attempts, and doneValue is the value sent in the attempt that
        // succeeds.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("failedValue");
        QTest::addColumn<bool>("doneValue");
        QTest::newRow("cancel") << QStringLiteral("sync/cancel") << 1 << true << true;
        QTest::newRow("cancel, failed twice") << QStringLiteral("sync/cancel") << 2 << true << true;
        // This row sends the same value on failure and on success, so the later success repeats
        // the failed no-show mark.
        QTest::newRow("no-show marked") << QStringLiteral("sync/noshow") << 2 << true << true;
        // The service holds the host's latest choice: the failed mark is over.
        QTest::newRow("no-show cleared after a failed mark")
            << QStringLiteral("sync/noshow") << 1 << true << false;
        // For polls, the item string serves as the poll id.
        QTest::newRow("poll deleted") << QStringLiteral("sync/polls/delete") << 2 << true << true;
    }
    void aFailureGoesOnceTheSameActionIsDone()
    {
        QFETCH(QString, path);
        QFETCH(int, failures);
        QFETCH(bool, failedValue);
        QFETCH(bool, doneValue);
        ModelHarness h;
        // Ann (b1) is the item whose failures get resolved. Bo (b2) keeps a failure that must
        // survive.
        const Booking ann = h.booking(QStringLiteral("b1"), QStringLiteral("intro"), -120);
        const Booking bo = h.booking(QStringLiteral("b2"), QStringLiteral("intro"), -240, 30,
                                     BookingStatus::confirmed, QStringLiteral("Bo Chen"));
        auto model = refreshed(h, {ann, bo});
        // Each poll title ends with its item, so a banner can be checked for which poll it names.
        const auto pollOf = [](const QString &item) {
            Poll poll;
            poll.id = item;
            poll.title = QStringLiteral("Team sync ") + item;
            return poll;
        };
        // act performs the path's action on one item. For cancel and no-show, b1 maps to Ann and
        // anything else to Bo.
        const auto act = [&](const QString &item, bool value) {
            if (path == QLatin1String("sync/cancel"))
                model->cancel(item == QLatin1String("b1") ? ann : bo);
            else if (path == QLatin1String("sync/noshow"))
                model->setNoShow(item == QLatin1String("b1") ? ann : bo, value);
            else
                model->deletePoll(pollOf(item));
        };
        const auto actions = [&] {
            QList<BannerState::Entry> out;
            for (const BannerState::Entry &entry : model->banners()) {
                if (entry.banner.subject == Banner::Subject::action)
                    out.append(entry);
            }
            return out;
        };
        // sentFor counts the POSTs to path whose body id equals item. The bool comparison adds 0
        // or 1 each time.
        const auto sentFor = [&](const QString &item) {
            int n = 0;
            for (const ScriptedTransport::Entry &sent : h.transport->requests("POST", path)) {
                const QJsonObject body = QJsonDocument::fromJson(*sent.body).object();
                n += body.value(QStringLiteral("id")).toString() == item;
            }
            return n;
        };

        // The same action on another item, which nothing here does.
        h.transport->respond("POST", path, 503, R"({"error":"busy"})");
        // Bo's failure is the bystander: it must still be shown at the end.
        act(QStringLiteral("b2"), failedValue);
        QTRY_COMPARE(actions().size(), 1);
        // answered is true once the sign-out losses no longer mention anything "still waiting",
        // meaning no request for these actions is still out.
        const auto answered = [&] {
            return !model->signOutLosses().join(QLatin1Char('\n')).contains(QLatin1String("still waiting"));
        };
        // Each pass fails b1's action once more. A repeat failure must replace b1's banner, not
        // add a second one.
        for (int i = 1; i <= failures; ++i) {
            h.transport->respond("POST", path, 503, R"({"error":"busy"})");
            act(QStringLiteral("b1"), failedValue);
            // The test waits for the i-th b1 request to be sent, then for its answer, before
            // counting banners.
            QTRY_COMPARE(sentFor(QStringLiteral("b1")), i);
            QTRY_VERIFY(answered());
            // There are always exactly two entries, Bo's and b1's, however many times b1 has
            // failed.
            QCOMPARE(actions().size(), 2);
        }
        // b1's banner key is kept so that a retry with it can be tried after the action has been
        // done another way.
        const QString failedKey = actions().last().key;
        QVERIFY(actions().last().banner.retry);
        // Sign-out would lose one thing per failed item: two.
        QCOMPARE(model->signOutLosses().size(), 2);

        // From here b1's action is answered with success.
        h.transport->respond("POST", path, 200, "{}");
        // The refresh after it shows the other item as it was (before its own empty list of polls).
        const QJsonArray polls{pollOf(QStringLiteral("b2")).toJson()};
        h.transport->respond("GET", QStringLiteral("sync/polls"), 200,
                             ModelHarness::json(QJsonObject{{QStringLiteral("polls"), polls}}));
        // Both bookings come back unchanged, so the refresh does not itself show Bo's action as
        // done.
        h.scriptRefresh({ann, bo});
        // Doing the action directly on b1 ends b1's failure, even when doneValue differs from
        // failedValue.
        act(QStringLiteral("b1"), doneValue);
        // Only Bo's failure remains.
        QTRY_COMPARE(actions().size(), 1);
        QTRY_VERIFY(!model->loading());
        const QString stays = actions().first().banner.message;
        // The banner that stays names the other item: its poll title for polls, and Bo Chen
        // otherwise.
        QVERIFY2(stays.contains(path == QLatin1String("sync/polls/delete") ? QLatin1String("Team sync b2")
                                                                            : QLatin1String("Bo Chen")),
                 qPrintable(stays));
        // Only Bo's failure is left for sign-out to lose.
        QCOMPARE(model->signOutLosses().size(), 1);
        // The old key no longer refers to a banner, so retrying it must send nothing.
        model->retryBanner(failedKey);
        QTest::qWait(20);
        // b1 was sent only the failed attempts plus the one success.
        QCOMPARE(sentFor(QStringLiteral("b1")), failures + 1);
    }

    // Done on the web, or taken by the service though its answer was lost: the
    // next refresh shows it, and the failure goes with its Retry. Not shown
    // done, it stays.
    void aFailureGoesOnceTheServiceShowsItDone_data()
    {
        // path selects the action, and shownDone is whether the next refresh shows that action as
        // already done.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("shownDone");
        QTest::newRow("cancelled") << QStringLiteral("sync/cancel") << true;
        QTest::newRow("not cancelled") << QStringLiteral("sync/cancel") << false;
        QTest::newRow("marked a no-show") << QStringLiteral("sync/noshow") << true;
        QTest::newRow("not marked") << QStringLiteral("sync/noshow") << false;
        // Polls have only the done case, because a poll still listed is the same as the "not" rows
        // for the other paths.
        QTest::newRow("poll deleted") << QStringLiteral("sync/polls/delete") << true;
    }
    void aFailureGoesOnceTheServiceShowsItDone()
    {
        QFETCH(QString, path);
        QFETCH(bool, shownDone);
        ModelHarness h;
        const Booking ann =
            h.booking(QStringLiteral("b1"), QStringLiteral("intro"), path.endsWith(u"noshow") ? -90 : 90);
        auto model = refreshed(h, {ann});
        Poll poll;
        poll.id = QStringLiteral("p1");
        poll.title = QStringLiteral("Team sync");
        // The request is dropped, so the resulting banner offers Retry.
        h.transport->fail("POST", path);
        if (path == QLatin1String("sync/cancel"))
            model->cancel(ann);
        else if (path == QLatin1String("sync/noshow"))
            model->setNoShow(ann, true);
        else
            model->deletePoll(poll);
        QTRY_VERIFY(model->banner() && model->banner()->retry);

        // The refreshed booking is marked done only for the path under test, and only when
        // shownDone is set.
        Booking shown = ann;
        if (shownDone && path == QLatin1String("sync/cancel"))
            shown.status = BookingStatus::cancelled;
        if (shownDone && path == QLatin1String("sync/noshow"))
            shown.noShow = true;
        // Answered before the refresh's own (empty) list of polls.
        const bool deleted = shownDone && path == QLatin1String("sync/polls/delete");
        // A deleted poll is left out of the list. Otherwise the poll still appears.
        const QJsonArray polls = deleted ? QJsonArray() : QJsonArray{poll.toJson()};
        h.transport->respond("GET", QStringLiteral("sync/polls"), 200,
                             ModelHarness::json(QJsonObject{{QStringLiteral("polls"), polls}}));
        h.scriptRefresh({shown});
        // This refresh runs to its end, so the checks below see its result immediately.
        run(model->refresh(false));
        // The failure banner goes exactly when the service shows the action done, and stays
        // otherwise.
        QCOMPARE(model->banner().has_value(), !shownDone);
        // The same rule holds for what sign-out would lose.
        QCOMPARE(model->signOutLosses().isEmpty(), shownDone);
    }

    // A Retry while the same action is on its way from another way in sends
    // nothing more: the one on its way is the host's newest word.
    void aRetryWaitsForTheSameActionUnderWay()
    {
        ModelHarness h;
        const Booking ann = h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60);
        auto model = refreshed(h, {ann});
        // A 503 makes the first cancel fail with a Retry.
        h.transport->respond("POST", QStringLiteral("sync/cancel"), 503, R"({"error":"busy"})");
        model->cancel(ann);
        QTRY_VERIFY(model->banner() && model->banner()->retry);
        // The failed cancel's key is kept for the retry attempted below.
        const QString failedKey = model->banners().first().key;
        const ScriptedTransport::Reply taken = ScriptedTransport::Reply::json(200, "{}");
        // The next cancel is held in flight until released. held is the handle that release takes.
        const int held = h.transport->hold("POST", QStringLiteral("sync/cancel"), taken);
        // The same cancel is made again the ordinary way, and stays under way.
        model->cancel(ann);
        QTRY_COMPARE(h.transport->inFlight("POST", QStringLiteral("sync/cancel")), 1);
        // The retry comes while that cancel is still in flight.
        model->retryBanner(failedKey);
        QTest::qWait(20);
        // Two POSTs have gone out, the failure and the held one, so the retry added nothing.
        QCOMPARE(h.transport->count("POST", QStringLiteral("sync/cancel")), 2);
        // The answers are queued before the release, so the refresh after the success finds them.
        h.scriptRefresh({ann});
        h.transport->release(held);
        // The success's info confirmation replaces the failure's error banner.
        QTRY_VERIFY(!model->loading() && model->banner() && model->banner()->kind == Banner::Kind::info);
        // Even after the held cancel has been answered, the retry still sends nothing.
        QCOMPARE(h.transport->count("POST", QStringLiteral("sync/cancel")), 2);
    }

    // A sign-in while a cancel is on its way: its answer is not waited for,
    // and the host is told it may not have happened.
    void anActionUnderWayAtASignInIsSaid()
    {
        ModelHarness h;
        const Booking booking = h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60);
        auto model = refreshed(h, {booking});
        // The cancel stays unanswered, so it is still under way when the sign-in happens.
        h.transport->hold("POST", QStringLiteral("sync/cancel"), ScriptedTransport::Reply::json(200, "{}"));
        model->cancel(booking);
        QTRY_COMPARE(h.transport->inFlight("POST", QStringLiteral("sync/cancel")), 1);
        // A new token for the same server stands for a sign-in during the cancel.
        h.tokens->store(QStringLiteral("tok2"), model->baseURL());
        h.scriptRefresh({booking});
        h.scriptEmptyChanges();
        // signedIn does not wait for the held cancel. It reports the cancel as uncertain straight
        // away.
        model->signedIn();
        const QString said = QStringLiteral("The booking with Ann Lee may not have been cancelled: "
                                            "the account or server changed before the service answered.");
        // The message is there synchronously. value_or avoids dereferencing an empty banner.
        QCOMPARE(model->banner().value_or(Banner{}).message, said);
        // No Retry is offered for an outcome that is not known.
        QVERIFY(!model->banner()->retry);
        // After the new refresh completes on the same account, the message stays on show.
        QTRY_VERIFY(model->lastRefresh() && !model->loading());
        QCOMPARE(model->banner().value_or(Banner{}).message, said); // the same account: still said
        // Dismissing it by key removes it, leaving nothing on show.
        model->dismissBanner(model->banners().first().key);
        QVERIFY(!model->banner());
    }

    // A dropped request sets "Offline"; the next request that succeeds clears it.
    void offlineLastsOnlyUntilARequestSucceeds()
    {
        ModelHarness h;
        const Booking booking = h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 60);
        auto model = refreshed(h, {booking});
        // A dropped POST is what sets offline.
        h.transport->fail("POST", QStringLiteral("sync/cancel"));
        model->cancel(booking);
        QTRY_VERIFY(model->offline());
        h.scriptEmptyChanges();
        // Any request that succeeds, here a change poll, clears offline. The flag is not tied to
        // the request that failed.
        run(model->pollChanges(false));
        QVERIFY(!model->offline());

        // The same holds for a dropped settings save.
        h.transport->fail("PUT", QStringLiteral("sync/settings"));
        // The save goes out after the save delay, so QTRY waits for offline to be set.
        model->editSettings([](HostSettings &s) { s.horizonDays = 30; });
        QTRY_VERIFY(model->offline());
        h.scriptEmptyChanges();
        run(model->pollChanges(false));
        QVERIFY(!model->offline());
    }

    // A client keeps the token it was made with, whatever the keyring holds when its request leaves.
    void aClientKeepsTheTokenItWasMadeWith()
    {
        ModelHarness h;
        auto model = h.make();
        // The first token is stored before api() is called, so the client is made with it.
        h.tokens->store(QStringLiteral("tok"), model->baseURL());
        const BrindaroAPI client = model->api();
        // The keyring changes after the client exists but before its request leaves.
        h.tokens->store(QStringLiteral("tok2"), model->baseURL());
        h.transport->respond("GET", QStringLiteral("sync/me"), 200, ModelHarness::accountJson());
        // The coroutine takes the client by value and awaits me(). run drives it to its end.
        run([](BrindaroAPI api) -> QCoro::Task<void> { co_await api.me(); }(client));
        // The request still carries the token the client was made with.
        QCOMPARE(h.transport->requests("GET", QStringLiteral("sync/me")).last().header("Authorization"),
                 QByteArray("Bearer tok"));
    }

    void connectGoogleNeitherRefreshesNorConfirms()
    {
        ModelHarness h;
        auto model = refreshed(h);
        // This reply carries no url, so there is nothing to open.
        h.transport->respond("POST", QStringLiteral("sync/connect-link"), 200, "{}");
        model->connectGoogle();
        QTRY_COMPARE(h.transport->count("POST", QStringLiteral("sync/connect-link")), 1);
        // A short wait lets any late open or banner appear before the checks.
        QTest::qWait(20);
        QVERIFY(h.desktop->opened.isEmpty());
        // A success shows no confirmation and triggers no refresh.
        QVERIFY(!model->banner());

        // A 503 gives an error with Retry, and still opens nothing.
        h.transport->respond("POST", QStringLiteral("sync/connect-link"), 503, "{\"error\":\"down\"}");
        model->connectGoogle();
        QTRY_VERIFY(model->banner());
        QCOMPARE(model->banner()->kind, AppModel::Banner::Kind::error);
        QVERIFY(model->banner()->retry);
        QVERIFY(h.desktop->opened.isEmpty());
        // sync/me is still at the single GET from setup.
        QCOMPARE(h.transport->count("GET", QStringLiteral("sync/me")), 1); // no refresh
    }

    void linksOpenOnlyAsWebAddresses()
    {
        ModelHarness h;
        auto model = refreshed(h);
        // An https link is opened.
        h.transport->respond("POST", QStringLiteral("sync/connect-link"), 200, "{\"url\":\"https://accounts.example/connect\"}");
        model->connectGoogle();
        QTRY_COMPARE(h.desktop->opened.size(), 1);
        // A file: url is refused. It is counted in refused instead of opened, and no banner is
        // shown.
        h.transport->respond("POST", QStringLiteral("sync/connect-link"), 200, "{\"url\":\"file:///etc/passwd\"}");
        model->connectGoogle();
        QTRY_COMPARE(h.desktop->refused.size(), 1);
        QCOMPARE(h.desktop->opened.size(), 1);
        QVERIFY(!model->banner());

        // join opens a booking's https meeting link synchronously, with no QTRY needed.
        model->join(h.booking(QStringLiteral("m"), QStringLiteral("intro"), 5, 30, BookingStatus::confirmed,
                              QStringLiteral("Ann"), QStringLiteral("https://meet.example/abc")));
        // A booking with no link opens nothing.
        model->join(h.booking(QStringLiteral("n"), QStringLiteral("intro"), 5));
        // A javascript: link is not opened either.
        model->join(h.booking(QStringLiteral("x"), QStringLiteral("intro"), 5, 30, BookingStatus::confirmed,
                              QStringLiteral("Ann"), QStringLiteral("javascript:alert(1)")));
        // Only the two https links were ever opened.
        QCOMPARE(h.desktop->opened.size(), 2);
        QCOMPARE(h.desktop->opened.last(), QUrl(QStringLiteral("https://meet.example/abc")));
        QVERIFY(!model->banner());
    }

    void copyLinkAndRescheduleMessage()
    {
        ModelHarness h;
        // serverURL is set before the model is made, so the links built below use it.
        h.settings->setValue(QStringLiteral("serverURL"), QStringLiteral("https://cal.example"));
        auto model = refreshed(h);
        // The event type's slug intro ends the link, and its title Intro Call names it in the
        // confirmation.
        EventType loud = ModelHarness::eventType(QStringLiteral("intro"), QStringLiteral("Intro Call"));
        model->copyLink(loud);
        QCOMPARE(h.desktop->clipboard(), QStringLiteral("https://cal.example/ann/intro"));
        QCOMPARE(model->banner()->message, QStringLiteral("Copied link for Intro Call"));

        Booking b = h.booking(QStringLiteral("b1"), QStringLiteral("intro"), 30);
        // The name has leading and doubled spaces, yet the greeting uses just "Ann".
        b.name = QStringLiteral("  Ann  Lee");
        model->rescheduleMessage(b);
        // plain normalises the narrow spaces that the date and time formatting may insert.
        QCOMPARE(plain(h.desktop->clipboard()),
                 QStringLiteral("Hi Ann, I need to move our intro call on Tuesday, Mar 4, 10:30 AM. Could you pick a new "
                                "time here? https://cal.example/ann/intro\nI'll cancel the original once you've "
                                "rebooked. Thanks!"));
        QCOMPARE(model->banner()->message, QStringLiteral("Reschedule message copied"));

        // With no name the greeting keeps its comma after an empty name.
        b.name.clear();
        // An unknown type falls back to "meeting" and to the link without an event slug.
        b.type = QStringLiteral("nope");
        // rescheduleText returns the text without copying it.
        const QString text = plain(model->rescheduleText(b));
        QVERIFY(text.startsWith(QStringLiteral("Hi , I need to move our meeting on ")));
        QVERIFY(text.contains(QStringLiteral("here? https://cal.example/ann\n")));
    }

    // MARK: settings edits

    void editWithoutSettingsDoesNothing()
    {
        ModelHarness h;
        // With no refresh there are no settings, so an edit has nothing to change.
        auto model = h.make();
        bool ran = false;
        // The editor is never called, and no draft is created.
        model->editSettings([&](HostSettings &) { ran = true; });
        QVERIFY(!ran);
        QVERIFY(!model->draftSettings());
        // The test waits, then checks that no request at all was sent.
        QTest::qWait(250);
        QCOMPARE(h.transport->log().size(), 0);
    }

    void burstOfEditsSendsOnePut()
    {
        ModelHarness h;
        // Far longer than the gaps between the edits, even on a busy machine.
        h.timings.saveDelay = std::chrono::milliseconds(1500);
        // The delay is set before the model is made, since make reads it.
        auto model = refreshed(h);
        // The spy records each change of saving. The count of 2 expected below is one rise and one
        // fall.
        QSignalSpy saving(model.get(), &AppModel::savingChanged);
        // The held reply echoes all three edits, as the service would answer them.
        HostSettings answer = ModelHarness::hostSettings();
        answer.maxMeetingsPerDay = 1;
        answer.minNoticeMinutes = 2;
        answer.horizonDays = 3;
        // The PUT is held once it is sent, so saving can be seen as true while the request is out.
        const int held = h.transport->hold("PUT", QStringLiteral("sync/settings"),
                                           ScriptedTransport::Reply::json(200, ModelHarness::json(answer.toJson())));
        // The edits are 60 ms apart, well within the 1500 ms delay, so each one restarts the wait
        // and they merge into one save.
        model->editSettings([](HostSettings &s) { s.maxMeetingsPerDay = 1; });
        QTest::qWait(60);
        model->editSettings([](HostSettings &s) { s.minNoticeMinutes = 2; });
        QTest::qWait(60);
        model->editSettings([](HostSettings &s) { s.horizonDays = 3; });
        // The draft reflects each edit immediately, before any save.
        QCOMPARE(model->draftSettings()->horizonDays, 3); // at once
        // saving stays false while the delay runs.
        QVERIFY(!model->saving());

        QTRY_COMPARE(h.transport->inFlight("PUT", QStringLiteral("sync/settings")), 1);
        QVERIFY(model->saving());
        h.transport->release(held);
        QTRY_VERIFY(!model->saving());
        // Saves that were replaced before sending never changed saving.
        QCOMPARE(saving.size(), 2); // the replaced saves never set it
        const auto puts = h.transport->requests("PUT", QStringLiteral("sync/settings"));
        QCOMPARE(puts.size(), 1);
        const HostSettings sent = HostSettings::fromJson(QJsonDocument::fromJson(*puts.first().body).object());
        QCOMPARE(sent.maxMeetingsPerDay, 1);
        QCOMPARE(sent.minNoticeMinutes, 2);
        QCOMPARE(sent.horizonDays, 3);
        // The snapshot takes the service's answer.
        QCOMPARE(model->snapshot().settings, std::optional<HostSettings>(answer));
        // The answer is also written to the on-disk cache.
        QCOMPARE(SnapshotCache(h.dataFolder()).load()->settings, std::optional<HostSettings>(answer));
    }

    // One settings request out at a time: an edit made while a save is out
    // goes in the next save, on a new read, with what the web changed meanwhile.
    void anEditWhileASaveIsOutGoesNextOnANewRead()
    {
        ModelHarness h;
        auto model = refreshed(h);
        HostSettings first = ModelHarness::hostSettings();
        first.horizonDays = 20;
        // The held PUT will answer with horizonDays 20.
        const int held = h.transport->hold("PUT", QStringLiteral("sync/settings"),
                                           ScriptedTransport::Reply::json(200, ModelHarness::json(first.toJson())));
        model->editSettings([](HostSettings &s) { s.horizonDays = 20; });
        QTRY_COMPARE(h.transport->inFlight("PUT", QStringLiteral("sync/settings")), 1);

        // This edit arrives while the first PUT is still out.
        model->editSettings([](HostSettings &s) { s.horizonDays = 30; });
        // Twice the save delay passes, and still no second request goes out.
        QTest::qWait(2 * int(h.timings.saveDelay.count()));
        QCOMPARE(h.transport->inFlight(), 1);
        // The two reads so far are the refresh's and the first save's.
        QCOMPARE(h.transport->count("GET", QStringLiteral("sync/settings")), 2); // the refresh's and the save's
        QVERIFY(model->saving());

        // The web changes another rule before the next read.
        first.minNoticeMinutes = 240;
        // This read answers the second save, carrying minNoticeMinutes 240 as changed on the web
        // meanwhile.
        h.transport->respond("GET", QStringLiteral("sync/settings"), 200, ModelHarness::json(first.toJson()));
        // Once the first PUT is answered, the queued edit reads again and then sends.
        h.transport->release(held);
        QTRY_COMPARE(h.transport->count("PUT", QStringLiteral("sync/settings")), 2);
        QTRY_VERIFY(!model->saving() && !model->hasUnsavedChanges());
        const auto puts = h.transport->requests("PUT", QStringLiteral("sync/settings"));
        // The second PUT left only after the first had finished.
        QVERIFY(puts.at(1).sentAtMs >= puts.at(0).finishedAtMs); // in order
        const QJsonObject sent = QJsonDocument::fromJson(*puts.at(1).body).object();
        // The second PUT combines the host's edit (30) with the web's change (240).
        QCOMPARE(sent.value(QStringLiteral("horizonDays")).toInt(), 30);
        QCOMPARE(sent.value(QStringLiteral("minNoticeMinutes")).toInt(), 240);
        QCOMPARE(model->snapshot().settings->horizonDays, 30);
        QCOMPARE(model->snapshot().settings->minNoticeMinutes, 240);
        QVERIFY(!model->banner());
    }

    void failedSaveKeepsDraft_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("retry");
        // A 500 with an error text gives a banner that quotes the text and offers Retry.
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":"boom"})") << QStringLiteral("boom") << true;
    }

    void failedSaveKeepsDraft()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(bool, retry);
        ModelHarness h;
        auto model = refreshed(h);
        // The save's PUT is answered with the row's failure.
        h.transport->respond("PUT", QStringLiteral("sync/settings"), status, body);
        // The edit's save goes out after the delay and fails.
        model->editSettings([](HostSettings &s) { s.horizonDays = 44; });
        QTRY_VERIFY(model->banner());
        QCOMPARE(model->banner()->kind, AppModel::Banner::Kind::error);
        QVERIFY2(model->banner()->message.contains(message), qPrintable(model->banner()->message));
        QVERIFY(model->banner()->message.startsWith(QStringLiteral("Your changes weren't saved: ")));
        // Retry sends the save again, whatever kept it from the service.
        QCOMPARE(model->banner()->retry, retry);
        // A server error that has an answer does not count as offline.
        QVERIFY(!model->offline());
        QTRY_VERIFY(!model->saving());
        // The draft keeps the host's edit of 44.
        QCOMPARE(model->draftSettings()->horizonDays, 44);
        // The snapshot keeps 14, the value it had before the edit.
        QCOMPARE(model->snapshot().settings->horizonDays, 14);
    }

    // A save that goes through, sent by another edit, ends what said the
    // edits had not gone: the kept edit's banner, however often it failed,
    // and its Retry go, and sign-out has nothing of it to let go.
    void aSaveThatGoesThroughEndsItsFailures()
    {
        ModelHarness h;
        auto model = refreshed(h);
        const QString path = QStringLiteral("sync/settings");
        // The first pass edits and the second retries. Both PUTs fail with 500.
        for (int i = 1; i <= 2; ++i) {
            h.transport->respond("PUT", path, 500, R"({"error":"boom"})");
            if (i == 1)
                model->editSettings([](HostSettings &s) { s.horizonDays = 44; });
            else
                model->retry();
            QTRY_COMPARE(h.transport->count("PUT", path), i);
            QTRY_VERIFY(!model->saving());
            // Two failures still give one banner, on the unsavedChanges subject.
            QCOMPARE(model->banners().size(), 1);
            QCOMPARE(model->banners().first().banner.subject, Banner::Subject::unsavedChanges);
        }
        // Sign-out would lose the unsaved edit.
        QVERIFY(!model->signOutLosses().isEmpty());

        // From here every settings PUT is answered by echoAlways.
        h.transport->echoAlways("PUT", path);
        // This new edit's save carries the kept 44 along with 240.
        model->editSettings([](HostSettings &s) { s.minNoticeMinutes = 240; });
        QTRY_COMPARE(h.transport->count("PUT", path), 3);
        QTRY_VERIFY(!model->saving() && !model->hasUnsavedChanges());
        // Any banner left is an info banner: the error is gone.
        for (const BannerState::Entry &entry : model->banners())
            QCOMPARE(entry.banner.kind, Banner::Kind::info);
        // Sign-out has nothing left to lose.
        QVERIFY(model->signOutLosses().isEmpty());
        // The kept edit reached the snapshot together with the new one.
        QCOMPARE(model->snapshot().settings->horizonDays, 44);
        QCOMPARE(model->snapshot().settings->minNoticeMinutes, 240);
    }

    // MARK: sign-in, sign-out and reminders

    void signOutClearsEverything()
    {
        ModelHarness h;
        auto model = refreshed(h);
        // After a refresh, both the snapshot cache and the change tracker are on disk.
        QVERIFY(QFile::exists(h.cachePath()));
        QVERIFY(QFile::exists(h.trackerPath()));
        // Something is written under the token store's sync-token key, which sign-out must also
        // remove.
        h.tokens->write(QStringLiteral("old"), QStringLiteral("sync-token"));
        model->setBanner(AppModel::Banner{QStringLiteral("x"), AppModel::Banner::Kind::error, false});
        model->signOut();
        // Sign-out removes the token, both files, the account, the draft and the banner, and asks
        // for sign-in.
        QVERIFY(!h.tokens->token());
        QVERIFY(!QFile::exists(h.cachePath()));
        QVERIFY(!QFile::exists(h.trackerPath()));
        QVERIFY(!model->snapshot().account);
        QVERIFY(!model->draftSettings());
        QVERIFY(model->needsSignIn());
        QVERIFY(!model->banner());
        // Pending notifications were removed once.
        QCOMPARE(h.notifications->removals, 1);
        // A second sign-out has no files left to remove, yet still removes notifications again.
        model->signOut(); // again, with no files: every step still runs
        QCOMPARE(h.notifications->removals, 2);
    }

    void signOutFencesWorkUnderWay()
    {
        ModelHarness h;
        auto model = refreshed(h);
        // A refresh, a poll and a save, all in flight.
        h.transport->hold("GET", QStringLiteral("sync/me"), ScriptedTransport::Reply::json(200, ModelHarness::accountJson()));
        h.scriptRefresh();
        // The tasks are kept and not awaited, so they are still running at sign-out.
        auto refresh = model->refresh(false);
        h.transport->hold("GET", QStringLiteral("sync/changes"), ScriptedTransport::Reply::json(200, h.changesJson({}, h.now())));
        auto poll = model->pollChanges(false);
        h.transport->hold("PUT", QStringLiteral("sync/settings"),
                          ScriptedTransport::Reply::json(200, ModelHarness::json(ModelHarness::hostSettings().toJson())));
        model->editSettings([](HostSettings &s) { s.horizonDays = 5; });
        // The save's PUT is out, so all three are in flight.
        QTRY_COMPARE(h.transport->inFlight("PUT", QStringLiteral("sync/settings")), 1);
        QVERIFY(model->loading());

        model->signOut();
        // Sign-out clears loading and saving at once, without waiting for the held work.
        QVERIFY(!model->loading()); // a new sign-in is not blocked
        QVERIFY(!model->saving());
        // The held answers now arrive after sign-out.
        h.transport->releaseAll();
        // Both tasks are run to their ends, and the short wait lets the save's answer land.
        run(std::move(refresh));
        run(std::move(poll));
        QTest::qWait(50);
        // None of the late answers restored the account, the settings, the files or a banner.
        QVERIFY(!model->snapshot().account);
        QVERIFY(!model->snapshot().settings);
        QVERIFY(!QFile::exists(h.cachePath()));
        QVERIFY(!QFile::exists(h.trackerPath()));
        QVERIFY(model->needsSignIn());
        QVERIFY(!model->banner());

        // Quick sign-in: the new refresh runs at once and primes a fresh tracker.
        h.tokens->store(QStringLiteral("new"), model->baseURL());
        // The log is cleared, so the counts below start from zero.
        h.transport->clearLog();
        h.scriptRefresh();
        h.scriptEmptyChanges();
        // The request for sign-in is cleared synchronously, as soon as signedIn is called.
        model->signedIn();
        QVERIFY(!model->needsSignIn());
        QTRY_VERIFY(model->snapshot().account.has_value());
        QTRY_VERIFY(!model->loading());
        // The change poll runs once for the new sign-in.
        QTRY_COMPARE(h.transport->count("GET", QStringLiteral("sync/changes")), 1);
        // The fresh tracker starts its window seven days before now.
        QCOMPARE(h.transport->requests("GET", QStringLiteral("sync/changes")).first().query.queryItemValue(QStringLiteral("since")),
                 ISO::string(h.now().addDays(-7)));
        QVERIFY(QFile::exists(h.cachePath()));
    }

    void signedInClearsBannerBeforeAnswer()
    {
        ModelHarness h;
        auto model = h.make();
        model->setBanner(AppModel::Banner{QStringLiteral("x"), AppModel::Banner::Kind::error, false});
        // The sign-in's account request is held, so its 500 has not arrived yet.
        h.transport->hold("GET", QStringLiteral("sync/me"), ScriptedTransport::Reply::json(500));
        // signedIn clears the old banner and starts loading before any answer.
        model->signedIn();
        QVERIFY(!model->banner());
        QVERIFY(!model->needsSignIn());
        QVERIFY(model->loading());
        // Any request with no scripted reply gets a 404, so the refresh can still finish.
        h.transport->setFallback(ScriptedTransport::Reply::json(404));
        h.transport->releaseAll();
        // Even a failed refresh ends loading.
        QTRY_VERIFY(!model->loading());
    }

    void scheduleRemindersFollowsSettings()
    {
        ModelHarness h;
        HostSettings s = ModelHarness::hostSettings();
        // A second event type reuses the intro slug with another title.
        s.eventTypes.append(ModelHarness::eventType(QStringLiteral("intro"), QStringLiteral("Shadowed")));
        // One booking is confirmed and one is cancelled.
        h.scriptRefresh({h.booking(QStringLiteral("a"), QStringLiteral("intro"), 30),
                         h.booking(QStringLiteral("gone"), QStringLiteral("intro"), 40, 30, BookingStatus::cancelled)},
                        {}, s);
        h.scriptEmptyChanges();
        auto model = h.make();
        run(model->refresh(false));
        // Zero minutes before is passed through to the schedule as it is.
        model->setReminderMinutes(0);
        model->scheduleReminders();
        const auto last = h.notifications->schedules.last();
        QCOMPARE(last.minutesBefore, 0);
        // The cancelled booking is left out of the schedule.
        QCOMPARE(last.bookings.size(), 1);
        // The title for intro is Intro Call, not the later Shadowed.
        QCOMPARE(last.titles.value(QStringLiteral("intro")), QStringLiteral("Intro Call"));

        model->setNotifyReminders(false);
        // The number of schedules is noted before the reminders are turned off.
        const int scheduled = int(h.notifications->schedules.size());
        model->scheduleReminders();
        // With reminders off, scheduling removes pending notifications and adds no new schedule.
        QCOMPARE(h.notifications->removals, 1);
        QCOMPARE(h.notifications->schedules.size(), scheduled);
    }
};

// Creates the application and runs each private slot as a test.
QTEST_MAIN(TestAppModelActions)
#include "tst_appmodel_actions.moc"
