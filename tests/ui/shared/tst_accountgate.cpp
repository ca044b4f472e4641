// Controls built for the account in use (a booking's menu, a confirmation)
// never act for another one, however the model comes to it.
#include "support/ModelTestCase.h"
#include "ui/bookings/BookingActions.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

class TestAccountGate : public ModelTestCase {
    Q_OBJECT

    Booking booking;

protected:
    // The last run's account 1 is cached; the keyring's token may be another's.
    void prepareHarness() override
    {
        booking = h->booking(QStringLiteral("b1"), QStringLiteral("intro"), 60);
        h->cacheAccount({booking});
    }

private:
    // The first refresh, its account's answer given by `me`.
    void refreshAs(const QByteArray &me)
    {
        h->transport->respond("GET", QStringLiteral("sync/me"), 200, me);
        h->transport->respond("GET", QStringLiteral("sync/settings"), 200,
                              ModelHarness::json(ModelHarness::hostSettings().toJson()));
        h->transport->respond("GET", QStringLiteral("sync/bookings"), 200,
                              ModelHarness::list(QStringLiteral("bookings"), {booking}));
        h->transport->respond("GET", QStringLiteral("sync/history"), 200, R"({"bookings":[]})");
        h->transport->respond("GET", QStringLiteral("sync/polls"), 200, R"({"polls":[]})");
        h->transport->respond("GET", QStringLiteral("sync/google"), 200, R"({"connected":true})");
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
    }

private Q_SLOTS:
    // The keyring's token names another account than the one the last run
    // kept (it was replaced from outside the app): the model moves from one
    // account to the other without a moment of not knowing. What was built
    // for the cached account's booking stays off; for the same account it
    // stays on through every refresh.
    void anotherAccountInOneStepTurnsThemOff_data()
    {
        QTest::addColumn<QByteArray>("me");
        QTest::addColumn<bool>("stillOn");
        QTest::newRow("the same account") << ModelHarness::accountJson() << true;
        QTest::newRow("another account") << ModelHarness::otherAccountJson() << false;
    }
    void anotherAccountInOneStepTurnsThemOff()
    {
        QFETCH(QByteArray, me);
        QFETCH(bool, stillOn);
        QVERIFY(model->canAct());
        QWidget owner;
        QMenu *menu = BookingActions::menu(model.get(), booking, &owner);
        QAction *cancelItem = menu->actions().last();
        QCOMPARE(cancelItem->text(), QStringLiteral("Cancel Booking\u2026"));
        QMessageBox *box = BookingActions::confirmCancel(model.get(), booking, &owner);
        auto *confirm = box->findChild<QPushButton *>(QStringLiteral("confirmCancelButton"));
        QVERIFY(cancelItem->isEnabled() && confirm->isEnabled());

        QSignalSpy canActChanged(model.get(), &AppModel::canActChanged);
        refreshAs(me);
        QVERIFY(model->canAct());
        QCOMPARE(canActChanged.size(), 0); // never unknown on the way
        QCOMPARE(model->account()->id, stillOn ? 1 : 2);
        QCOMPARE(cancelItem->isEnabled(), stillOn);
        QCOMPARE(confirm->isEnabled(), stillOn);

        if (!stillOn) {
            confirm->click();
            QTest::qWait(20);
            QCOMPARE(h->transport->count("POST", QStringLiteral("sync/cancel")), 0);
            // The cached account coming back does not bring them back.
            refreshAs(ModelHarness::accountJson());
            QVERIFY(!cancelItem->isEnabled() && !confirm->isEnabled());
        }
        box->close();
    }
};

QTEST_MAIN(TestAccountGate)
#include "tst_accountgate.moc"
