/*
 * Drives SettingsSaveQueue with a fake send that records the horizonDays of each settings it is
 * given. After a cancellable pause, the send answers with those same settings. The fixture also
 * records saving() each time savingChanged fires, so a test can see how saving went on and off.
 * The tests show that a burst is sent once with its last value, that a newer edit overtakes a save
 * in flight without a failure, and that cancelling the scope ends a save with no signal.
 */
#include "app/SettingsSaveQueue.h"
#include "core/api/APIError.h"
#include "core/api/CancellablePause.h"

#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
// Settings that differ only in horizonDays let the sent list tell which submission went out.
HostSettings withHorizon(int days)
{
    HostSettings s;
    s.horizonDays = days;
    return s;
}
} // namespace

// The queue on a send that takes `sendTime` and answers with what it was given.
struct QueueFixture {
    WorkScope scope;
    QList<int> sent;
    QList<bool> savingWhenSent;
    // Sends last 60 ms by default, just longer than the default 50 ms pause.
    std::chrono::milliseconds sendTime{60ms};
    std::unique_ptr<SettingsSaveQueue> queue;

    explicit QueueFixture(std::chrono::milliseconds pause = 50ms)
    {
        // The send callback records the value, then returns the answer coroutine, which ends after
        // sendTime unless its token is cancelled.
        queue = std::make_unique<SettingsSaveQueue>(scope, pause, [this](HostSettings s, CancelToken cancel) {
            sent.append(s.horizonDays);
            return answer(s, cancel, sendTime);
        });
        // One save that runs to its end leaves {true, false} here.
        QObject::connect(queue.get(), &SettingsSaveQueue::savingChanged, queue.get(),
                         [this] { savingWhenSent.append(queue->saving()); });
    }

    // Static and taking everything by value, so the task holds no reference to the fixture while
    // it waits.
    static QCoro::Task<HostSettings> answer(HostSettings s, CancelToken cancel, std::chrono::milliseconds time)
    {
        co_await cancellablePause(time, cancel);
        co_return s;
    }
};

class TestSettingsSaveQueue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void burstSendsOnceWithTheLast()
    {
        QueueFixture f;
        QSignalSpy saved(f.queue.get(), &SettingsSaveQueue::saved);
        f.queue->submit(withHorizon(1));
        f.queue->submit(withHorizon(2));
        f.queue->submit(withHorizon(3));
        // Three submits inside the pause leave one pending save, which is not yet sending.
        QVERIFY(f.queue->pending());
        QVERIFY(!f.queue->saving()); // waiting is not sending
        QTRY_COMPARE(saved.size(), 1);
        // Only 3 went out: submissions 1 and 2 were replaced while waiting.
        QCOMPARE(f.sent, QList<int>{3});
        QCOMPARE(saved.at(0).at(0).value<HostSettings>().horizonDays, 3);
        QCOMPARE(f.savingWhenSent, (QList<bool>{true, false}));
        QVERIFY(!f.queue->pending());
    }

    void newerEditOvertakesASaveInFlight()
    {
        // A 400 ms pause gives the test room to see the overtaken save stop before the newer one
        // is sent.
        QueueFixture f(400ms);
        f.sendTime = 5s; // the first save would hang, so only its cancellation ends it
        QSignalSpy saved(f.queue.get(), &SettingsSaveQueue::saved);
        QSignalSpy failed(f.queue.get(), &SettingsSaveQueue::failed);
        f.queue->submit(withHorizon(1));
        QTRY_VERIFY(f.queue->saving());
        // The newer save answers quickly, so the test ends soon after it is sent.
        f.sendTime = 10ms;
        f.queue->submit(withHorizon(2));
        // Once the overtaken save has stopped, nothing is sent while the newer one waits.
        QTRY_VERIFY(!f.queue->saving());
        // The overtaken save's value is the only one sent so far; the newer one is still waiting
        // out its pause.
        QCOMPARE(f.sent, QList<int>{1});
        QVERIFY(f.queue->pending());
        QTRY_COMPARE(saved.size(), 1);
        QCOMPARE(f.sent, (QList<int>{1, 2}));
        QCOMPARE(saved.at(0).at(0).value<HostSettings>().horizonDays, 2);
        // An overtaken save reports neither saved nor failed.
        QCOMPARE(failed.size(), 0);
    }

    void scopeCancelEndsSavesWithoutAWord()
    {
        QueueFixture f;
        QSignalSpy saved(f.queue.get(), &SettingsSaveQueue::saved);
        QSignalSpy failed(f.queue.get(), &SettingsSaveQueue::failed);
        f.queue->submit(withHorizon(1));
        QTRY_VERIFY(f.queue->saving());
        // This cancels the scope the queue was built on, and with it the save in flight.
        f.scope.cancelAll();
        QTRY_VERIFY(!f.queue->saving());
        // 100 ms is longer than the 60 ms send, so a late saved or failed signal would already
        // have arrived.
        QTest::qWait(100);
        QCOMPARE(saved.size() + failed.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSettingsSaveQueue)
#include "tst_settingssavequeue.moc"
