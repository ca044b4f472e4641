// The sign-in panel's faces, and the whole road from the signed-out page to the
// today page through the loopback fake service's device-code approval.
#include "network/NetworkTransport.h"
#include "support/FakeService.h"
#include "support/ModelTestCase.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/SignInHero.h"
#include "ui/shared/NextMeetingCard.h"
#include "ui/shared/SignInPanel.h"
#include "ui/today/TodayView.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

QByteArray startAnswer()
{
    return R"({"device_code":"dev-1","user_code":"ABCD-EFGH","verification_uri_complete":"https:\/\/service.test\/device?code=ABCD-EFGH"})";
}

// Finds a button by object name anywhere under the panel. It returns null when there is none, and
// the callers use the result directly.
QPushButton *button(QWidget *panel, const QString &name)
{
    return panel->findChild<QPushButton *>(name);
}

// A face counts as shown when it exists and is not hidden itself. isHidden ignores whether the
// face's parents are visible, unlike isVisible.
bool faceShown(QWidget *panel, const QString &name)
{
    auto *face = panel->findChild<QWidget *>(name);
    return face && !face->isHidden();
}

} // namespace

class TestSignIn : public ModelTestCase {
    Q_OBJECT


protected:
    // Each test starts with an empty in-memory token store, so no earlier token is present and a
    // token granted during the test can be read back.
    void prepareHarness() override { h->tokens = std::make_shared<InMemoryTokenStore>(); }

private Q_SLOTS:
    // The start request is held, so the disabled button can be observed while the request is still
    // running. Every poll answers 428, which keeps the flow on the waiting face. After the
    // release, the page has opened once, and "open again" opens it a second time. Cancel returns
    // to the start face with the button enabled again.
    void codeFaceThenCancel()
    {
        SignInPanel panel(model.get());
        panel.show();
        QVERIFY(faceShown(&panel, QStringLiteral("signInStartFace")));
        const int held = h->transport->hold("POST", QStringLiteral("auth/device/start"),
                                            ScriptedTransport::Reply::json(200, startAnswer()));
        h->transport->respondAlways("POST", QStringLiteral("auth/device/poll"), 428);
        panel.auth()->setTiming({20ms, 60'000ms, 5'000ms});
        button(&panel, QStringLiteral("signInButton"))->click();
        // While the start request runs the button is disabled, so a second press starts nothing.
        QTRY_VERIFY(button(&panel, QStringLiteral("signInButton")) &&
                    !button(&panel, QStringLiteral("signInButton"))->isEnabled());
        h->transport->release(held);
        QTRY_VERIFY(faceShown(&panel, QStringLiteral("signInWaitingFace")));
        QCOMPARE(h->transport->count("POST", QStringLiteral("auth/device/start")), 1);
        auto *code = panel.findChild<QLabel *>(QStringLiteral("signInCode"));
        QCOMPARE(code->text(), QStringLiteral("ABCD-EFGH"));
        // The accessible name spells the code one character at a time, separated by spaces.
        QCOMPARE(code->accessibleName(), QStringLiteral("Code A B C D - E F G H"));
        QVERIFY(code->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(h->desktop->opened.size(), 1); // the flow opened the page once
        QVERIFY(!panel.findChild<QWidget *>(QStringLiteral("signInManual"))->isVisible());
        button(&panel, QStringLiteral("signInOpenAgain"))->click();
        QCOMPARE(h->desktop->opened.size(), 2);
        button(&panel, QStringLiteral("signInCancel"))->click();
        QTRY_VERIFY(faceShown(&panel, QStringLiteral("signInStartFace")));
        QVERIFY(button(&panel, QStringLiteral("signInButton"))->isEnabled());
    }

    // Without a browser, the prompt no longer says "in your browser". The manual section instead
    // shows the address, which can be selected by keyboard and copied to the clipboard, and
    // polling continues meanwhile.
    void withoutABrowserTheAddressShowsToOpenByHand()
    {
        h->desktop->noBrowser = true;
        SignInPanel panel(model.get());
        panel.show();
        h->transport->respond("POST", QStringLiteral("auth/device/start"), 200, startAnswer());
        h->transport->respondAlways("POST", QStringLiteral("auth/device/poll"), 428);
        panel.auth()->setTiming({20ms, 60'000ms, 5'000ms});
        button(&panel, QStringLiteral("signInButton"))->click();
        QTRY_VERIFY(faceShown(&panel, QStringLiteral("signInWaitingFace")));
        const QString page = QStringLiteral("https://service.test/device?code=ABCD-EFGH");
        auto *prompt = panel.findChild<QLabel *>(QStringLiteral("signInPrompt"));
        QVERIFY(!prompt->text().contains(QStringLiteral("in your browser")));
        QVERIFY(panel.findChild<QWidget *>(QStringLiteral("signInManual"))->isVisible());
        auto *address = panel.findChild<QLabel *>(QStringLiteral("signInAddress"));
        QCOMPARE(address->text(), page);
        QVERIFY(address->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        button(&panel, QStringLiteral("signInCopyAddress"))->click();
        QCOMPARE(h->desktop->clipboard(), page);
        // Still waiting for the approval made by hand.
        QTRY_VERIFY(h->transport->count("POST", QStringLiteral("auth/device/poll")) >= 2);
        QVERIFY(faceShown(&panel, QStringLiteral("signInWaitingFace")));

        // A browser that comes up on a second try takes over.
        h->desktop->noBrowser = false;
        button(&panel, QStringLiteral("signInOpenAgain"))->click();
        // The attempt made without a browser recorded nothing, so the list holds only this one
        // address.
        QCOMPARE(h->desktop->opened, QList<QUrl>{QUrl(page)});
        QVERIFY(!panel.findChild<QWidget *>(QStringLiteral("signInManual"))->isVisible());
        QCOMPARE(prompt->text(), QStringLiteral("Confirm this code in your browser:"));
        panel.auth()->cancel();
    }

    // scripts/demo's fake service approves every code by itself: the step
    // asks the person to confirm nothing, with a browser or without one.
    void inTheDemoNothingAsksToConfirm_data()
    {
        QTest::addColumn<bool>("noBrowser");
        QTest::newRow("no browser") << true;
        QTest::newRow("a browser") << false;
    }
    // Setting BRINDARO_DEMO changes the prompt to say the code is approved automatically, and the
    // manual address stays hidden even without a browser. The scope guard unsets the variable on
    // every exit from the slot, including a failed check, so later tests run outside demo mode.
    void inTheDemoNothingAsksToConfirm()
    {
        QFETCH(bool, noBrowser);
        qputenv("BRINDARO_DEMO", "1");
        const auto notDemo = qScopeGuard([] { qunsetenv("BRINDARO_DEMO"); });
        h->desktop->noBrowser = noBrowser;
        SignInPanel panel(model.get());
        panel.show();
        h->transport->respond("POST", QStringLiteral("auth/device/start"), 200, startAnswer());
        h->transport->respondAlways("POST", QStringLiteral("auth/device/poll"), 428);
        panel.auth()->setTiming({20ms, 60'000ms, 5'000ms});
        button(&panel, QStringLiteral("signInButton"))->click();
        QTRY_VERIFY(faceShown(&panel, QStringLiteral("signInWaitingFace")));
        const QString prompt = panel.findChild<QLabel *>(QStringLiteral("signInPrompt"))->text();
        QCOMPARE(prompt, QStringLiteral("The demo service approves this code by itself; you are signed in in a moment."));
        QVERIFY(!panel.findChild<QWidget *>(QStringLiteral("signInManual"))->isVisible());
        panel.auth()->cancel();
    }

    // A 500 answer to start shows the failed face with a non-empty message. The next start answer
    // is scripted before "Try again" is pressed, so the retry reaches the waiting face.
    void failureOffersTryAgain()
    {
        SignInPanel panel(model.get());
        panel.show();
        h->transport->respond("POST", QStringLiteral("auth/device/start"), 500, "{}");
        button(&panel, QStringLiteral("signInButton"))->click();
        QTRY_VERIFY(faceShown(&panel, QStringLiteral("signInFailedFace")));
        QVERIFY(!panel.findChild<QLabel *>(QStringLiteral("signInMessage"))->text().isEmpty());
        h->transport->respond("POST", QStringLiteral("auth/device/start"), 200, startAnswer());
        h->transport->respondAlways("POST", QStringLiteral("auth/device/poll"), 428);
        button(&panel, QStringLiteral("signInTryAgain"))->click();
        QTRY_VERIFY(faceShown(&panel, QStringLiteral("signInWaitingFace")));
        panel.auth()->cancel();
    }

    // The DeviceSignIn is watched through a QPointer, which becomes null when the object is
    // destroyed. The poll reply carrying the token is held until after the panel is deleted. This
    // shows the exchange still completes: the model stops needing sign-in, and the token is stored
    // under "api-token". Only after that does the flow object go away.
    void exchangeOutlivesItsPanel()
    {
        auto *panel = new SignInPanel(model.get());
        panel->show();
        panel->auth()->setTiming({30ms, 60'000ms, 5'000ms});
        QPointer<DeviceSignIn> auth = panel->auth();
        h->transport->respond("POST", QStringLiteral("auth/device/start"), 200, startAnswer());
        const int held = h->transport->hold("POST", QStringLiteral("auth/device/poll"),
                                            ScriptedTransport::Reply::json(200, R"({"access_token":"tok-9"})"));
        button(panel, QStringLiteral("signInButton"))->click();
        QTRY_VERIFY(faceShown(panel, QStringLiteral("signInWaitingFace")));
        delete panel; // the popover closed while the code was shown
        QVERIFY(auth);
        h->transport->release(held);
        QTRY_VERIFY(!model->needsSignIn());
        QCOMPARE(h->tokens->read(QStringLiteral("api-token")), std::optional<QString>(QStringLiteral("tok-9")));
        QTRY_VERIFY(!auth); // and then it goes
    }

    void twoPanelsRunTwoFlows()
    {
        SignInPanel first(model.get());
        SignInPanel second(model.get());
        // Two panels on one model get distinct flow objects.
        QVERIFY(first.auth() != second.auth());
    }

    // This test runs against a real FakeService that approves codes itself. The model is rebuilt
    // with the shared network transport and the system clock, so requests actually reach the
    // service's address. The window is created afterwards, so it shows the new model. Each wait is
    // allowed 15 seconds, and the test ends with the today page's tiles and countdown drawn.
    void signedOutPageToTodayThroughTheFakeService()
    {
        FakeService service;
        QVERIFY(service.start({QStringLiteral("--auto-approve")}));
        AppModel::Services services = h->services();
        services.transports = std::make_shared<FixedTransportFactory>(NetworkTransport::shared());
        services.clock = Clock::system();
        model = std::make_unique<AppModel>(services);
        model->setServerURL(service.baseUrl().toString());

        MainWindow window(model.get(), nullptr);
        window.resize(1180, 760);
        window.show();
        auto *hero = window.findChild<SignInHero *>();
        QVERIFY(hero);
        auto *panel = hero->findChild<SignInPanel *>();
        panel->auth()->setTiming({50ms, 30'000ms, 10'000ms});
        button(panel, QStringLiteral("signInButton"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TodayView *>(window.currentPage()), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!model->loading() && model->account(), 15000);
        QVERIFY(!model->upcoming().isEmpty());
        QTRY_VERIFY(window.findChild<QWidget *>(QStringLiteral("todayTiles")));
        QTRY_VERIFY(window.findChild<QWidget *>(QStringLiteral("nextMeetingCountdown")));
    }
};

QTEST_MAIN(TestSignIn)
#include "tst_signin.moc"
