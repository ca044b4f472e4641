// The main window as a person sees and clicks it, offscreen, on a model with test doubles.
#include "support/AnimationClock.h"
#include "support/ModelTestCase.h"
#include "ui/availability/AvailabilityView.h"
#include "ui/bookings/BookingsView.h"
#include "ui/bookings/WrappedText.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/FadeCover.h"
#include "ui/components/Motion.h"
#include "ui/components/StatTile.h"
#include "ui/eventtypes/EventTypesView.h"
#include "ui/insights/InsightsView.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Sidebar.h"
#include "ui/mainwindow/SignInHero.h"
#include "ui/palette/CommandPalette.h"
#include "ui/polls/NewPollSheet.h"
#include "ui/polls/PollsView.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/shared/BannerStack.h"
#include "ui/shared/BannerView.h"
#include "ui/shell/WindowManager.h"
#include "ui/today/TodayView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <functional>

// Each test builds its own MainWindow, or a WindowManager, on the model from ModelTestCase, with
// replies queued on the transport before the calls that use them. Widgets are found by object
// name, and deletions are watched through QPointer, which turns null once its object is gone. The
// QTRY_ macros keep checking until the condition holds or they time out, so they wait for slides,
// fades and queued replies.
class TestMainWindow : public ModelTestCase {
    Q_OBJECT


    void load(const QList<Booking> &upcoming = {}, const HostSettings &settings = ModelHarness::hostSettings())
    {
        // The default arguments load the standard settings with no upcoming bookings; the empty
        // second argument leaves the other booking list empty.
        h->scriptRefresh(upcoming, {}, settings);
        h->scriptEmptyChanges();
        // ModelTest::run drives the refresh; the replies scripted just above are queued first, so
        // they are the ones it takes.
        ModelTest::run(model->refresh(false));
        // Waits until exactly one changes request has gone out after the refresh, so the empty
        // changes reply has been used and the model has settled before the test goes on.
        QTRY_VERIFY(h->transport->count("GET", QStringLiteral("sync/changes")) == 1);
        // The last two checks fail the calling test early if the scripted replies left the model
        // offline or without an account.
        QTRY_VERIFY(!model->offline());
        QVERIFY(model->account().has_value());
    }

private Q_SLOTS:
    // With no stored sign-in the window shows the sign-in page instead of the sections, and it
    // must still show a banner over that page.
    void signedOutPageNeedsNoAccountAndKeepsTheBanner()
    {
        // A fresh in-memory token store, set before the model is remade, means the new model
        // starts with no sign-in; the next check confirms that.
        h->tokens = std::make_shared<InMemoryTokenStore>();
        model = h->make();
        QVERIFY(model->needsSignIn());
        // Built on the stack with no parent, so the window is destroyed when the test returns.
        MainWindow window(model.get(), nullptr);
        window.resize(1180, 760);
        window.show();
        QVERIFY(window.findChild<SignInHero *>());
        QVERIFY(window.findChild<QWidget *>(QStringLiteral("signInPanel")));
        // The banner is set after the window exists, so the window must react to the change rather
        // than read it once at construction.
        model->setBanner(AppModel::Banner{QStringLiteral("Sign in again."), AppModel::Banner::Kind::error, false});
        QVERIFY(window.bannerView());
        // Waited for because the banner slides in from zero height.
        QTRY_VERIFY(window.bannerView()->height() > 0);
        // No wrapped text is cut short (a centred panel once lost its hint's last lines).
        for (QLabel *label : window.findChild<SignInHero *>()->findChildren<QLabel *>()) {
            // Each visible word-wrapped label in the hero must be at least as tall as its text
            // needs at its current width; hidden or non-wrapping labels are skipped.
            if (label->isVisible() && label->wordWrap())
                QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
        }
    }

    // A sign-in that expires after a load keeps the cached section pages and offers a way back in
    // from a banner, not a full sign-in page.
    void expiredSignInKeepsTheSectionPages()
    {
        load();
        MainWindow window(model.get(), nullptr);
        window.show();
        // From now on every account request gets 401, so the refresh below finds the sign-in
        // expired.
        h->transport->respondAlways("GET", QStringLiteral("sync/me"), 401);
        ModelTest::run(model->refresh(false));
        QVERIFY(model->needsSignIn());
        // The account from the earlier load is kept, which is why the section pages stay and no
        // sign-in hero appears.
        QVERIFY(model->account().has_value());
        QVERIFY(qobject_cast<TodayView *>(window.currentPage()));
        QVERIFY(!window.findChild<SignInHero *>());

        // The banner offers a way back in over the cached pages.
        QVERIFY(window.bannerView());
        // The expired-sign-in banner carries a Sign In button and no visible Retry.
        auto *signIn = window.bannerView()->findChild<QPushButton *>(QStringLiteral("bannerSignIn"));
        QVERIFY(signIn);
        QTRY_VERIFY(signIn->isVisible());
        QVERIFY(!window.bannerView()->findChild<QPushButton *>(QStringLiteral("bannerRetry"))->isVisible());
        signIn->click();
        // Held by QPointer so its deletion can be waited for once sign-in completes.
        QPointer<QDialog> sheet = window.signInSheet();
        QVERIFY(sheet && sheet->isVisible());
        QVERIFY(sheet->findChild<QWidget *>(QStringLiteral("signInPanel")));
        // A second click while the sheet is open must not stack another sheet: exactly one dialog
        // with that name remains.
        signIn->click();
        QCOMPARE(window.findChildren<QDialog *>(QStringLiteral("signInSheet")).size(), 1);
        QVERIFY(qobject_cast<TodayView *>(window.currentPage()));

        // Signed in again: the sheet goes, the pages stay.
        model->signedIn();
        QVERIFY(!model->needsSignIn());
        // The sheet is deleted, not just hidden, once the model reports sign-in.
        QTRY_VERIFY(!sheet);
        QVERIFY(qobject_cast<TodayView *>(window.currentPage()));
    }

    // Each section switch sets the window title and builds a new page; returning to a section does
    // not reuse its old page.
    void sectionChangeRebuildsThePage()
    {
        load();
        MainWindow window(model.get(), nullptr);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Today"));
        // Watched by QPointer to prove the first Today page is deleted once the section changes
        // away and back.
        QPointer<QWidget> first = window.currentPage();
        QVERIFY(qobject_cast<TodayView *>(first));
        model->setSection(AppSection::bookings);
        QCOMPARE(window.windowTitle(), QStringLiteral("Bookings"));
        // The page records which section it shows in its pageKey property, as the section's
        // integer value.
        QCOMPARE(window.currentPage()->property("pageKey").toInt(), int(AppSection::bookings));
        model->setSection(AppSection::today);
        QVERIFY(qobject_cast<TodayView *>(window.currentPage()));
        // Waited for, since the old page may be removed with deleteLater; the Today page now shown
        // is a new one.
        QTRY_VERIFY(!first); // the old page went, the page starts afresh
        model->setSection(AppSection::insights);
        QCOMPARE(window.windowTitle(), QStringLiteral("Insights"));
    }

    // With motion on, a new page draws at once under a FadeCover that fades away; the page takes
    // model changes and clicks during the fade.
    void theNewPageFadesInLiveAndTakesInputAtOnce()
    {
        load({h->booking(QStringLiteral("a"), QStringLiteral("intro"), 60, 30, BookingStatus::confirmed,
                         QStringLiteral("Ann Lee"))});
        // Motion is switched on here so the cover exists at all; with motion off no fade happens.
        Motion::setEnabled(true);
        MainWindow window(model.get(), nullptr);
        window.resize(1180, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Created before the switch so the fade below can be advanced by clock.step in exact
        // amounts.
        AnimationClock clock;
        model->setSection(AppSection::bookings);
        auto *page = qobject_cast<BookingsView *>(window.currentPage());
        QVERIFY(page);
        // FadeCover::over returns the cover lying over the given widget, or null when there is
        // none.
        QPointer<FadeCover> cover = FadeCover::over(page);
        QVERIFY(cover);
        // The page itself draws, whole and at once; only the cover over it fades.
        QVERIFY(page->isVisible());
        QVERIFY(!page->graphicsEffect());
        // A level below 1.0 right after the switch shows the fade has begun.
        QVERIFY(cover->level() < 1.0);
        // Mouse events pass through the cover, which is what lets the click further down reach the
        // filter button.
        QVERIFY(cover->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The cover must sit exactly on the page so no part of the page shows uncovered; it is
        // waited for while layout settles.
        QTRY_COMPARE(cover->geometry(), page->geometry());

        // A model change while it fades shows in the page underneath.
        model->setSelectedBooking(QStringLiteral("a"));
        // The cover is checked again to show the detail update happens while the fade is still
        // going.
        QVERIFY(FadeCover::over(page));
        auto *name = page->findChild<WrappedText *>(QStringLiteral("detailName"));
        QVERIFY(name && name->isVisible());
        QCOMPARE(name->text(), QStringLiteral("Ann Lee"));

        // A click through the cover reaches the control under it.
        auto *past = page->findChild<QWidget *>(QStringLiteral("filterPast"));
        // Checked once more before clicking, so the click really goes through the cover.
        QVERIFY(FadeCover::over(page));
        // Sent to the window handle at the button's window position, so the click goes through the
        // window's own hit test, cover included, rather than straight to the button.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          past->mapTo(&window, past->rect().center()));
        QCOMPARE(page->filter(), BookingsView::Filter::past);

        // The cover goes once the fade ends, and the page stays as it is.
        clock.step(Motion::springMillis / 2);
        QVERIFY(cover && cover->level() > 0.0 && cover->level() < 1.0);
        // A full spring time more, 1.5 times in all, runs past the end of the fade, so the cover
        // must be deleted.
        clock.step(Motion::springMillis);
        QTRY_VERIFY(!cover);
        // The page under the cover is the same object afterwards and keeps the filter chosen
        // during the fade.
        QCOMPARE(window.currentPage(), page);
        QCOMPARE(page->filter(), BookingsView::Filter::past);
    }

    // Quick switches and turning motion off partway must not leave a cover behind, and with motion
    // off pages come with no fade at all.
    void aSwitchDuringTheFadeLeavesNoCoverBehind()
    {
        load();
        Motion::setEnabled(true);
        // Puts motion back on whenever the test leaves, early failures included, because the test
        // turns it off partway.
        const auto motionBack = qScopeGuard([] { Motion::setEnabled(true); });
        MainWindow window(model.get(), nullptr);
        window.resize(1180, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The pages live in the detail column, so the covers over them are its children.
        auto *detail = window.findChild<QWidget *>(QStringLiteral("detailColumn"));
        // Counts only visible covers that are direct children of the detail column.
        auto shownCovers = [detail] {
            int n = 0;
            for (FadeCover *cover : detail->findChildren<FadeCover *>(QString(), Qt::FindDirectChildrenOnly))
                n += cover->isVisible() ? 1 : 0;
            return n;
        };

        AnimationClock clock;
        model->setSection(AppSection::bookings);
        // Two switches back to back: the first page's cover must not stay next to the second
        // one's.
        model->setSection(AppSection::insights);
        QCOMPARE(shownCovers(), 1);
        QVERIFY(FadeCover::over(window.currentPage()));
        clock.step(Motion::springMillis);
        // After a full spring time no cover is left at any depth, hidden ones included.
        QTRY_COMPARE(detail->findChildren<FadeCover *>().size(), 0);

        // Motion switched off halfway lifts the cover at once.
        model->setSection(AppSection::today);
        QPointer<FadeCover> cover = FadeCover::over(window.currentPage());
        QVERIFY(cover);
        // Turning motion off partway through the fade removes the running cover rather than
        // waiting for it to finish.
        Motion::setEnabled(false);
        QTRY_VERIFY(!cover);

        // And with motion off a page comes without any fade.
        model->setSection(AppSection::polls);
        QVERIFY(window.currentPage()->isVisible());
        QVERIFY(!FadeCover::over(window.currentPage()));
        QVERIFY(!window.currentPage()->graphicsEffect());
    }

    // The window's subtitle follows the model: a loading text before any answer, then the time of
    // the last update.
    void subtitleFollowsTheModel()
    {
        // Built before any load, so the first subtitle reflects a signed-in model that has not
        // heard back yet.
        MainWindow window(model.get(), nullptr);
        // Signed in, nothing heard yet.
        QCOMPARE(window.subtitleText(), QStringLiteral("Loading\u2026"));
        load();
        QVERIFY2(window.subtitleText().startsWith(QStringLiteral("Updated ")), qPrintable(window.subtitleText()));
    }

    // While a refresh is running, the refresh action is disabled and pulses, but only while the
    // window can be seen.
    void refreshIsDisabledAndPulsesWhileLoading()
    {
        MainWindow window(model.get(), nullptr);
        window.show();
        h->scriptRefresh();
        // Keeps the polls reply back until releaseAll, so the refresh stays in progress for as
        // long as the test needs.
        const int held = h->transport->hold("GET", QStringLiteral("sync/polls"),
                                            ScriptedTransport::Reply::json(200, R"({"polls":[]})"));
        // The scripted polls answer queued first would answer at once; take it out of the way.
        h->transport->respond("GET", QStringLiteral("sync/polls"), 200, R"({"polls":[]})");
        // The held id is not needed because releaseAll frees every held reply.
        Q_UNUSED(held);
        QVERIFY(window.refreshAction()->isEnabled());
        window.refreshAction()->trigger();
        QVERIFY(model->loading());
        // Disabled while loading, so a second refresh cannot start over the running one.
        QVERIFY(!window.refreshAction()->isEnabled());
        QVERIFY(window.isRefreshPulsing());
        // Nothing pulses where nobody can see it, and it comes back with the window.
        window.showMinimized();
        QTRY_VERIFY(!window.isRefreshPulsing());
        window.showNormal();
        QTRY_VERIFY(window.isRefreshPulsing());
        window.hide();
        // After hide the pulse has stopped immediately, and after show it is back immediately.
        QVERIFY(!window.isRefreshPulsing());
        window.show();
        QVERIFY(window.isRefreshPulsing());
        // Lets the held polls reply through so the refresh can finish; the action is then enabled
        // again and no longer pulses.
        h->transport->releaseAll();
        QTRY_VERIFY(!model->loading());
        QVERIFY(window.refreshAction()->isEnabled());
        QVERIFY(!window.isRefreshPulsing());
    }

    // The toolbar actions carry their shortcuts, and each tooltip names its shortcut in text.
    void toolbarActionsAndHelpTexts()
    {
        MainWindow window(model.get(), nullptr);
        QCOMPARE(window.quickShareAction()->toolTip(),
                 QStringLiteral("Share a few open times (Ctrl+Alt+Super+S anywhere)"));
        // The palette is on Ctrl+K and refresh on Ctrl+R; both tooltips repeat those keys in
        // brackets.
        QCOMPARE(window.paletteAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
        QCOMPARE(window.paletteAction()->toolTip(), QStringLiteral("Command palette (Ctrl+K)"));
        QCOMPARE(window.refreshAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
        QCOMPARE(window.refreshAction()->toolTip(), QStringLiteral("Refresh (Ctrl+R)"));
    }

    // Triggering the palette only opens it; Escape is what closes it, and then it fades out before
    // hiding.
    void paletteOpensAndOnlyClosesItself()
    {
        MainWindow window(model.get(), nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Activated so the palette overlay can take key events.
        window.activateWindow();
        window.paletteAction()->trigger();
        QVERIFY(model->showPalette());
        QVERIFY(window.paletteOverlay()->isVisible());
        window.paletteAction()->trigger(); // Ctrl+K again leaves it shown
        QVERIFY(model->showPalette());
        // Escape clears the model's flag at once, while the overlay stays visible until its
        // fade-out ends.
        QTest::keyClick(window.paletteOverlay(), Qt::Key_Escape);
        QVERIFY(!model->showPalette());
        // It fades out first.
        QTRY_VERIFY(!window.paletteOverlay()->isVisible());
    }

    // A banner's Retry starts a refresh and its Dismiss removes it; the banner's view slides out
    // before it is deleted.
    void bannerRetryAndDismiss()
    {
        MainWindow window(model.get(), nullptr);
        window.show();
        // The true argument here gives the banner a visible Retry button, as the next check shows.
        model->setBanner(AppModel::Banner{QStringLiteral("Server error"), AppModel::Banner::Kind::error, true});
        BannerView *banner = window.bannerView();
        QVERIFY(banner);
        auto *retry = banner->findChild<QPushButton *>(QStringLiteral("bannerRetry"));
        QVERIFY(retry && !retry->isHidden());
        // Queues replies for the refresh the Retry click starts.
        h->scriptRefresh();
        retry->click();
        // One account request proves the click started exactly one refresh.
        QTRY_VERIFY(h->transport->count("GET", QStringLiteral("sync/me")) == 1);
        QTRY_VERIFY(!model->loading());

        model->setBanner(AppModel::Banner{QStringLiteral("Still failing"), AppModel::Banner::Kind::error, true});
        // Held by QPointer so the view's later deletion can be observed.
        QPointer<BannerView> shown = window.bannerView();
        // The box may still be sliding in, with the button not laid out yet: click it as a person would once it shows.
        auto *dismiss = shown->findChild<QToolButton *>(QStringLiteral("bannerDismiss"));
        // Waited for until the button is visible and has a real size, so the click lands on it.
        QTRY_VERIFY(dismiss->isVisible() && !dismiss->rect().isEmpty());
        QTest::mouseClick(dismiss, Qt::LeftButton);
        // The model's banner is cleared at once; only the view lingers while it slides out.
        QVERIFY(!model->banner());
        QTRY_VERIFY(!shown); // slides out, then goes
        // A banner the model removes itself leaves the same way.
        model->setBanner(AppModel::Banner{QStringLiteral("Link copied"), AppModel::Banner::Kind::info, false});
        // A banner the model clears by itself leaves the same way: its view is deleted after
        // sliding out.
        QPointer<BannerView> toast = window.bannerView();
        model->setBanner(std::nullopt);
        QTRY_VERIFY(!toast);
    }

    // Two cancels that did not happen stand side by side, each with its own
    // Retry that runs its own cancel once; the retry key runs the top one's.
    void failedActionsStandSideBySide()
    {
        // Ann is made with the booking helper's defaults for everything after the start; Bo is
        // named explicitly.
        const Booking ann = h->booking(QStringLiteral("a"), QStringLiteral("intro"), 60);
        const Booking bo = h->booking(QStringLiteral("b"), QStringLiteral("intro"), 120, 30, BookingStatus::confirmed,
                                      QStringLiteral("Bo Chen"));
        load({ann, bo});
        MainWindow window(model.get(), nullptr);
        window.resize(1180, 760);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QString cancel = QStringLiteral("sync/cancel");
        // Reads the id field from the JSON body of each cancel request sent so far, in the order
        // sent.
        const auto cancelled = [&] {
            QStringList ids;
            for (const ScriptedTransport::Entry &sent : h->transport->requests("POST", cancel))
                ids.append(QJsonDocument::fromJson(*sent.body).object().value(QStringLiteral("id")).toString());
            return ids;
        };
        // Two 503 replies queued, one for each cancel, so both fail and each leaves a banner
        // offering Retry.
        h->transport->respond("POST", cancel, 503, R"({"error":"down"})");
        h->transport->respond("POST", cancel, 503, R"({"error":"down"})");
        model->cancel(ann);
        // Each cancel is waited for before the next starts, so the requests go out in the order
        // Ann, then Bo.
        QTRY_COMPARE(cancelled().size(), 1);
        model->cancel(bo);
        QTRY_COMPARE(cancelled().size(), 2);
        QTRY_VERIFY(!model->loading());

        QList<BannerView *> shown = window.bannerStack()->views();
        // The assignment inside the condition re-reads the stack on each try, so shown holds the
        // latest views once there are at least two.
        QTRY_VERIFY((shown = window.bannerStack()->views()).size() >= 2);
        QPointer<BannerView> first = shown.at(0);
        QPointer<BannerView> second = shown.at(1);
        QCOMPARE(first->banner().subject, Banner::Subject::action);
        QCOMPARE(second->banner().subject, Banner::Subject::action);
        QVERIFY2(first->banner().message.contains(QLatin1String("Ann Lee")), qPrintable(first->banner().message));
        QVERIFY2(second->banner().message.contains(QLatin1String("Bo Chen")), qPrintable(second->banner().message));
        // The first view in the stack is the one bannerView() reports as on top.
        QCOMPARE(window.bannerView(), first.data());
        auto *firstRetry = first->findChild<QPushButton *>(QStringLiteral("bannerRetry"));
        auto *secondRetry = second->findChild<QPushButton *>(QStringLiteral("bannerRetry"));
        // Slid in: a click lands where the button shows.
        QTRY_VERIFY(!first->parentWidget()->graphicsEffect() && !second->parentWidget()->graphicsEffect());
        QVERIFY(firstRetry->isVisible() && secondRetry->isVisible());
        // Only the top banner's Retry tooltip names the retry shortcut; the lower one's tooltip is
        // empty.
        QVERIFY(firstRetry->toolTip().contains(CommandRegistry::shortcutLabel(Command::retry)));
        QVERIFY(secondRetry->toolTip().isEmpty());

        // The lower one's Retry cancels its own booking, once; the other banner stays as it was.
        h->transport->respond("POST", cancel, 200, "{}");
        // The refresh after the retried cancel returns only Ann's booking, as Bo's is gone.
        h->scriptRefresh({ann});
        QTest::mouseClick(secondRetry, Qt::LeftButton);
        // The ids go a, b, then b again: the lower banner's Retry resent Bo's cancel, not Ann's.
        QTRY_COMPARE(cancelled(), (QStringList{"a", "b", "b"}));
        QTRY_VERIFY(!second);
        QTRY_VERIFY(!model->loading());
        // Three after everything settles: the Retry ran its cancel only once.
        QCOMPARE(cancelled().size(), 3);
        QVERIFY(first && window.bannerStack()->views().contains(first.data()));

        // Once the confirmation is over, the key runs the banner then on top: Ann's cancel.
        QTRY_COMPARE(window.bannerView(), first.data());
        h->transport->respond("POST", cancel, 200, "{}");
        h->scriptRefresh();
        // The key combination checked here as the retry key, sent to the window, not to a button.
        QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(cancelled(), (QStringList{"a", "b", "b", "a"}));
        QTRY_VERIFY(!first);
        QTRY_VERIFY(!model->loading());
        // Four in all: the key ran Ann's cancel exactly once.
        QCOMPARE(cancelled().size(), 4);
    }

    // The retry key goes to the first banner that offers a Retry: one above
    // that offers none (here a cancel the service refused) does not hold it.
    void theRetryKeyRunsTheFirstRetryOffered()
    {
        // Ann's cancel is refused with 404 and Bo's fails with 503, so the banner on top offers no
        // Retry and the one below does.
        const Booking ann = h->booking(QStringLiteral("a"), QStringLiteral("intro"), 60);
        const Booking bo = h->booking(QStringLiteral("b"), QStringLiteral("intro"), 120, 30, BookingStatus::confirmed,
                                      QStringLiteral("Bo Chen"));
        load({ann, bo});
        MainWindow window(model.get(), nullptr);
        window.resize(1180, 760);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QString cancel = QStringLiteral("sync/cancel");
        h->transport->respond("POST", cancel, 404, R"({"error":"gone"})");
        model->cancel(ann);
        // Waiting for each banner before the next cancel fixes their order in the stack.
        QTRY_COMPARE(window.bannerStack()->views().size(), 1);
        h->transport->respond("POST", cancel, 503, R"({"error":"down"})");
        model->cancel(bo);
        QTRY_COMPARE(window.bannerStack()->views().size(), 2);
        const QList<BannerView *> shown = window.bannerStack()->views();
        // The refused cancel's banner offers no Retry; the failed one's does.
        QVERIFY(!shown.at(0)->banner().retry);
        QVERIFY(shown.at(1)->banner().retry);
        auto *retry = shown.at(1)->findChild<QPushButton *>(QStringLiteral("bannerRetry"));
        // The lower banner's Retry names the retry shortcut because it is the first that offers
        // Retry.
        QVERIFY(retry->toolTip().contains(CommandRegistry::shortcutLabel(Command::retry)));

        h->transport->respond("POST", cancel, 200, "{}");
        h->scriptRefresh({ann});
        // Waits until the lower banner has slid in before sending the key.
        QTRY_VERIFY(!shown.at(1)->parentWidget()->graphicsEffect());
        QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        // Three cancels in all: the key sent one more, after the two that failed.
        QTRY_COMPARE(h->transport->count("POST", cancel), 3);
        const QJsonObject last = QJsonDocument::fromJson(*h->transport->requests("POST", cancel).last().body).object();
        // The extra cancel is Bo's, taken from the lower banner, not the refused one above it.
        QCOMPARE(last.value(QStringLiteral("id")).toString(), QStringLiteral("b"));
        QTRY_VERIFY(!model->loading());
    }

    // Rows pair a section with a font scale: bookings at normal and one and a half times size,
    // event types at the larger size.
    void everyBannerReadsWholeAtTheLeastSize_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<qreal>("fontScale");
        // The section column holds the section as an int, cast back to AppSection::Case in the
        // test.
        QTest::newRow("bookings") << int(AppSection::bookings) << 1.0;
        QTest::newRow("bookings, larger font") << int(AppSection::bookings) << 1.5;
        QTest::newRow("event types, larger font") << int(AppSection::types) << 1.5;
    }
    // Eight failed actions stand over a page that does not scroll, in the
    // window at its least size: each banner keeps the height its text needs
    // (the stack scrolls instead), the page keeps a usable height, Tab reaches
    // every banner and shows it whole, a screen reader finds each one, the
    // retry key still runs the top one's Retry, and a confirmation that comes
    // while the stack is scrolled down is scrolled into view.
    void everyBannerReadsWholeAtTheLeastSize()
    {
        // The font is scaled before anything is laid out, so every widget uses the larger text
        // from the start.
        QFETCH(int, section);
        QFETCH(qreal, fontScale);
        // The confirmation at the end stays long enough to be looked for.
        h->timings.toastDuration = std::chrono::seconds(10);
        // The model is remade so it picks up the longer toast duration just set.
        model = h->make();
        const QFont desktopFont = QApplication::font();
        // Puts the application font back however the test ends, since the font is shared by later
        // tests.
        const auto restoreFont = qScopeGuard([desktopFont] { QApplication::setFont(desktopFont); });
        QFont font = desktopFont;
        font.setPointSizeF(desktopFont.pointSizeF() * fontScale);
        QApplication::setFont(font);

        // Long names make two-line banners.
        const QStringList names{QStringLiteral("Ann Lee"),
                                QStringLiteral("Bartholomew Alexander Fitzgerald-Montgomery of Upper Wolverhampton"),
                                QStringLiteral("Cai Wen"),
                                QStringLiteral("Dana Ruiz"),
                                QStringLiteral("Evangelina Maximiliana Oyelaran-Castellanos de la Fuente y Vidal"),
                                QStringLiteral("Finn Berg"),
                                QStringLiteral("Gia Tran"),
                                QStringLiteral("Hal Ono")};
        // Eight confirmed bookings with ids 0 to 7, starting 60, 120 and so on up to 480 apart,
        // each named from the list.
        QList<Booking> upcoming;
        for (qsizetype i = 0; i < names.size(); ++i)
            upcoming.append(h->booking(QString::number(i), QStringLiteral("intro"), 60 * (i + 1), 30,
                                       BookingStatus::confirmed, names.at(i)));
        load(upcoming);
        const QString cancel = QStringLiteral("sync/cancel");
        // A 503 is queued just before each cancel, so all eight fail and each leaves its own
        // banner.
        for (const Booking &booking : upcoming) {
            h->transport->respond("POST", cancel, 503, R"({"error":"down"})");
            model->cancel(booking);
        }
        // Eight banners, one per failed cancel, before any window exists.
        QTRY_COMPARE(model->banners().size(), names.size());

        WindowManager windows(model.get());
        auto *main = qobject_cast<MainWindow *>(windows.open(QStringLiteral("main")));
        // Resizing to the minimum size gives 940 by 620, as the check further down confirms.
        main->resize(main->minimumSize());
        model->setSection(AppSection::Case(section));
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QCOMPARE(main->size(), QSize(940, 620));
        BannerStack *stack = main->bannerStack();
        const QList<BannerView *> shown = stack->views();
        QCOMPARE(shown.size(), names.size());
        // Waits until every banner has finished sliding in, so heights and positions are final.
        QTRY_VERIFY(std::all_of(shown.begin(), shown.end(),
                                [](BannerView *view) { return !view->parentWidget()->graphicsEffect(); }));
        // Each banner as high as its text needs, and its text uncut.
        const auto cut = [&shown] {
            QStringList out;
            for (BannerView *view : shown) {
                const auto *message = view->findChild<QLabel *>(QStringLiteral("bannerMessage"));
                if (view->height() < view->heightForWidth(view->width())
                    || view->height() < view->minimumSizeHint().height()
                    || message->height() < message->heightForWidth(message->width()))
                    out.append(QStringLiteral("%1: %2 high, needs %3; text %4 high, needs %5")
                                   .arg(view->banner().message)
                                   .arg(view->height())
                                   .arg(view->heightForWidth(view->width()))
                                   .arg(message->height())
                                   .arg(message->heightForWidth(message->width())));
            }
            return out;
        };
        // Waited for, as layout can take a few passes to give each banner its height.
        QTRY_COMPARE(cut(), QStringList());
        int twoLines = 0;
        for (BannerView *view : shown) {
            const auto *message = view->findChild<QLabel *>(QStringLiteral("bannerMessage"));
            // A label at least two line spacings tall has wrapped onto two lines or more.
            twoLines += message->height() >= 2 * QFontMetrics(message->font()).lineSpacing();
        }
        // At least two two-line banners, which the two long names are there to force.
        QVERIFY(twoLines >= 2);
        // The page keeps the height it needs at least, and never less than
        // the banners take: the host came to this page to use it.
        QWidget *page = main->currentPage();
        // Text for the failure messages below, giving the page height, its minimum and its
        // parent's height.
        const QString heights = QStringLiteral("page %1 (at least %2) of %3")
                                    .arg(page->height())
                                    .arg(page->minimumSizeHint().height())
                                    .arg(page->parentWidget()->height());
        QVERIFY2(page->height() >= page->minimumSizeHint().height(), qPrintable(heights));
        // The page must keep at least as much height as the banner stack takes.
        QVERIFY2(page->height() >= stack->height(), qPrintable(heights));

        // The stack scrolls, and at rest it ends below a whole banner.
        auto *scroll = stack->findChild<QScrollArea *>(QStringLiteral("bannerScroll"));
        QVERIFY(scroll);
        // A scroll range above zero proves the stack scrolls rather than squashing its banners.
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // A banner's rectangle in the scroll viewport's coordinates.
        const auto where = [scroll](const QWidget *view) {
            return QRect(view->mapTo(scroll->viewport(), QPoint()), view->size());
        };
        const auto wholeInView = [&](const QWidget *view) { return scroll->viewport()->rect().contains(where(view)); };
        for (BannerView *view : shown) {
            // Each banner is either wholly in view or wholly out of it; none is shown cut at the
            // edge.
            QVERIFY2(wholeInView(view) || !scroll->viewport()->rect().intersects(where(view)),
                     qPrintable(view->banner().message + QStringLiteral(" shows cut")));
        }

        // Tab reaches every banner's buttons, and shows the banner whole.
        QList<QWidget *> buttons;
        // Collects every button that would show inside its banner, leaving out ones the banner
        // hides, such as a missing Dismiss.
        for (BannerView *view : shown) {
            for (QAbstractButton *button : view->findChildren<QAbstractButton *>()) {
                if (button->isVisibleTo(view))
                    buttons.append(button);
            }
        }
        QList<QWidget *> reached;
        // Tabs until every banner button has had focus, with 400 presses as a cap so a focus loop
        // cannot hang the test.
        for (int i = 0; i < 400 && reached.size() < buttons.size(); ++i) {
            // Sends the key to whatever has focus, or to the window if nothing has yet.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main, Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            // Skips stops outside the banners and buttons already counted.
            if (!buttons.contains(focused) || reached.contains(focused))
                continue;
            reached.append(focused);
            // A banner button's parent is its BannerView, which must then be wholly in view.
            auto *view = qobject_cast<BannerView *>(focused->parentWidget());
            QVERIFY2(wholeInView(view), qPrintable(view->banner().message + QStringLiteral(" shows cut")));
        }
        // Every banner button was reached by Tab.
        QCOMPARE(reached.size(), buttons.size());
        // Reaching the lower banners scrolled the stack down from the top.
        QVERIFY(scroll->verticalScrollBar()->value() > 0);

        // A screen reader finds each banner by its message.
        QStringList heard;
        // A std::function rather than a plain lambda, so it can call itself on each child of the
        // accessibility tree.
        const std::function<void(QAccessibleInterface *)> listen = [&](QAccessibleInterface *node) {
            heard.append(node->text(QAccessible::Name));
            for (int i = 0; i < node->childCount(); ++i)
                listen(node->child(i));
        };
        // Walks the whole accessibility tree from the main window and gathers every name it meets.
        listen(QAccessible::queryAccessibleInterface(main));
        for (BannerView *view : shown)
            QVERIFY2(heard.contains(view->banner().message), qPrintable(view->banner().message));

        // Scrolled down, with the keyboard back on the sidebar, the retry key
        // runs the top banner's Retry, and the confirmation that comes on
        // top is scrolled into view.
        main->findChild<QListWidget *>(QStringLiteral("sectionList"))->setFocus(Qt::TabFocusReason);
        // Moving focus to the sidebar leaves the stack scrolled down.
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
        h->transport->respond("POST", cancel, 200, "{}");
        // The refresh after the retried cancel returns every booking but the first, id 0.
        h->scriptRefresh(upcoming.mid(1));
        QTest::keyClick(main, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        // Nine requests: the eight that failed plus the one the key sent.
        QTRY_COMPARE(h->transport->requests("POST", cancel).size(), names.size() + 1);
        // The key ran the cancel of booking 0, whose banner is on top, although the stack is
        // scrolled away from it.
        QCOMPARE(QJsonDocument::fromJson(*h->transport->requests("POST", cancel).last().body)
                     .object()
                     .value(QStringLiteral("id"))
                     .toString(),
                 QStringLiteral("0"));
        // Waits until an info banner, the confirmation, is first in the stack.
        QTRY_VERIFY(!stack->views().isEmpty() && stack->views().first()->banner().kind == Banner::Kind::info);
        QPointer<BannerView> confirmation = stack->views().first();
        // The confirmation is scrolled into view, whole, even though the stack was scrolled down.
        QTRY_VERIFY(confirmation && wholeInView(confirmation));
        // The test ends only once settle() reports success.
        QVERIFY(settle());
    }

    // An edit the service has not taken shows over the offline banner, and
    // Discard Changes lets it go.
    void aKeptEditShowsOverTheOfflineBannerUntilDiscarded()
    {
        // An edit that could not be saved stays on top of the offline banner, with no Dismiss,
        // until Discard Changes is pressed.
        load();
        MainWindow window(model.get(), nullptr);
        window.show();
        // Every settings save fails, so the edit below is kept as unsaved changes.
        h->transport->fail("PUT", QStringLiteral("sync/settings"));
        model->editSettings([](HostSettings &s) { s.horizonDays = 30; });
        QTRY_VERIFY(window.bannerView() && window.bannerView()->banner().subject == Banner::Subject::unsavedChanges);
        // A refresh that also fails makes the model offline, which must not push the
        // unsaved-changes banner off the top.
        ModelTest::run(model->refresh(true)); // still offline
        QVERIFY(model->offline());
        QCOMPARE(window.bannerView()->banner().subject, Banner::Subject::unsavedChanges);
        // The unsaved-changes banner cannot be dismissed; only Discard Changes lets it go.
        QVERIFY(window.bannerView()->findChild<QToolButton *>(QStringLiteral("bannerDismiss"))->isHidden());

        auto *discard = window.bannerView()->findChild<QPushButton *>(QStringLiteral("bannerDiscard"));
        QTRY_VERIFY(discard->isVisible() && !discard->rect().isEmpty());
        QCOMPARE(discard->text(), QStringLiteral("Discard Changes"));
        QTest::mouseClick(discard, Qt::LeftButton);
        QVERIFY(!model->hasUnsavedChanges());
        // Discarding puts the draft back to 14, the value it had before the edit to 30.
        QCOMPARE(model->draftSettings()->horizonDays, 14);
        // With the unsaved banner gone, the offline banner is the one on top.
        QCOMPARE(window.bannerView()->banner().kind, Banner::Kind::offline);
    }

    // The window manager builds windows ahead and opens each by name at most once; quick share
    // reuses a single share window.
    void quickShareOpensOneShareWindow()
    {
        WindowManager windows(model.get());
        // Built ahead and kept hidden; opening shows that same window.
        QWidget *built = windows.create(QStringLiteral("main"));
        QVERIFY(built && !built->isVisible());
        auto *main = qobject_cast<MainWindow *>(windows.open(QStringLiteral("main")));
        QCOMPARE(main, built);
        QVERIFY(main->isVisible());
        // Opened at 1180 by 760, with 940 by 620 as the least size.
        QCOMPARE(main->size(), QSize(1180, 760));
        QCOMPARE(main->minimumSize(), QSize(940, 620));
        main->quickShareAction()->trigger();
        QWidget *share = windows.window(QStringLiteral("share"));
        QVERIFY(share && share->isVisible());
        QCOMPARE(share->windowTitle(), QStringLiteral("Share Times"));
        main->quickShareAction()->trigger();
        // A second quick share brings back the same share window rather than a new one.
        QCOMPARE(windows.window(QStringLiteral("share")), share);
        QCOMPARE(windows.open(QStringLiteral("main")), main);
        // An unknown name opens nothing and returns null.
        QVERIFY(!windows.open(QStringLiteral("nonexistent")));
    }

    void onlyTheShownPageIsBuiltAndLaterPagesShowTheCurrentModel()
    {
        // One ended meeting when the window opens.
        h->scriptRefresh({}, {h->booking(QStringLiteral("a"), QStringLiteral("intro"), -7 * 24 * 60)});
        // Empty changes follow the refresh, so the model settles with the one past booking.
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        WindowManager windows(model.get());
        auto *main = qobject_cast<MainWindow *>(windows.open(QStringLiteral("main")));
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // Only the Today page exists at first; every other page, the palette and the sheets are
        // built on first use.
        QVERIFY(qobject_cast<TodayView *>(main->currentPage()));
        QVERIFY(!main->findChild<BookingsView *>());
        QVERIFY(!main->findChild<EventTypesView *>());
        QVERIFY(!main->findChild<AvailabilityView *>());
        QVERIFY(!main->findChild<PollsView *>());
        QVERIFY(!main->findChild<InsightsView *>());
        QVERIFY(!main->paletteOverlay());
        QVERIFY(!main->findChild<CommandPalette *>());
        QVERIFY(!main->findChild<QDialog *>(QStringLiteral("newPollSheet")));
        QVERIFY(!main->findChild<NewPollSheet *>());
        // Neither the share nor the settings window exists until asked for.
        QVERIFY(!windows.window(QStringLiteral("share")));
        QVERIFY(!windows.window(QStringLiteral("settings")));

        // Two more bookings arrive (one cancelled) while Insights was never opened.
        h->scriptRefresh({h->booking(QStringLiteral("u"), QStringLiteral("intro"), 60)},
                         {h->booking(QStringLiteral("a"), QStringLiteral("intro"), -7 * 24 * 60),
                          h->booking(QStringLiteral("c"), QStringLiteral("intro"), -2 * 24 * 60, 30,
                                     BookingStatus::cancelled)});
        h->scriptEmptyChanges();
        // The second refresh brings one upcoming booking and two past ones, one of them cancelled.
        ModelTest::run(model->refresh(false));
        // The refresh alone does not build the Insights page.
        QVERIFY(!main->findChild<InsightsView *>());
        model->setSection(AppSection::insights);
        // The Insights page is built only now and must show the model as it is now, not as it was
        // when the window opened.
        auto *insights = qobject_cast<InsightsView *>(main->currentPage());
        QVERIFY(insights);
        QStringList figures;
        for (const char *name : {"tileTotal", "tileUpcoming", "tileCancelRate"})
            figures << insights->findChild<StatTile *>(QString::fromLatin1(name))->value();
        // Three bookings in all (u, a and c), one upcoming (u), and one cancelled out of three,
        // shown as 33%.
        QCOMPARE(figures, (QStringList{"3", "1", "33%"}));

        // The palette and the sheet come when first asked for, with their content.
        model->setShowPalette(true);
        // The overlay, with the palette inside it, is built on the first request.
        QVERIFY(main->paletteOverlay());
        QVERIFY(main->paletteOverlay()->findChild<CommandPalette *>());
        model->setShowPalette(false);
        model->setShowNewPoll(true);
        QVERIFY(main->newPollSheet());
        QVERIFY(main->newPollSheet()->findChild<NewPollSheet *>());
        // Closes the sheet so it does not outlive the test open.
        main->newPollSheet()->reject();
    }

    // Closing the new poll sheet clears the model's flag at once; the dialog itself is deleted
    // afterwards.
    void newPollSheetClearsItsFlagWhenClosed()
    {
        MainWindow window(model.get(), nullptr);
        window.show();
        model->setShowNewPoll(true);
        QPointer<QDialog> sheet = window.newPollSheet();
        QVERIFY(sheet && sheet->isVisible());
        sheet->reject();
        QVERIFY(!model->showNewPoll());
        // Waited for, as the dialog goes after the flag is already cleared.
        QTRY_VERIFY(!sheet);
    }

    // Sidebar rows carry count badges, follow the model's section both ways, and list a copy-link
    // button per active event type.
    void sidebarBadgesSelectionAndShareLinks()
    {
        HostSettings settings = ModelHarness::hostSettings();
        load({h->booking(QStringLiteral("a"), QStringLiteral("intro"), 60),
              h->booking(QStringLiteral("b"), QStringLiteral("intro"), 3 * 24 * 60)},
             settings);
        MainWindow window(model.get(), nullptr);
        window.show();
        auto *list = window.findChild<QListWidget *>(QStringLiteral("sectionList"));
        QVERIFY(list);
        // Six sections, each row holding its badge count under Qt::UserRole + 1.
        QCOMPARE(list->count(), 6);
        // Booking a, 60 ahead, counts toward today's badge; both bookings count toward the
        // bookings badge, and the third row shows no count.
        QCOMPARE(list->item(0)->data(Qt::UserRole + 1).toInt(), 1); // today
        QCOMPARE(list->item(1)->data(Qt::UserRole + 1).toInt(), 2); // bookings
        QCOMPARE(list->item(2)->data(Qt::UserRole + 1).toInt(), 0);
        QVERIFY(list->item(0)->isSelected());

        // Choosing a row sets the model's section; row 3 is availability.
        list->setCurrentRow(3);
        QCOMPARE(model->section(), AppSection(AppSection::availability));
        list->clearSelection(); // an empty selection is never taken over
        QCOMPARE(model->section(), AppSection(AppSection::availability));
        // The list's selection comes back to the model's section after being cleared.
        QTRY_VERIFY(list->item(3)->isSelected());

        // Only active types get a share link; clicking copies and keeps the section.
        const QList<QPushButton *> links = window.findChildren<QPushButton *>(QStringLiteral("shareLink"));
        // One link with the standard settings; its accessible name names the type it copies.
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first()->accessibleName(), QStringLiteral("Copy link for Intro Call"));
        QVERIFY(links.first()->toolTip().startsWith(QStringLiteral("Copy ")));
        links.first()->click();
        // The click puts the type's link on the clipboard and leaves the section as it was.
        QCOMPARE(h->desktop->clipboard(), model->link(model->activeTypes().first()));
        QCOMPARE(model->section(), AppSection(AppSection::availability));
    }

    // While the account in use is unknown a share link would carry the former
    // account's handle: the rows wait for the new account's answer.
    void shareLinksWaitForTheAccountInUse()
    {
        // During a sign-in the share links are disabled and a click on one copies nothing, until
        // the new account answers.
        load({});
        MainWindow window(model.get(), nullptr);
        window.show();
        QPointer<QPushButton> link = window.findChild<QPushButton *>(QStringLiteral("shareLink"));
        QVERIFY(link && link->isEnabled());
        // Starts a sign-in whose answer is held; the returned id is used to release it later.
        const int held = h->signInHeld(*model);
        QTRY_VERIFY(!link->isEnabled());
        // A click on the disabled link must not copy.
        link->click();
        QVERIFY(h->desktop->copies.isEmpty());
        h->transport->release(held);
        QTRY_VERIFY(link && link->isEnabled());
        link->click();
        // After the answer the link is enabled again and one click copies exactly once.
        QCOMPARE(h->desktop->copies.size(), 1);
    }

    // With every event type inactive the share-links header is hidden and no link buttons exist.
    void noActiveTypeMeansNoShareLinks()
    {
        HostSettings settings = ModelHarness::hostSettings();
        for (EventType &t : settings.eventTypes)
            t.isActive = false;
        load({}, settings);
        MainWindow window(model.get(), nullptr);
        window.show();
        QTRY_VERIFY(!window.findChild<QWidget *>(QStringLiteral("shareLinksHeader"))->isVisible());
        QVERIFY(window.findChildren<QPushButton *>(QStringLiteral("shareLink")).isEmpty());
    }

    // Nineteen links at the least window size: the link list scrolls while the account footer
    // stays pinned below it.
    void manyShareLinksScrollAboveThePinnedFooter()
    {
        HostSettings settings = ModelHarness::hostSettings();
        for (int i = 0; i < 18; ++i)
            settings.eventTypes.append(ModelHarness::eventType(QStringLiteral("t%1").arg(i),
                                                               QStringLiteral("A rather long event type title %1").arg(i)));
        load({}, settings);
        MainWindow window(model.get(), nullptr);
        window.resize(940, 620);
        window.show();
        auto *sidebar = window.findChild<Sidebar *>();
        // Nineteen links: the 18 added here plus the one from the standard settings.
        QTRY_COMPARE(window.findChildren<QPushButton *>(QStringLiteral("shareLink")).size(), 19);
        // The sidebar fits inside the 620-high window rather than growing with its links.
        QTRY_VERIFY(sidebar->height() < 620);
        for (QPushButton *link : window.findChildren<QPushButton *>(QStringLiteral("shareLink")))
            QVERIFY(link->height() >= link->minimumSizeHint().height());
        auto *footer = window.findChild<QWidget *>(QStringLiteral("accountFooter"));
        QVERIFY(footer->isVisible());
        // The footer's bottom edge lies inside the sidebar, so it is never pushed out of view.
        QVERIFY(footer->mapTo(sidebar, QPoint(0, footer->height())).y() <= sidebar->height());
        // The sidebar's scroll area has a range, so the links that do not fit are reached by
        // scrolling.
        QVERIFY(sidebar->findChild<QScrollArea *>(QStringLiteral("sidebarScroll"))->verticalScrollBar()->maximum() > 0);
    }

    // Toasts, selection changes, minute ticks and model change signals update the Today page in
    // place: same widgets, focus kept.
    void modelChangesLeaveWidgetsAndFocusInPlace()
    {
        const QString meet = QStringLiteral("https://meet.example.com/abc-defg-hij");
        load({h->booking(QStringLiteral("a"), QStringLiteral("intro"), 5, 30, BookingStatus::confirmed,
                         QStringLiteral("Ann Lee"), meet),
              h->booking(QStringLiteral("b"), QStringLiteral("intro"), 120, 30, BookingStatus::confirmed,
                         QStringLiteral("Bo Chen"), meet)});
        MainWindow window(model.get(), nullptr);
        // Wide enough for the Today page to show the next-meeting card and its Join button.
        window.resize(1100, 760);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *join = window.findChild<QPushButton *>(QStringLiteral("nextMeetingJoin"));
        QVERIFY(join && join->isVisible());
        join->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), join);

        // Gathers the page, four named widgets on it, every timeline row and every share link, in
        // a fixed order.
        auto widgets = [&] {
            QList<QObject *> all{window.currentPage(), window.findChild<QWidget *>(QStringLiteral("nextMeetingCard")),
                                 join, window.findChild<QWidget *>(QStringLiteral("nextMeetingCountdown")),
                                 window.findChild<QWidget *>(QStringLiteral("tileToday"))};
            for (const QString &name : {QStringLiteral("timelineRow"), QStringLiteral("shareLink")}) {
                for (QWidget *w : window.findChildren<QWidget *>(name))
                    all.append(w);
            }
            return all;
        };
        const QList<QObject *> before = widgets();
        // Five named widgets, two timeline rows and one share link.
        QCOMPARE(before.size(), 5 + 2 + 1);
        // QPointers turn null if a widget is deleted, which a rebuild would do.
        QList<QPointer<QObject>> alive;
        for (QObject *o : before)
            alive.append(o);
        // Three rounds of events and deferred deletes, so widgets removed with deleteLater are
        // really gone before the checks.
        auto settle = [] {
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        };

        model->toast(QStringLiteral("Copied"));
        settle();
        model->setSelectedBooking(QStringLiteral("b"));
        settle();
        // One minute on: the meeting 5 minutes away now shows as in 4.
        h->clock->advance(60); // the minute tick
        Q_EMIT model->ticked();
        Q_EMIT model->changed();
        settle();
        for (const QPointer<QObject> &o : alive)
            QVERIFY(o);
        // The same widgets in the same order: nothing was rebuilt, only updated.
        QCOMPARE(widgets(), before);
        QCOMPARE(QApplication::focusWidget(), join);
        // The minute did reach the countdown, in place.
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("nextMeetingCountdown"))->text(),
                 QStringLiteral("NEXT \u00B7 IN 4M"));

        // The palette takes focus off Join while it is shown.
        model->setShowPalette(true);
        settle();
        QVERIFY(QApplication::focusWidget() != join);
        model->setShowPalette(false);
        settle();
        QCOMPARE(widgets(), before);
        // Closing the palette gives focus back to Join, once the palette has faded out.
        QTRY_COMPARE(QApplication::focusWidget(), join);
    }

    // The sidebar cannot be collapsed: dragging the splitter to zero still leaves it at least 190
    // wide.
    void sidebarStaysReachable()
    {
        load();
        MainWindow window(model.get(), nullptr);
        window.show();
        auto *splitter = window.findChild<QSplitter *>();
        QVERIFY(!splitter->isCollapsible(0));
        // Asks the splitter for a zero-wide sidebar; the minimum width overrides it.
        splitter->setSizes({0, 1200});
        QVERIFY(window.findChild<Sidebar *>()->width() >= 190);
        // The subtitle's line is there before "Updated …" is.
        QVERIFY(window.findChild<QLabel *>(QStringLiteral("windowSubtitle"))->isVisible());
    }

    // After a sign-in as another account and before its first answer, nothing
    // of the former account is taken for the new one's: no name, no calendar
    // state, no "Updated" time.
    void aSignInSaysTheAccountIsLoadingUntilItAnswers()
    {
        // During a sign-in as another account the footer and subtitle show loading text, then the
        // new account; after sign-out nothing says offline.
        load();
        MainWindow window(model.get(), nullptr);
        window.resize(1000, 640);
        window.show();
        auto *name = window.findChild<ElidedLabel *>(QStringLiteral("accountName"));
        auto *status = window.findChild<ElidedLabel *>(QStringLiteral("accountStatus"));
        auto *avatar = window.findChild<QWidget *>(QStringLiteral("accountAvatar"));
        auto *footer = window.findChild<QWidget *>(QStringLiteral("accountFooter"));
        // The first account's name and calendar state before the new sign-in.
        QCOMPARE(name->fullText(), QStringLiteral("ann@example.com"));
        QCOMPARE(status->fullText(), QStringLiteral("Live on Google Calendar"));
        QVERIFY(window.subtitleText().startsWith(QStringLiteral("Updated ")));

        // Starts a sign-in with its answer held, so the account stays loading until release.
        const int held = h->signInHeld(*model, {}, false);
        QVERIFY(model->accountLoading());
        // The former account's name, status and update time are all replaced by loading text, and
        // the avatar shows a question mark.
        QCOMPARE(name->fullText(), QStringLiteral("Loading account\u2026"));
        QCOMPARE(status->fullText(), QString());
        QCOMPARE(avatar->property("initials").toString(), QStringLiteral("?"));
        QCOMPARE(footer->accessibleName(), QStringLiteral("Loading account\u2026"));
        QCOMPARE(window.subtitleText(), QStringLiteral("Loading\u2026"));

        h->transport->release(held);
        QTRY_VERIFY(!model->accountLoading());
        // After the answer the footer shows the new account, whose calendar is not connected.
        QCOMPARE(name->fullText(), QStringLiteral("Bo Chen"));
        QCOMPARE(status->fullText(), QStringLiteral("Calendar not connected"));
        QCOMPARE(avatar->property("initials").toString(), QStringLiteral("BC"));
        QVERIFY2(window.subtitleText().startsWith(QStringLiteral("Updated ")), qPrintable(window.subtitleText()));

        // Signed out, the connection lost before says nothing, anywhere, and
        // there is no calendar to speak of; signed in again, the account loads.
        h->transport->fail("GET", QStringLiteral("sync/changes"));
        // A failed changes poll makes the model offline, shown in the footer and the subtitle.
        ModelTest::run(model->pollChanges(false));
        QVERIFY(model->offline());
        QCOMPARE(status->fullText(), QStringLiteral("Offline"));
        QCOMPARE(window.subtitleText(), QStringLiteral("Offline"));
        model->signOut();
        // Still offline after sign-out, yet the footer, subtitle and banners say nothing of it.
        QVERIFY(model->offline());
        QCOMPARE(name->fullText(), QStringLiteral("Not signed in"));
        QCOMPARE(status->fullText(), QString());
        QCOMPARE(footer->accessibleName(), QStringLiteral("Not signed in"));
        QCOMPARE(window.subtitleText(), QString());
        QVERIFY(model->banners().isEmpty());
        // The banner of before goes on its way out.
        const auto saysOffline = [&window] {
            for (const QLabel *label : window.findChildren<QLabel *>()) {
                const auto *elided = qobject_cast<const ElidedLabel *>(label);
                const QString text = elided ? elided->fullText() : label->text();
                if (label->isVisibleTo(&window) && text.contains(QStringLiteral("offline"), Qt::CaseInsensitive))
                    return true;
            }
            return window.windowTitle().contains(QStringLiteral("Offline"));
        };
        // Waited for, as the offline banner's view is still sliding out.
        QTRY_VERIFY(!saysOffline());
        const int again = h->signInHeld(*model);
        // A second sign-in shows the loading name again until its answer is released.
        QCOMPARE(name->fullText(), QStringLiteral("Loading account\u2026"));
        h->transport->release(again);
        QTRY_COMPARE(name->fullText(), QStringLiteral("Bo Chen"));
    }

    // From a sign-in until the account's first answers, each page of the
    // account shows its placeholder: no empty state, no zero, nothing of the
    // former account. Then the account's own content.
    void pagesShowTheirPlaceholdersWhileASignInLoads_data()
    {
        // Each row names a section, its placeholder widget, the widgets that must stay hidden
        // meanwhile, and the widget that shows the new account's content.
        QTest::addColumn<AppSection>("section");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QStringList>("hidden"); // what the former account's or an empty account shows
        QTest::addColumn<QString>("content");
        QTest::newRow("today") << AppSection(AppSection::today) << "todayPlaceholder"
                               << QStringList{"todayTiles", "timelineCard", "calendarPrompt"} << "timelineList";
        QTest::newRow("bookings") << AppSection(AppSection::bookings) << "bookingsPlaceholder"
                                  << QStringList{"bookingsEmpty", "bookingsList"} << "bookingsList";
        QTest::newRow("polls") << AppSection(AppSection::polls) << "pollsPlaceholder"
                               << QStringList{"pollsEmpty", "pollGrid"} << "pollsEmpty";
        QTest::newRow("insights") << AppSection(AppSection::insights) << "insightsPlaceholder"
                                  << QStringList{"insightsEmpty", "insightsData"} << "insightsData";
    }
    // Runs each row twice: over the former account's page, then after a sign-out.
    void pagesShowTheirPlaceholdersWhileASignInLoads()
    {
        QFETCH(AppSection, section);
        QFETCH(QString, placeholder);
        QFETCH(QStringList, hidden);
        QFETCH(QString, content);
        load();
        // Set before the window is built, so the window opens on that section.
        model->setSection(section);
        MainWindow window(model.get(), nullptr);
        window.resize(1180, 760);
        window.show();
        // True if any widget with that name is visible within the window.
        const auto shown = [&window](const QString &name) {
            const QList<QWidget *> found = window.findChildren<QWidget *>(name);
            return std::any_of(found.cbegin(), found.cend(), [&window](QWidget *w) { return w->isVisibleTo(&window); });
        };

        // Over the former account's pages, and after a sign-out.
        for (const bool signOutFirst : {false, true}) {
            // The second pass signs out first, so the placeholder also covers a page that had no
            // account at all.
            if (signOutFirst)
                model->signOut();
            // The held sign-in answers with one upcoming booking, b1.
            const int held = h->signInHeld(*model, {h->booking(QStringLiteral("b1"), QStringLiteral("intro"), 30)});
            // Waited for, as the placeholder appears once the sign-in starts.
            QTRY_VERIFY2(shown(placeholder), qPrintable(placeholder));
            for (const QString &name : hidden)
                QVERIFY2(!shown(name), qPrintable(name));
            h->transport->release(held);
            // After the answer the content shows and the placeholder is gone.
            QTRY_VERIFY2(shown(content), qPrintable(content));
            QVERIFY(!shown(placeholder));
        }
    }

    // Without any sign-in the footer shows a question mark for initials and an empty status line.
    void footerShowsAccountAndState()
    {
        // An empty token store before remaking the model leaves it with no signed-in account.
        h->tokens = std::make_shared<InMemoryTokenStore>();
        model = h->make();
        MainWindow window(model.get(), nullptr);
        window.show();
        auto *avatar = window.findChild<QWidget *>(QStringLiteral("accountAvatar"));
        QCOMPARE(avatar->property("initials").toString(), QStringLiteral("?"));
        auto *status = window.findChild<ElidedLabel *>(QStringLiteral("accountStatus"));
        QCOMPARE(status->fullText(), QString());
    }
};

// Provides main, which creates the application and runs every private slot of the test class in
// turn.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
