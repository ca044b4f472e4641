#include "app/services/QuitSignals.h"

#include <QTimer>
#include <QtTest>

#include <csignal>

class TestQuitSignals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The session ending sends SIGTERM: the loop quits and what runs after it runs.
    void termQuitsTheLoop()
    {
        QVERIFY(QuitSignals::install());
        bool timedOut = false;
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        QTimer::singleShot(5000, [&timedOut] {
            timedOut = true;
            QCoreApplication::quit();
        });
        QCoreApplication::exec();
        QVERIFY(!timedOut);
    }
};

QTEST_GUILESS_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
