#include "app/WorkScope.h"

#include <QtTest>

#include <memory>

class TestWorkScope : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cancelAllEndsEveryRunAndOnlyThem()
    {
        WorkScope scope;
        auto first = std::make_unique<WorkScope::Run>(scope);
        WorkScope::Run second(scope);
        QCOMPARE(scope.liveCount(), 2);
        first.reset();
        QCOMPARE(scope.liveCount(), 1); // an ended run is not cancelled later

        // Stopping one run's own requests keeps it current: it still reports.
        second.token().cancel();
        QVERIFY(second.current());

        WorkScope::Run third(scope);
        scope.cancelAll();
        QVERIFY(third.token().isCancelled());
        QVERIFY(!third.current());
        QCOMPARE(scope.liveCount(), 0);

        WorkScope::Run after(scope);
        QVERIFY(after.current());
        QVERIFY(!after.token().isCancelled());
    }

    void runOutlivesItsScope()
    {
        auto scope = std::make_unique<WorkScope>();
        WorkScope::Run run(*scope);
        scope.reset();
        QVERIFY(!run.current());
        QVERIFY(!run.token().isCancelled()); // the owner chose not to stop it
    }
};

QTEST_GUILESS_MAIN(TestWorkScope)
#include "tst_workscope.moc"
