// The welcome guide: its steps, the done flag, and its two switches.
#include "support/ModelTestCase.h"
#include "support/TabTravel.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/onboarding/StepDots.h"
#include "ui/shared/SignInPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

// Tests of the onboarding guide. Each test builds its own OnboardingView through open(), and the
// login fields below are reset in setUp so one test's login state never reaches the next.
class TestOnboarding : public ModelTestCase {
    Q_OBJECT

    std::unique_ptr<CommandRegistry> commands;
    // The login item's state as isEnabled reports it. Only a successful call to set changes it.
    bool loginEnabled = false;
    // When true, set still records the call but returns an error text and leaves loginEnabled as
    // it was, so the switch has to fall back to the real state.
    bool loginFails = false;
    // Every value passed to set, in order, including failed ones. For example, a failed call and
    // then a good one leave {true, true}.
    QList<bool> loginCalls;

    // Builds the services each view is given. The lambdas capture this, so they read and change
    // the fixture's fields at call time rather than holding their values from when the view was
    // made.
    SettingsServices services()
    {
        SettingsServices s;
        s.notifications = h->notifications.get();
        s.defaults = h->settings;
        s.loginItem.isEnabled = [this] { return loginEnabled; };
        // Fixed at false for every test here.
        s.loginItem.needsApproval = [] { return false; };
        s.loginItem.set = [this](bool on) -> std::optional<QString> {
            loginCalls.append(on);
            // The error text is returned before loginEnabled is touched, so isEnabled keeps
            // reporting the old state after a failure.
            if (loginFails)
                return QStringLiteral("failed");
            loginEnabled = on;
            return std::nullopt;
        };
        return s;
    }

    // The guide as its own window, the way the window manager makes it.
    QPointer<OnboardingView> open()
    {
        // A QPointer, because WA_DeleteOnClose deletes the view after close; tests then wait for
        // the pointer to become null.
        QPointer<OnboardingView> view = new OnboardingView(model.get(), services(), commands.get());
        view->setAttribute(Qt::WA_DeleteOnClose);
        // Fixed at windowSize so that each step's fit check in stepsMoveByBackAndContinue measures
        // against the size the guide really gets.
        view->setFixedSize(OnboardingView::windowSize);
        view->show();
        return view;
    }

    // Looks the button up by objectName and returns nullptr if there is none.
    static QPushButton *button(QWidget *view, const QString &name)
    {
        return view->findChild<QPushButton *>(name);
    }
    static QCheckBox *box(QWidget *view, const QString &name) { return view->findChild<QCheckBox *>(name); }
    // An invalid QVariant means the done flag was never written, which the tests read as "guide
    // not finished".
    QVariant onboarded() const { return h->settings->value(OnboardingView::onboardedKey()); }

protected:
    // Rebuilds the registry against this test's model.
    void setUp() override
    {
        commands = std::make_unique<CommandRegistry>(model.get(), nullptr);
        loginEnabled = false;
        loginFails = false;
        loginCalls.clear();
    }
    void tearDown() override
    {
        // The registry is dropped first; QVERIFY then fails the test if settle() returns false.
        commands.reset();
        QVERIFY(settle());
    }

private Q_SLOTS:
    // Walks all four steps. Return advances through steps 0 to 2, Back returns from step 3 to step
    // 2, and two clicks of Continue finish the guide. Only that last click ("Get Started") writes
    // the flag and closes the window.
    void stepsMoveByBackAndContinue()
    {
        QPointer<OnboardingView> view = open();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        auto *dots = view->findChild<StepDots *>();
        QPushButton *back = button(view, QStringLiteral("back"));
        QPushButton *next = button(view, QStringLiteral("continue"));
        const QStringList pages{"welcomeStep", "signInStep", "loopStep", "tipsStep"};
        for (int step = 0; step < OnboardingView::steps; ++step) {
            QCOMPARE(view->step(), step);
            QCOMPARE(view->findChild<QStackedWidget *>()->currentWidget()->objectName(), pages[step]);
            QCOMPARE(dots->accessibleName(), QStringLiteral("Step %1 of 4").arg(step + 1));
            QCOMPARE(back->isVisible(), step > 0);
            // The pages list and "Step %1 of 4" both assume OnboardingView::steps is 4, and step 3
            // is the last.
            QCOMPARE(next->text(), step < 3 ? QStringLiteral("Continue") : QStringLiteral("Get Started"));
            // Nothing is cut: each step fits the fixed window.
            QWidget *page = view->findChild<QStackedWidget *>()->currentWidget();
            QVERIFY(page->height() >= page->minimumSizeHint().height());
            // The flag must stay unwritten through every step until the final click.
            QVERIFY(!onboarded().isValid());
            if (step < 3)
                QTest::keyClick(view, Qt::Key_Return);
        }
        back->click();
        QCOMPARE(view->step(), 2);
        next->click();
        next->click();
        QCOMPARE(onboarded(), QVariant(true));
        QTRY_VERIFY(!view);
    }

    // Every step, signed out and in: each stop is named and shows focus, in screen order.
    void tabThroughEachStep_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed out") << false;
        QTest::newRow("signed in") << true;
    }
    void tabThroughEachStep()
    {
        QFETCH(bool, signedIn);
        // Scripting a refresh with host settings gives the model an account, so the sign-in step
        // loses its signInButton stop.
        if (signedIn) {
            h->scriptRefresh({}, {}, ModelHarness::hostSettings());
            h->scriptEmptyChanges();
            ModelTest::run(model->refresh(false));
            QVERIFY(model->account());
        }
        QPointer<OnboardingView> view = open();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view));
        const QList<QStringList> orders{
            {QStringLiteral("continue")},
            signedIn ? QStringList{QStringLiteral("back"), QStringLiteral("continue")}
                     : QStringList{QStringLiteral("signInButton"), QStringLiteral("back"), QStringLiteral("continue")},
            {QStringLiteral("notifySwitch"), QStringLiteral("loginSwitch"), QStringLiteral("back"), QStringLiteral("continue")},
            {QStringLiteral("back"), QStringLiteral("continue")},
        };
        for (int step = 0; step < OnboardingView::steps; ++step) {
            const QList<QWidget *> stops = TabTravel::round(view);
            QCOMPARE(TabTravel::faults(stops), QStringList());
            // A round from wherever focus was, read from the step's first stop.
            QStringList names = TabTravel::names(stops);
            // A round starts wherever focus happened to be, so it is rotated to begin at the
            // step's first expected stop. For example, {back, continue, signInButton} with first =
            // 2 becomes {signInButton, back, continue}.
            const qsizetype first = names.indexOf(orders[step].first());
            QVERIFY(first >= 0);
            QCOMPARE(names.mid(first) + names.mid(0, first), orders[step]);
            // No click on the last step, since that would finish the guide and close the view.
            if (step < OnboardingView::steps - 1)
                button(view, QStringLiteral("continue"))->click();
        }
        view->close();
    }

    // Leaving after one step writes nothing; only finishing sets the flag.
    void closingEarlyLeavesTheFlag()
    {
        QPointer<OnboardingView> view = open();
        button(view, QStringLiteral("continue"))->click();
        view->close();
        QTRY_VERIFY(!view);
        QVERIFY(!onboarded().isValid());
    }

    void signInStepFollowsTheAccount()
    {
        QPointer<OnboardingView> view = open();
        // Straight to step 1, the sign-in step. Signed out, it shows the panel and hides the
        // signed-in label.
        view->advance();
        QVERIFY(view->findChild<SignInPanel *>());
        QVERIFY(!view->findChild<QLabel *>(QStringLiteral("signedInText"))->isVisible());

        h->scriptRefresh();
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        QTRY_VERIFY(!view->findChild<SignInPanel *>());
        auto *signedIn = view->findChild<QLabel *>(QStringLiteral("signedInText"));
        QVERIFY(signedIn->isVisible());
        QCOMPARE(signedIn->text(), QStringLiteral("Signed in as ann@example.com"));
        // The label must be at least as large as its size hint, so the whole address shows.
        QTRY_VERIFY(signedIn->width() >= signedIn->sizeHint().width());
        QVERIFY(signedIn->height() >= signedIn->sizeHint().height());
        view->close();
    }

    // First with the notifications service as set up, then refused, then allowed. The check
    // follows the service's answer, not the click.
    void notificationSwitchAsksTheService()
    {
        QPointer<OnboardingView> view = open();
        QCheckBox *notif = box(view, QStringLiteral("notifySwitch"));
        // The service answers: on once the check is back.
        QTRY_VERIFY(notif->isChecked());
        view->close();

        h->notifications->allowed = false;
        view = open();
        notif = box(view, QStringLiteral("notifySwitch"));
        QVERIFY(!notif->isChecked());
        notif->click();
        // Refused, the click leaves the check off.
        QTRY_VERIFY(!notif->isChecked());
        h->notifications->allowed = true;
        notif->click();
        QVERIFY(notif->isChecked());
        notif->click();
        QVERIFY(!notif->isChecked());
        // Only about permission: the alert settings stay as stored.
        QVERIFY(model->notifyBookings());
        QVERIFY(model->notifyReminders());
        QVERIFY(!h->settings->contains(QStringLiteral("notifyBookings")));
        view->close();
    }

    void loginSwitchShowsTheRealState()
    {
        loginFails = true;
        QPointer<OnboardingView> view = open();
        QCheckBox *login = box(view, QStringLiteral("loginSwitch"));
        QVERIFY(!login->isChecked());
        login->click();
        // The failed attempt is still made once, with true. The check stays off because isEnabled
        // still reports false.
        QCOMPARE(loginCalls, QList<bool>{true});
        QVERIFY(!login->isChecked());
        loginFails = false;
        login->click();
        QCOMPARE(loginCalls, (QList<bool>{true, true}));
        QVERIFY(login->isChecked());
        view->close();
    }
};

QTEST_MAIN(TestOnboarding)
#include "tst_onboarding.moc"
