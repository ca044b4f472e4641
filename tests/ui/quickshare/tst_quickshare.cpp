// The quick share window as a person sees it: loading, day sections and chips,
// picks, copying, and loads that overlap or fail.
#include "network/NetworkTransport.h"
#include "core/logic/ShareFormatter.h"
#include "support/FakeService.h"
#include "support/ModelTestCase.h"
#include "support/PixelContrast.h"
#include "support/TabTravel.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/quickshare/FlowChips.h"
#include "ui/quickshare/QuickShareState.h"
#include "ui/quickshare/QuickShareView.h"
#include "ui/quickshare/TimeChip.h"
#include "ui/shell/WindowManager.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QtTest>

namespace {
// Every slots request is matched on this path, both in scripted or held replies and in request
// counts, so all tests key their loads on it.
const QString SlotsPath = QStringLiteral("sync/slots");

// Builds a 30-minute slot starting at hour:minute UTC on the given day of the month. For example,
// at(4, 9, 0, 7) runs from 09:00 to 09:30 on day 4, which the headers show as Tuesday, and has
// score 7.
Slot at(int day, int hour, int minute, qint64 score)
{
    const QDateTime start(QDate(2025, 3, day), QTime(hour, minute), Qt::UTC);
    // The end is 1800 s after the start, so each slot lasts 30 minutes.
    return Slot(start, start.addSecs(1800), score);
}

// Wraps slots in a ranked "intro" answer body. When no link is given, the answer carries none, and
// the view must take the link from the chosen type instead.
QByteArray slotsJson(const QList<Slot> &slots, std::optional<QString> link = std::nullopt)
{
    SlotList list;
    // The type is always "intro", even for answers scripted for "deep" loads. The tests check the
    // type through the request query, not through this field.
    list.type = QStringLiteral("intro");
    list.mode = QStringLiteral("ranked");
    list.link = std::move(link);
    list.slots = slots;
    return ModelHarness::json(list.toJson());
}

// Account settings with two types. "intro" comes first and is the one the window chooses by
// default, and "deep" lasts 45 minutes, so the picker shows "Deep Dive · 45m".
HostSettings twoTypes()
{
    HostSettings s = ModelHarness::hostSettings();
    EventType deep = ModelHarness::eventType(QStringLiteral("deep"), QStringLiteral("Deep Dive"));
    deep.minutes = 45;
    s.eventTypes = {ModelHarness::eventType(QStringLiteral("intro"), QStringLiteral("Intro")), deep};
    return s;
}

// Another account's types: no "deep", and a 30-minute "chat" after a 45-minute "call".
HostSettings otherTypes()
{
    HostSettings s = ModelHarness::hostSettings(QStringLiteral("bo"));
    EventType call = ModelHarness::eventType(QStringLiteral("call"), QStringLiteral("Call"));
    call.minutes = 45;
    s.eventTypes = {call, ModelHarness::eventType(QStringLiteral("chat"), QStringLiteral("Chat"))};
    return s;
}

// How the account in use changes under an open window.
enum class Move { signIn, signOutThenSignIn, oneStep };
} // namespace

// Lets the data-driven rows carry a Move through addColumn and QFETCH.
Q_DECLARE_METATYPE(Move)

class TestQuickShare : public ModelTestCase {
    Q_OBJECT

    std::unique_ptr<CommandRegistry> commands;

protected:
    // The registry is built over the model of each test and dropped in tearDown, so no test reuses
    // another's commands.
    void setUp() override { commands = std::make_unique<CommandRegistry>(model.get(), nullptr); }
    void tearDown() override { commands.reset(); }

private:

    // Scripts a refresh that answers with `settings`, runs it to its end and checks that the
    // settings arrived. Calling it again with changed settings while a window is open is how tests
    // make a model change without a reload.
    void signIn(const HostSettings &settings = twoTypes())
    {
        h->scriptRefresh({}, {}, settings);
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        QVERIFY(model->settings());
    }

    // Everything of another account's refresh but its own answer, "sync/me".
    void scriptOtherAccount(const HostSettings &settings)
    {
        // The settings are both answered and kept as a document, so the new account's types are
        // there whichever way the refresh reads them.
        h->transport->respond("GET", QStringLiteral("sync/settings"), 200, ModelHarness::json(settings.toJson()));
        h->transport->keepDocument(QStringLiteral("sync/settings"), ModelHarness::json(settings.toJson()));
        // Bookings and history share one body shape, and both come back empty.
        for (const char *list : {"sync/bookings", "sync/history"})
            h->transport->respond("GET", QString::fromLatin1(list), 200, R"({"bookings":[]})");
        h->transport->respond("GET", QStringLiteral("sync/polls"), 200, R"({"polls":[]})");
        h->transport->respond("GET", QStringLiteral("sync/google"), 200, R"({"connected":true})");
        h->scriptEmptyChanges();
    }
    // A sign-in as account 2 with `settings`, whose own answer is held.
    int signInHeld(const HostSettings &settings)
    {
        const int held = h->transport->hold("GET", QStringLiteral("sync/me"),
                                            ScriptedTransport::Reply::json(200, ModelHarness::otherAccountJson()));
        scriptOtherAccount(settings);
        // The second token is stored before signedIn, so every request after the sign-in carries
        // "Bearer tok2".
        h->tokens->store(QStringLiteral("tok2"), model->baseURL());
        model->signedIn();
        return held;
    }

    // Names the page on show in the "shareContent" stack. The tests see the pages
    // sharePlaceholderPage, shareDays, shareEmpty and shareError.
    static QString page(QuickShareView &view)
    {
        return view.findChild<QStackedWidget *>(QStringLiteral("shareContent"))->currentWidget()->objectName();
    }
    static QPushButton *button(QuickShareView &view, const char *name)
    {
        return view.findChild<QPushButton *>(QLatin1String(name));
    }
    static QList<TimeChip *> chips(QuickShareView &view) { return view.findChildren<TimeChip *>(); }

private Q_SLOTS:
    void loadsTheDefaultTypeAndShowsDaysOfChips()
    {
        signIn();
        QList<Slot> slots;
        // Trace: i runs 14 down to 0, with hour 9 + i/2 and minute (i%2)*30. So i=0 is 9:00 and
        // i=14 is 16:00. i=12 is 15:00 and scores 50, the best. Every other slot scores its own i.
        for (int i = 14; i >= 0; --i) // 15 slots on Tuesday, latest first; the 13th by start scores best
            slots << at(4, 9 + i / 2, (i % 2) * 30, i == 12 ? 50 : i);
        slots << at(5, 9, 0, -1) << at(5, 10, 0, -2); // Wednesday: nothing scores 0 or more
        // The answer is held so the placeholder page and the disabled buttons can be checked while
        // the load is still out.
        const int held = h->transport->hold("GET", SlotsPath, ScriptedTransport::Reply::json(200, slotsJson(slots)));
        QuickShareView view(model.get(), commands.get());
        view.resize(560, 560);
        view.show();
        auto *picker = view.findChild<QComboBox *>(QStringLiteral("typePicker"));
        QCOMPARE(picker->count(), 2);
        // Each entry reads title, a middle dot, then the minutes.
        QCOMPARE(picker->itemText(1), QStringLiteral("Deep Dive \u00B7 45m"));
        QCOMPARE(picker->currentData().toString(), QStringLiteral("intro"));
        QCOMPARE(page(view), QStringLiteral("sharePlaceholderPage"));
        // The request goes out after show, so the test waits for it rather than checking at once.
        QTRY_COMPARE(h->transport->inFlight("GET", SlotsPath), 1);
        const QUrlQuery query = h->transport->requests("GET", SlotsPath).first().query;
        QCOMPARE(query.queryItemValue(QStringLiteral("type")), QStringLiteral("intro"));
        // A load asks for fourteen days, in the system's time zone id.
        QCOMPARE(query.queryItemValue(QStringLiteral("days")), QStringLiteral("14"));
        QCOMPARE(query.queryItemValue(QStringLiteral("tz")), QString::fromUtf8(QTimeZone::systemTimeZoneId()));
        // There is nothing to suggest from before the answer lands.
        QVERIFY(!button(view, "suggestBest")->isEnabled());
        h->transport->release(held);

        QTRY_COMPARE(page(view), QStringLiteral("shareDays"));
        const auto headers = view.findChildren<QLabel *>(QStringLiteral("dayHeader"));
        // Wednesday still gets a section, though all its scores are below zero.
        QCOMPARE(headers.size(), 2);
        QCOMPARE(headers[0]->text(), QStringLiteral("Tuesday, Mar 4"));
        const auto flows = view.findChildren<FlowChips *>();
        // Tuesday's fifteen slots are cut to twelve chips, the earliest twelve by start, even
        // though the answer listed them latest first. 15:00, the best score, is among the three
        // left out.
        QCOMPARE(flows[0]->chips().size(), 12);
        QCOMPARE(flows[0]->chips().first()->slot(), at(4, 9, 0, 0));
        // i=11 gives 14:30 with score 11, the twelfth time by start.
        QCOMPARE(flows[0]->chips().last()->slot(), at(4, 14, 30, 11));
        // The best of Tuesday is its 13th time, Wednesday has none: no star at all.
        for (TimeChip *chip : chips(view))
            QVERIFY(!chip->isBest());
        // The link came from the type, as the answer had none.
        QVERIFY(button(view, "copyLink")->isEnabled());
        // Nothing is picked, so there are no times to copy.
        QVERIFY(!button(view, "copyTimes")->isEnabled());
    }

    void picksStarsAndTheAlertSound()
    {
        signIn();
        // The answer is out of order on purpose. The chips sort by start to 9:00 (score 7, the
        // day's best), 10:00, 11:00 and 3:00 PM.
        h->transport->respond("GET", SlotsPath, 200,
                              slotsJson({at(4, 15, 0, 3), at(4, 9, 0, 7), at(4, 10, 0, 1), at(4, 11, 0, 2)}));
        QuickShareView view(model.get(), commands.get());
        int alerts = 0;
        // The alert sound is replaced by a counter, so the test can count how many times a refused
        // pick sounds.
        view.setAlertSound([&alerts] { ++alerts; });
        view.resize(560, 560);
        view.show();
        QTRY_COMPARE(chips(view).size(), 4);
        const QList<TimeChip *> c = chips(view); // 9, 10, 11 am, 3 pm
        // Only the best chip's accessible name ends with ", best of the day"; the visible text is
        // the time alone.
        QCOMPARE(c[0]->accessibleName(), QStringLiteral("Tuesday, March 4, 9:00 AM, best of the day"));
        QCOMPARE(c[3]->accessibleName(), QStringLiteral("Tuesday, March 4, 3:00 PM"));
        QCOMPARE(c[3]->text(), QStringLiteral("3:00 PM"));

        // The picks go 3 PM, 9, 10, then 11. The fourth is refused, since at most three may be
        // picked: the alert sounds once and nothing changes.
        c[3]->click();
        c[0]->click();
        c[1]->click();
        c[2]->click(); // a fourth
        QCOMPARE(alerts, 1);
        // The picked list keeps the order of the clicks, not the order of the times.
        QCOMPARE(view.state()->picked(), (QList<Slot>{c[3]->slot(), c[0]->slot(), c[1]->slot()}));
        QVERIFY(c[0]->isPicked() && !c[2]->isPicked());
        // Being picked shows to assistive tools as the selected state.
        QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(c[0]);
        QVERIFY(a11y && a11y->state().selected);
        QVERIFY(!QAccessible::queryAccessibleInterface(c[2])->state().selected);

        // Unpicking 10:00 frees a place, so 11:00 is then taken with no alert.
        c[1]->click(); // unpick, then the fourth fits
        c[2]->click();
        QCOMPARE(alerts, 1);
        QCOMPARE(view.state()->picked(), (QList<Slot>{c[3]->slot(), c[0]->slot(), c[2]->slot()}));
        auto *preview = view.findChild<QLabel *>(QStringLiteral("sharePreview"));
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->text(), view.state()->shareText());
        // The share text lists 9:00 before 3:00, though 3:00 was picked first, so the text follows
        // time order rather than pick order.
        QVERIFY(preview->text().indexOf(QStringLiteral("9:00")) < preview->text().indexOf(QStringLiteral("3:00")));

        // Here Suggest Best replaces the three picks with the 9:00 chip alone, the highest score.
        button(view, "suggestBest")->click();
        QCOMPARE(view.state()->picked(), QList<Slot>{c[0]->slot()});
    }

    void modelChangesKeepTypeAndPicks()
    {
        signIn();
        h->transport->respond("GET", SlotsPath, 200, slotsJson({at(4, 9, 0, 1)}));
        QuickShareView view(model.get(), commands.get());
        view.show();
        QTRY_COMPARE(chips(view).size(), 1);
        chips(view).first()->click();
        // Only the intro title changes, which the model sees as a settings change under the open
        // window.
        HostSettings renamed = twoTypes();
        renamed.eventTypes[0].title = QStringLiteral("Intro Call");
        signIn(renamed);
        auto *picker = view.findChild<QComboBox *>(QStringLiteral("typePicker"));
        // The picker label follows the new title, and the chosen type stays "intro".
        QCOMPARE(picker->itemText(0), QStringLiteral("Intro Call \u00B7 30m"));
        QCOMPARE(picker->currentData().toString(), QStringLiteral("intro"));
        // The model change starts no new load; the single request is still the first one.
        QCOMPARE(h->transport->count("GET", SlotsPath), 1);
        QCOMPARE(view.state()->picked().size(), 1);
    }

    // A model change leaves the days, the focus and a pick alone; a reload keeps
    // the days it brings again, with their chips.
    void daysAndChipsAreKeptByDay()
    {
        signIn();
        h->transport->respond("GET", SlotsPath, 200, slotsJson({at(4, 9, 0, 1), at(4, 10, 0, 2), at(5, 9, 0, 1)}));
        QuickShareView view(model.get(), commands.get());
        view.resize(560, 560);
        view.show();
        view.activateWindow();
        // The window must be active for the focus check after the model change to mean anything.
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QTRY_COMPARE(page(view), QStringLiteral("shareDays"));
        // Finds the section widget of a day through its visible header. Hidden headers are
        // skipped, so a section on its way out is not mistaken for a live one.
        const auto section = [&](const QString &day) -> QWidget * {
            for (QLabel *header : view.findChildren<QLabel *>(QStringLiteral("dayHeader")))
                if (header->text() == day && header->isVisibleTo(&view))
                    return header->parentWidget();
            return nullptr;
        };
        // QPointer turns to null if the section is deleted, which is how Wednesday's removal is
        // seen later.
        QPointer<QWidget> tuesday = section(QStringLiteral("Tuesday, Mar 4"));
        QPointer<QWidget> wednesday = section(QStringLiteral("Wednesday, Mar 5"));
        QVERIFY(tuesday && wednesday);
        QPointer<TimeChip> nine = tuesday->findChild<FlowChips *>()->chips().first();
        nine->setFocus();
        nine->click();
        QVERIFY(nine->isPicked());

        HostSettings renamed = twoTypes();
        renamed.eventTypes[0].title = QStringLiteral("Intro Call");
        signIn(renamed);
        // The very same section widget survives the model change, not a rebuilt copy.
        QCOMPARE(section(QStringLiteral("Tuesday, Mar 4")), tuesday.data());
        QVERIFY(nine && nine->isPicked());
        QCOMPARE(QApplication::focusWidget(), nine.data());

        // The reload brings Tuesday 9:00 back with a new score of 7, drops Wednesday and adds
        // Thursday (day 6).
        h->transport->respond("GET", SlotsPath, 200, slotsJson({at(4, 9, 0, 7), at(6, 9, 0, 1)}));
        view.state()->load();
        QTRY_VERIFY(!view.state()->loading());
        QCOMPARE(page(view), QStringLiteral("shareDays"));
        QCOMPARE(section(QStringLiteral("Tuesday, Mar 4")), tuesday.data());
        // Tuesday keeps its one chip object, which now holds the reloaded slot, so focus and pick
        // state live on in it.
        QCOMPARE(tuesday->findChild<FlowChips *>()->chips(), QList<TimeChip *>{nine.data()});
        QCOMPARE(nine->slot(), at(4, 9, 0, 7));
        QVERIFY(section(QStringLiteral("Thursday, Mar 6")));
        // Wednesday's section goes away, possibly later than at once, hence the retry.
        QTRY_VERIFY(!wednesday);
        QCOMPARE(view.findChildren<FlowChips *>().size(), 2);
    }

    void onlyTheNewestLoadWrites()
    {
        signIn();
        // The first load, for "intro", is held with an old link. The next scripted answer serves
        // the second load at once.
        const int first = h->transport->hold(
            "GET", SlotsPath, ScriptedTransport::Reply::json(200, slotsJson({at(4, 9, 0, 1)}, QStringLiteral("https://old"))));
        h->transport->respond("GET", SlotsPath, 200, slotsJson({at(5, 9, 0, 1), at(6, 9, 0, 1)}, QStringLiteral("https://new")));
        QuickShareView view(model.get(), commands.get());
        view.show();
        QTRY_COMPARE(h->transport->inFlight("GET", SlotsPath), 1);
        auto *picker = view.findChild<QComboBox *>(QStringLiteral("typePicker"));
        // setCurrentIndex alone does not emit activated, so the test emits it as a user's choice
        // would. That choice starts the "deep" load.
        picker->setCurrentIndex(1);
        Q_EMIT picker->activated(1);
        QTRY_COMPARE(view.findChildren<FlowChips *>().size(), 2);
        // The stale "intro" answer is let go only after the newer one is shown. The wait gives it
        // time to land if it were going to.
        h->transport->release(first);
        QTest::qWait(20);
        // Neither slots nor link from the older answer may overwrite the newer ones, and no
        // loading or error state is left behind.
        QCOMPARE(view.state()->slots(), (QList<Slot>{at(5, 9, 0, 1), at(6, 9, 0, 1)}));
        QCOMPARE(view.state()->link(), QStringLiteral("https://new"));
        QVERIFY(!view.state()->loading());
        QVERIFY(!view.state()->error());
        QCOMPARE(page(view), QStringLiteral("shareDays"));
        QCOMPARE(h->transport->requests("GET", SlotsPath).last().query.queryItemValue(QStringLiteral("type")),
                 QStringLiteral("deep"));
    }

    void aClosedWindowsLoadEndsQuietly()
    {
        signIn();
        const int held = h->transport->hold("GET", SlotsPath, ScriptedTransport::Reply::json(200, slotsJson({at(4, 9, 0, 1)})));
        auto *view = new QuickShareView(model.get(), commands.get());
        // With WA_DeleteOnClose, closing deletes the view. The QPointer guard shows when that has
        // happened.
        view->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QuickShareView> guard(view);
        view->show();
        QTRY_COMPARE(h->transport->inFlight("GET", SlotsPath), 1);
        view->close();
        QTRY_VERIFY(!guard);
        QTRY_COMPARE(h->transport->inFlight("GET", SlotsPath), 0); // cancelled with the window
        // The reply is released after the window is gone. The wait lets any late delivery run
        // against the deleted view.
        h->transport->release(held);
        QTest::qWait(20);
    }

    void anErrorAfterASuccessKeepsCopyLink()
    {
        signIn();
        h->transport->respond("GET", SlotsPath, 200, slotsJson({at(4, 9, 0, 1)}, QStringLiteral("https://served/intro")));
        // The client tries twice, so two failures are scripted to cover both tries.
        for (int attempt = 0; attempt < 2; ++attempt) // the client tries twice
            h->transport->respond("GET", SlotsPath, 500, "{\"error\":\"<b>Calendar</b> is down\"}");
        QuickShareView view(model.get(), commands.get());
        view.show();
        QTRY_COMPARE(chips(view).size(), 1);
        chips(view).first()->click();
        view.state()->load(); // what Retry runs
        QTRY_COMPARE(page(view), QStringLiteral("shareError"));
        auto *text = view.findChild<QLabel *>(QStringLiteral("shareErrorText"));
        // Plain text makes the server's markup show as literal characters, not bold.
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QCOMPARE(text->text(), APIError::server(500, QStringLiteral("<b>Calendar</b> is down")).errorDescription());
        // The error clears the picks taken from the earlier answer.
        QVERIFY(view.state()->picked().isEmpty());
        // Nothing of the earlier answer may still be suggested.
        QVERIFY(!button(view, "suggestBest")->isEnabled());
        QVERIFY(!button(view, "copyTimes")->isEnabled());
        // Copy Link stays usable after a failed reload.
        QVERIFY(button(view, "copyLink")->isEnabled());
        button(view, "copyLink")->click();
        // The clipboard gets the model's link for the intro type, and the banner confirms the
        // copy.
        QCOMPARE(h->desktop->clipboard(), model->link(*model->type(QStringLiteral("intro"))));
        QCOMPARE(model->banner()->message, QStringLiteral("Link copied"));
        // A server error does not set the model offline.
        QVERIFY(!model->offline());

        // Retry with an empty list shows the empty page, not the error page.
        h->transport->respond("GET", SlotsPath, 200, slotsJson({}));
        view.findChild<QPushButton *>(QStringLiteral("shareRetry"))->click();
        QTRY_COMPARE(page(view), QStringLiteral("shareEmpty"));
    }

    // When another account comes (or none), nothing of the former one's
    // times, picks or link stays to be copied; once the new account is known
    // its times load once, for the type chosen when it has one, else for its
    // default type.
    void followsTheAccountInUse_data()
    {
        QTest::addColumn<Move>("move");
        QTest::addColumn<bool>("hasTheType");
        // Each row pairs a kind of account change with whether the new account still has "deep",
        // the type chosen before the change.
        QTest::newRow("a sign-in as an account with the type") << Move::signIn << true;
        QTest::newRow("a sign-in as an account without it") << Move::signIn << false;
        QTest::newRow("a sign-out, then a sign-in") << Move::signOutThenSignIn << false;
        // The keyring's token named another account than the one in use.
        QTest::newRow("another account in one step") << Move::oneStep << false;
    }
    void followsTheAccountInUse()
    {
        QFETCH(Move, move);
        QFETCH(bool, hasTheType);
        signIn();
        // Two answers are scripted in order: the first serves the opening "intro" load, the second
        // the "deep" load after the picker changes.
        h->transport->respond("GET", SlotsPath, 200, slotsJson({at(4, 9, 0, 1)}, QStringLiteral("https://one/intro")));
        h->transport->respond("GET", SlotsPath, 200, slotsJson({at(5, 9, 0, 1)}, QStringLiteral("https://one/deep")));
        QuickShareView view(model.get(), commands.get());
        view.resize(560, 560);
        view.show();
        QTRY_COMPARE(chips(view).size(), 1);
        auto *picker = view.findChild<QComboBox *>(QStringLiteral("typePicker"));
        picker->setCurrentIndex(1);
        Q_EMIT picker->activated(1);
        QTRY_COMPARE(view.state()->link(), QStringLiteral("https://one/deep"));
        // With a pick, all three buttons are live before the change, so dropped() checks a real
        // change.
        chips(view).first()->click();
        auto *preview = view.findChild<QLabel *>(QStringLiteral("sharePreview"));
        for (const char *name : {"suggestBest", "copyLink", "copyTimes"})
            QVERIFY(button(view, name)->isEnabled());
        // Checks that the former account left nothing: no slots, picks, link or chips, and all
        // three buttons are off. Ctrl+C then copies nothing at all.
        const auto dropped = [&] {
            QVERIFY(view.state()->slots().isEmpty());
            QVERIFY(view.state()->picked().isEmpty());
            QVERIFY(view.state()->link().isEmpty());
            QVERIFY(chips(view).isEmpty());
            for (const char *name : {"suggestBest", "copyLink", "copyTimes"})
                QVERIFY2(!button(view, name)->isEnabled(), name);
            QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
            QVERIFY(h->desktop->copies.isEmpty());
        };
        // The opening load and the "deep" load: two requests so far.
        QCOMPARE(h->transport->count("GET", SlotsPath), 2);

        // nextType is the type the window should settle on: "deep" when the new account has it,
        // else "chat" from otherTypes.
        const HostSettings next = hasTheType ? twoTypes() : otherTypes();
        const QString nextType = hasTheType ? QStringLiteral("deep") : QStringLiteral("chat");
        // This answer is for the one load the new account should cause.
        h->transport->respond("GET", SlotsPath, 200, slotsJson({at(6, 9, 0, 1), at(6, 10, 0, 2)}));
        if (move == Move::signOutThenSignIn) {
            model->signOut();
            // Without a token, the window shows the not-signed-in error.
            QTRY_COMPARE(page(view), QStringLiteral("shareError"));
            QCOMPARE(view.findChild<QLabel *>(QStringLiteral("shareErrorText"))->text(),
                     APIError::notSignedIn().errorDescription());
            dropped();
            QTRY_VERIFY(!preview->isVisible());
            QCOMPARE(h->transport->count("GET", SlotsPath), 2); // nothing asked without a token
        }
        if (move == Move::oneStep) {
            // The spy proves this refresh never passes through a state where the model cannot act.
            // The account switches from 1 to 2 within the refresh, keeping the first token.
            QSignalSpy unknown(model.get(), &AppModel::canActChanged);
            h->transport->respond("GET", QStringLiteral("sync/me"), 200, ModelHarness::otherAccountJson());
            scriptOtherAccount(next);
            ModelTest::run(model->refresh(false));
            QCOMPARE(unknown.size(), 0);
            QCOMPARE(model->account()->id, 2);
        } else {
            const int held = signInHeld(next);
            // While the new account's own answer is held, the window drops back to the
            // placeholder.
            QTRY_COMPARE(page(view), QStringLiteral("sharePlaceholderPage"));
            dropped();
            QTRY_VERIFY(!preview->isVisible());
            QCOMPARE(h->transport->count("GET", SlotsPath), 2); // nothing asked for an unknown account
            h->transport->release(held);
        }

        // The retries and the short wait give any extra request time to show, so the count of 3
        // means exactly one new load.
        QTRY_COMPARE(page(view), QStringLiteral("shareDays"));
        QTRY_VERIFY(!model->loading());
        QTest::qWait(30);
        QCOMPARE(h->transport->count("GET", SlotsPath), 3);
        const auto asked = h->transport->requests("GET", SlotsPath).last();
        QCOMPARE(asked.query.queryItemValue(QStringLiteral("type")), nextType);
        // A one-step switch keeps the first token; the other moves signed in with tok2.
        QCOMPARE(asked.header("Authorization"), QByteArray(move == Move::oneStep ? "Bearer tok" : "Bearer tok2"));
        // Both the state and the picker follow the new type.
        QCOMPARE(view.state()->typeSlug(), nextType);
        QCOMPARE(picker->currentData().toString(), nextType);
        QCOMPARE(chips(view).size(), 2);
        QVERIFY(view.state()->picked().isEmpty());
        // The new account's own link, from its own type.
        QCOMPARE(view.state()->link(), model->link(*model->type(nextType)));
        button(view, "copyLink")->click();
        QCOMPARE(h->desktop->clipboard(), view.state()->link());
    }

    // A load asked for the former account never lands: it ends with the
    // sign-in. While the new account has not answered, a load that goes (its
    // refresh ended without it) has no former account's link to fall back on.
    void aFormerAccountsLoadNeverLands()
    {
        signIn();
        // The former account's load is held, so it is still out when the sign-in comes.
        const int former = h->transport->hold(
            "GET", SlotsPath,
            ScriptedTransport::Reply::json(200, slotsJson({at(4, 9, 0, 1)}, QStringLiteral("https://one/intro"))));
        QuickShareView view(model.get(), commands.get());
        view.show();
        QTRY_COMPARE(h->transport->inFlight("GET", SlotsPath), 1);

        // The new account's own answer fails, on both tries.
        const int held = h->transport->hold("GET", QStringLiteral("sync/me"), ScriptedTransport::Reply::failure());
        h->transport->fail("GET", QStringLiteral("sync/me"));
        scriptOtherAccount(twoTypes());
        // The sign-in under tok2 ends the held former load, as the in-flight count of 0 shows.
        h->tokens->store(QStringLiteral("tok2"), model->baseURL());
        model->signedIn();
        QTRY_COMPARE(h->transport->inFlight("GET", SlotsPath), 0);
        // The former answer is released after the sign-in. The wait lets it land if it would, yet
        // the window stays empty and no new load has gone out.
        h->transport->release(former);
        QTest::qWait(30);
        QCOMPARE(page(view), QStringLiteral("sharePlaceholderPage"));
        QVERIFY(view.state()->slots().isEmpty());
        QVERIFY(view.state()->link().isEmpty());
        QCOMPARE(h->transport->count("GET", SlotsPath), 1);

        // The load that goes after the failed refresh meets two 503s, one for each try.
        for (int attempt = 0; attempt < 2; ++attempt)
            h->transport->respond("GET", SlotsPath, 503, R"({"error":"busy"})");
        // Letting the held failure through ends the refresh without the new account. The load then
        // runs under tok2 and fails, with no link to fall back on.
        h->transport->release(held);
        QTRY_COMPARE(page(view), QStringLiteral("shareError"));
        QVERIFY(model->accountLoading());
        QCOMPARE(h->transport->requests("GET", SlotsPath).last().header("Authorization"), QByteArray("Bearer tok2"));
        QVERIFY(view.state()->link().isEmpty());
        QVERIFY(!button(view, "copyLink")->isEnabled());
    }

    void badAnswersShowTheDecodingError_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The rows cover a body cut off mid-string, a slot whose day does not exist in its month,
        // and "slots" holding a number instead of a list.
        QTest::newRow("truncated") << QByteArray("{\"type\":\"intro\",\"mode\":\"ranked\",\"slots\":[{\"start\":\"2025-03-04T09:");
        QTest::newRow("impossible date")
            << QByteArray("{\"type\":\"intro\",\"mode\":\"ranked\",\"slots\":[{\"start\":\"2025-02-30T09:00:00Z\",\"end\":\"2025-02-30T09:30:00Z\",\"score\":1}]}");
        QTest::newRow("slots not a list") << QByteArray("{\"type\":\"intro\",\"mode\":\"ranked\",\"slots\":7}");
    }
    void badAnswersShowTheDecodingError()
    {
        QFETCH(QByteArray, body);
        signIn();
        h->transport->respond("GET", SlotsPath, 200, body);
        QuickShareView view(model.get(), commands.get());
        view.show();
        QTRY_COMPARE(page(view), QStringLiteral("shareError"));
        // Every such body reaches the error page as a decoding error, never as a partial list of
        // slots.
        QVERIFY(view.findChild<QLabel *>(QStringLiteral("shareErrorText"))->text().startsWith(QStringLiteral("Unexpected response: ")));
        QVERIFY(view.state()->slots().isEmpty());
    }

    void noActiveTypeNoRequest()
    {
        HostSettings none = twoTypes();
        // With every type inactive, there is no type to load.
        for (EventType &t : none.eventTypes)
            t.isActive = false;
        signIn(none);
        QuickShareView view(model.get(), commands.get());
        view.show();
        // The short wait gives a request time to go out, if one would.
        QTest::qWait(20);
        QCOMPARE(h->transport->count("GET", SlotsPath), 0);
        QCOMPARE(page(view), QStringLiteral("shareEmpty"));
        for (const char *name : {"suggestBest", "copyLink", "copyTimes"})
            QVERIFY(!button(view, name)->isEnabled());
    }

    void tenThousandSlots()
    {
        signIn();
        QList<Slot> slots;
        // Slot i starts i*120 s after midnight on day 4, giving 720 slots a day over about
        // fourteen days. Each slot lasts 30 minutes, and scores cycle through 0 to 96.
        for (int i = 0; i < 10000; ++i)
            slots << Slot(QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC).addSecs(qint64(i) * 120),
                          QDateTime(QDate(2025, 3, 4), QTime(0, 30), Qt::UTC).addSecs(qint64(i) * 120), i % 97);
        h->transport->respond("GET", SlotsPath, 200, slotsJson(slots));
        QuickShareView view(model.get(), commands.get());
        view.show();
        QTRY_COMPARE(page(view), QStringLiteral("shareDays"));
        // Only seven day sections are built, each with its twelve chips, out of all ten thousand
        // slots.
        QCOMPARE(view.findChildren<FlowChips *>().size(), 7);
        QCOMPARE(chips(view).size(), 7 * 12);
        button(view, "suggestBest")->click();
        // Even over so long an answer, Suggest Best picks three times.
        QCOMPARE(view.state()->picked().size(), 3);
    }

    void chipColumnsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // 178 is the narrowest width the rows call exactly two columns. 269 is one pixel short of
        // three.
        QTest::newRow("narrow") << 100 << 1;
        QTest::newRow("two exactly") << 178 << 2;
        QTest::newRow("just short of three") << 269 << 2;
        QTest::newRow("window") << 484 << 5;
    }
    void chipColumnsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QList<Slot> items;
        for (int i = 0; i < 12; ++i)
            items << at(4, 8 + i / 2, (i % 2) * 30, 1);
        FlowChips flow(items);
        // The flow is given the height it asks for at that width, so every chip row is placed.
        flow.resize(width, flow.heightForWidth(width));
        flow.show();
        QCOMPARE(flow.columns(), columns);
        const QList<TimeChip *> &c = flow.chips();
        for (TimeChip *chip : c)
            QVERIFY(chip->width() >= TimeChip::minimumWidth);
        // Spare width is shared: the last column ends at the edge.
        QVERIFY(c[columns - 1]->geometry().right() >= width - columns);
        // c[columns] opens the second row, one chip height plus the spacing below the first.
        QCOMPARE(c[columns]->y(), c[0]->height() + FlowChips::spacing);
        // QRect's bottom is inclusive, hence the +1 for the flow to end just under the last chip.
        QCOMPARE(flow.height(), c.last()->geometry().bottom() + 1);
    }

    // Tab reads the window as the eye does: the type, the times day by day,
    // then the buttons below them; each stop named and able to show focus.
    void tabGoesThroughTheTimesBeforeTheButtons()
    {
        signIn();
        const QList<Slot> slots{at(4, 9, 0, 1), at(4, 9, 30, 2), at(5, 10, 0, 3)};
        // respondAlways serves the same three slots to the later "deep" load as well.
        h->transport->respondAlways("GET", SlotsPath, 200, slotsJson(slots));
        QuickShareView view(model.get(), commands.get());
        view.resize(560, 560);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QTRY_COMPARE(chips(view).size(), 3);
        // Waiting for the last chip to show means the layout is done before Tab is walked.
        QTRY_VERIFY(chips(view).last()->isVisible());
        // A pick enables Copy Times, so it joins the Tab stops.
        chips(view).first()->click();
        const QStringList expected{QStringLiteral("typePicker"), QStringLiteral("timeChip"), QStringLiteral("timeChip"),
                                   QStringLiteral("timeChip"),   QStringLiteral("suggestBest"),
                                   QStringLiteral("copyLink"),   QStringLiteral("copyTimes")};
        // Tab travel starts from the picker, with focus given as if by Tab.
        view.findChild<QComboBox *>(QStringLiteral("typePicker"))->setFocus(Qt::TabFocusReason);
        QList<QWidget *> stops = TabTravel::round(&view);
        // TabTravel::faults reports nothing for any stop.
        QCOMPARE(TabTravel::faults(stops), QStringList());
        QCOMPARE(TabTravel::names(stops), expected);
        QCOMPARE(stops.at(1), chips(view).first());

        // Times of another type, made after the buttons, still come before them.
        view.state()->chooseType(QStringLiteral("deep"));
        QTRY_VERIFY(!view.state()->loading());
        QTRY_COMPARE(chips(view).size(), 3);
        QTRY_VERIFY(chips(view).last()->isVisible());
        chips(view).first()->click();
        view.findChild<QComboBox *>(QStringLiteral("typePicker"))->setFocus(Qt::TabFocusReason);
        stops = TabTravel::round(&view);
        QCOMPARE(TabTravel::names(stops), expected);
    }

    // When every day fits there is nothing to scroll; when they do not, the
    // last times end at the bottom of the area, never above blank space.
    void scrollsOnlyWhenTheDaysDoNotFit_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("perDay");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("scrolls");
        // The rows cover seven short days in a large window, one full day, and seven full days in
        // the default window, the only case that scrolls.
        QTest::newRow("every day fits") << 7 << 5 << QSize(1180, 760) << false;
        QTest::newRow("one day") << 1 << 12 << QSize(560, 560) << false;
        QTest::newRow("too many") << 7 << 12 << QSize(560, 560) << true;
    }
    void scrollsOnlyWhenTheDaysDoNotFit()
    {
        QFETCH(int, days);
        QFETCH(int, perDay);
        QFETCH(QSize, window);
        QFETCH(bool, scrolls);
        signIn();
        QList<Slot> slots;
        for (int day = 0; day < days; ++day) {
            for (int i = 0; i < perDay; ++i)
                slots << at(3 + day, 8 + i / 2, (i % 2) * 30, i);
        }
        h->transport->respond("GET", SlotsPath, 200, slotsJson(slots));
        QuickShareView view(model.get(), commands.get());
        view.resize(window);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE(chips(view).size(), days * perDay);
        auto *area = view.findChild<QScrollArea *>(QStringLiteral("shareDays"));
        QTRY_VERIFY(chips(view).last()->isVisible());
        QScrollBar *bar = area->verticalScrollBar();
        TimeChip *last = chips(view).last();
        // The bar has range, and is visible, only when the days overflow.
        QTRY_COMPARE(bar->maximum() > 0, scrolls);
        QCOMPARE(bar->isVisible(), scrolls);
        // The wheel moves nothing that fits.
        QWheelEvent wheel(QPointF(20, 20), area->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
        QCOMPARE(bar->value() > 0, scrolls);
        // At the end, the last times lie whole in view, at the bottom when there was more.
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        // The last chip's bottom edge, in viewport coordinates after scrolling to the end.
        const int bottom = last->mapTo(area->viewport(), QPoint(0, last->height())).y();
        const int height = area->viewport()->height();
        // It must lie within the viewport. When scrolling, it must also be within 12 px of the
        // bottom, so no blank space shows under the last times.
        QVERIFY2(bottom <= height && (!scrolls || bottom >= height - 12),
                 qPrintable(QStringLiteral("%1 of %2").arg(bottom).arg(height)));
    }

    // A screen reader's action on a time picks and unpicks it as a click does.
    void timeActionPicksAsAClickDoes()
    {
        signIn();
        h->transport->respond("GET", SlotsPath, 200, slotsJson({at(4, 9, 0, 1), at(4, 9, 30, 2)}));
        QuickShareView view(model.get(), commands.get());
        view.show();
        QTRY_COMPARE(chips(view).size(), 2);
        // The 9:30 chip scores 2 over 9:00's 1, so it is the day's best, and its name says so.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(chips(view).last());
        QCOMPARE(iface->text(QAccessible::Name),
                 QStringLiteral("Tuesday, March 4, 9:30 AM, best of the day"));
        // The press action picks the time and marks it selected, and a second press undoes both.
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(view.state()->picked(), QList<Slot>{at(4, 9, 30, 2)});
        QVERIFY(iface->state().selected);
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(view.state()->picked().isEmpty());
        QVERIFY(!iface->state().selected);
    }

    // A picked time's text reads on its fill, and so does an unpicked one's.
    void pickedAndUnpickedTimesRead_data()
    {
        // Adds one row per palette, read in the test as `dark`.
        PixelContrast::palettes();
    }
    void pickedAndUnpickedTimesRead()
    {
        QFETCH(bool, dark);
        const PixelContrast::Measuring measuring(dark);
        QWidget host;
        // The host fills its background, so the grab has a real colour behind the chips.
        host.setAutoFillBackground(true);
        auto *picked = new TimeChip(at(4, 9, 0, 1), &host);
        auto *plain = new TimeChip(at(4, 9, 30, 1), &host);
        picked->setGeometry(0, 0, 100, picked->sizeHint().height());
        plain->setGeometry(0, 40, 100, plain->sizeHint().height());
        picked->setPicked(true);
        host.resize(100, 80);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The test waits until the picked level reaches 1.0, so the grab shows the full picked
        // fill.
        QTRY_COMPARE(picked->pickedLevel(), 1.0);
        const QImage image = PixelContrast::grab(&host);
        for (TimeChip *chip : {picked, plain}) {
            // The area is inset 8 px at the sides and 2 px top and bottom to keep clear of the
            // chip's edge. Its left-middle pixel is taken as the fill.
            const QRect area = chip->geometry().adjusted(8, 2, -8, -2);
            const QColor fill = image.pixelColor(area.left(), area.center().y());
            // The strongest contrast found against the fill must reach 4.5 for text on either
            // chip.
            const qreal ratio = PixelContrast::strongest(image, area, fill);
            QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
        }
    }

    // The star alone marks the day's best time: it stands out from its chip
    // at 3:1, with the pointer over the chip or not, in both palettes.
    void bestStarStandsOut_data() { PixelContrast::palettesAnd("hovered"); }
    void bestStarStandsOut()
    {
        QFETCH(bool, dark);
        QFETCH(bool, hovered);
        const PixelContrast::Measuring measuring(dark);
        QWidget host;
        host.setAutoFillBackground(true);
        auto *chip = new TimeChip(at(4, 9, 0, 1), &host);
        chip->setBest(true);
        // No focus ring in the picture.
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setGeometry(0, 0, 200, chip->sizeHint().height());
        host.resize(200, 40);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        if (hovered) {
            QTest::mouseMove(chip, chip->rect().center());
            // The test waits for the chip to register the pointer, so the grab shows the hovered
            // look.
            QTRY_VERIFY(chip->underMouse());
        }
        const QImage image = PixelContrast::grab(&host);
        // x=4 lies inside the chip at mid-height, left of the star, so it gives the chip's own
        // fill.
        const QColor fill = image.pixelColor(4, chip->height() / 2);
        // The star comes before the time, the pair centred: it reaches to
        // the middle less half the time's width.
        const int textWidth = chip->fontMetrics().horizontalAdvance(chip->text());
        // For example, a 200 px chip with 60 px of text centres the time at 70. The star box then
        // spans x=4 to x=70, with the text's start as the box's right edge.
        const QRect star(4, 2, (chip->width() - textWidth) / 2 - 4, chip->height() - 4);
        const qreal ratio = PixelContrast::strongest(image, star, fill);
        QVERIFY2(ratio >= 3, qPrintable(QString::number(ratio)));
    }

    void overRealHttpAPickAndCtrlCCopyAndClose()
    {
        // A real local HTTP service stands in for the server, so this path runs without the
        // scripted transport.
        FakeService service;
        QVERIFY(service.start());
        // The token store holds the service's token, so the refresh is authorised.
        h->tokens = std::make_shared<InMemoryTokenStore>(service.token());
        AppModel::Services services = h->services();
        // A real network transport and the system clock replace the scripted ones.
        services.transports = std::make_shared<FixedTransportFactory>(NetworkTransport::shared());
        services.clock = Clock::system();
        services.settings->setValue(QStringLiteral("serverURL"), service.baseUrl().toString());
        // The old model is released before the new one is built over the changed services.
        model.reset();
        model = std::make_unique<AppModel>(services);
        ModelTest::run(model->refresh(false));
        QVERIFY(!model->activeTypes().isEmpty());

        WindowManager windows(model.get());
        // The window opens at 560×560 with a minimum of 520×480. Opening "share" again returns the
        // same window.
        QWidget *window = windows.open(QStringLiteral("share"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Share Times"));
        QCOMPARE(window->size(), QSize(560, 560));
        QCOMPARE(window->minimumSize(), QSize(520, 480));
        QCOMPARE(windows.open(QStringLiteral("share")), window);
        auto *view = qobject_cast<QuickShareView *>(window);
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Real network replies may be slow, hence the ten-second allowance.
        QTRY_VERIFY_WITH_TIMEOUT(!chips(*view).isEmpty(), 10000);
        chips(*view).first()->click();
        const QList<Slot> picked = view->state()->picked();
        const std::optional<EventType> type = model->type(view->state()->typeSlug());
        QVERIFY(type);
        // The expected text is built with the same pick, type title, minutes, link, zone and
        // locale that the window uses.
        const QString expected = ShareFormatter::text(picked, type->title, type->minutes, view->state()->link(),
                                                      QTimeZone::systemTimeZone(), QLocale());
        QVERIFY(!view->state()->link().isEmpty());
        // With a time picked, Ctrl+C copies the times rather than the link. The banner says so,
        // and the window then closes.
        QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(h->desktop->clipboard(), expected);
        QCOMPARE(model->banner()->message, QStringLiteral("Times copied"));
        QTRY_VERIFY(!windows.window(QStringLiteral("share")));
    }
};

// Runs TestQuickShare as the program's own main.
QTEST_MAIN(TestQuickShare)
#include "tst_quickshare.moc"
