// What a banner costs the main window to paint. Qt's raster engine hands the
// blending of a large translucent or gradient shape to its global thread pool,
// a few wake-ups of every pooled thread per shape; done on each frame of the
// banner's slide, that was a burst of over a thousand wake-ups whenever the
// service went away. Opaque shapes are filled on the GUI thread alone.
#include "support/ModelTestCase.h"
#include "ui/components/AppStyle.h"
#include "ui/components/FadeCover.h"
#include "ui/components/Motion.h"
#include "ui/components/Presence.h"
#include "ui/components/Tween.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/shared/BannerView.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <QtTest>

namespace {

// The global pool's threads, how often they have been switched out, and
// whether each is asleep.
struct PoolActivity {
    int threads = 0;
    qint64 switches = 0;
    bool asleep = true;
};

PoolActivity poolActivity()
{
    PoolActivity activity;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "Thread (pooled)")
            continue;
        QFile status(tasks.filePath(tid + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        ++activity.threads;
        for (const QByteArray &line : status.readAll().split('\n')) {
            const QByteArray value = line.mid(line.indexOf(':') + 1).trimmed();
            if (line.startsWith("State:"))
                activity.asleep = activity.asleep && value.startsWith('S');
            else if (line.startsWith("voluntary_ctxt_switches:"))
                activity.switches += value.toLongLong();
        }
    }
    return activity;
}

// The pool once every thread has finished its work and gone to sleep, so that
// its count of switches is final.
PoolActivity quietPool()
{
    // Not waitForDone(): that ends the pool's threads, and their figures with them.
    // A thread that has just ended a task may still be switched out once on
    // its way to sleep; on a busy machine that takes a while, so the figures
    // count only once they have held still across a few readings.
    PoolActivity activity = poolActivity();
    int still = 0;
    const bool quiet = QTest::qWaitFor(
        [&activity, &still] {
            const PoolActivity now = poolActivity();
            const bool same = now.threads == activity.threads && now.switches == activity.switches;
            activity = now;
            still = same && now.asleep && QThreadPool::globalInstance()->activeThreadCount() == 0 ? still + 1 : 0;
            return still >= 3;
        },
        10000);
    if (!quiet)
        qWarning("The thread pool did not go quiet; its figures may still move.");
    return activity;
}

// Whether a shape that the engine splits across the pool shows up in the
// figures at all; on a Qt that fills on one thread there is nothing to guard.
bool poolWorkIsVisible()
{
    const PoolActivity before = quietPool();
    QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 0, 0, 40));
    painter.drawEllipse(image.rect());
    painter.end();
    const PoolActivity after = quietPool();
    return after.threads != before.threads || after.switches != before.switches;
}

} // namespace

class TestOfflinePaint : public ModelTestCase {
    Q_OBJECT

    void setUp() override
    {
        // Idle threads stay, so that a task run on one shows as its switch.
        QThreadPool::globalInstance()->setExpiryTimeout(-1);
        Motion::setEnabled(true);
        QApplication::setStyle(new AppStyle);
    }

private Q_SLOTS:
    void bannerComesAndGoesOnTheGuiThread_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("service goes away") << QStringLiteral("offline");
        QTest::newRow("service fails") << QStringLiteral("error");
        QTest::newRow("confirmation") << QStringLiteral("toast");
    }
    void bannerComesAndGoesOnTheGuiThread()
    {
        QFETCH(QString, cause);
        if (!poolWorkIsVisible())
            QSKIP("This Qt blends shapes on the painting thread alone.");

        // Today with the next meeting's card and the account footer, as most hosts see it.
        h->scriptRefresh({h->booking(QStringLiteral("b1"), QStringLiteral("intro"), 90)});
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        QTRY_VERIFY(h->transport->count("GET", QStringLiteral("sync/changes")) == 1);
        MainWindow window(model.get(), nullptr);
        window.resize(1180, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(!FadeCover::over(window.currentPage()));
        const PoolActivity before = quietPool();

        if (cause == QLatin1String("offline")) {
            ModelTest::run(model->refresh(true));
            QVERIFY(model->offline());
        } else if (cause == QLatin1String("error")) {
            h->transport->respondAlways("GET", QStringLiteral("sync/me"), 503);
            ModelTest::run(model->refresh(false));
        } else {
            model->toast(QStringLiteral("Copied link for Intro Call"));
        }
        QVERIFY(window.bannerView());
        const auto *presence = window.bannerView()->parentWidget()->findChild<Presence *>();
        QVERIFY(presence);
        QTRY_VERIFY(!presence->tween()->isRunning());
        // And away again: dismissed, or a toast's time is up.
        if (cause != QLatin1String("toast"))
            model->setBanner(std::nullopt);
        QTRY_VERIFY(!window.bannerView() && !window.findChild<QWidget *>(QStringLiteral("leavingBannerBox")));

        const PoolActivity after = quietPool();
        QCOMPARE(after.threads, before.threads);
        QCOMPARE(after.switches, before.switches);
    }
};

QTEST_MAIN(TestOfflinePaint)
#include "tst_offlinepaint.moc"

