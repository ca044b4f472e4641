/*
 * Debounces settings saves as a chain of shared Run records. submit cancels the newest unfinished
 * run and starts a new one, whose single-shot timer calls send. send first waits for the previous
 * run's finished signal, so requests reach the service in the order they were submitted. Every run
 * ends through finish, which marks it done, wakes the run chained behind it and, for the newest,
 * emits idle. Only a run that was neither cancelled nor left behind by its work scope reports
 * saved or failed.
 */
#include "app/SettingsSaveQueue.h"

#include "core/api/APIError.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QTimer>

// Tells a newer save that an older one has ended.
class SaveFinished : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void finished();
};

// Held by m_latest, by the newer run's previous link and by a running send coroutine; the timer
// callback holds it only weakly.
struct SettingsSaveQueue::Run {
    explicit Run(const WorkScope &scope) : work(scope) {}

    WorkScope::Run work;
    QTimer timer;
    SaveFinished signal;
    HostSettings settings;
    bool started = false;
    bool cancelled = false;
    // started is set as soon as send begins, even while it still waits for the previous run; done
    // is set only by finish.
    bool done = false;
    // The save that has to end before this one sends.
    std::shared_ptr<Run> previous;
};

namespace {
// Tells a send ended by its cancel token apart from a real failure, so cancellation is never
// reported through failed.
bool isCancellation(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CancelledError &) {
        return true;
    } catch (...) {
        return false;
    }
}
} // namespace

SettingsSaveQueue::SettingsSaveQueue(WorkScope &scope, std::chrono::milliseconds pause, Send send, QObject *parent)
    : QObject(parent), m_scope(scope), m_pause(pause), m_send(std::move(send))
{
}

SettingsSaveQueue::~SettingsSaveQueue() { clear(); }

bool SettingsSaveQueue::pending() const { return m_latest && !m_latest->done; }

void SettingsSaveQueue::submit(HostSettings settings)
{
    std::shared_ptr<Run> previous = m_latest;
    if (previous && !previous->done) {
        previous->cancelled = true;
        previous->timer.stop();
        previous->work.token().cancel();
        // A save still in its pause needs no waiting for; what it waited for still does.
        if (!previous->started) {
            // Replaced, not ended: the queue does not fall idle in between.
            m_latest.reset();
            // Finishing the replaced run wakes nothing real, and taking over its previous link
            // keeps the new run waiting on the older save. Example: A is on the wire, B is in its
            // pause, C is submitted; B finishes and C waits for A.
            finish(previous);
            previous = std::exchange(previous->previous, {});
        }
    }
    // An already finished predecessor is not kept as a link.
    if (previous && previous->done)
        previous.reset();

    auto run = std::make_shared<Run>(m_scope);
    run->settings = std::move(settings);
    run->previous = std::move(previous);
    m_latest = run;
    run->timer.setSingleShot(true);
    run->timer.setInterval(m_pause);
    // Weak, so the connection does not keep alive the run that owns the timer.
    std::weak_ptr<Run> weak = run;
    connect(&run->timer, &QTimer::timeout, this, [this, weak] {
        if (std::shared_ptr<Run> due = weak.lock())
            send(due);
    });
    run->timer.start();
}

void SettingsSaveQueue::flush()
{
    // Only a run still in its pause is sent early; a started one is already waiting or on the
    // wire.
    if (!m_latest || m_latest->done || m_latest->started)
        return;
    m_latest->timer.stop();
    send(m_latest);
}

void SettingsSaveQueue::clear()
{
    // Held here: cancelling may end the save at once, and its end lets go of it.
    const std::shared_ptr<Run> latest = std::exchange(m_latest, {});
    if (latest && !latest->done) {
        latest->cancelled = true;
        latest->timer.stop();
        latest->work.token().cancel();
        if (!latest->started)
            finish(latest);
    }
    if (!m_sending.isEmpty()) {
        m_sending.clear();
        Q_EMIT savingChanged();
    }
}

void SettingsSaveQueue::setSending(Run *run, bool sending)
{
    const bool before = saving();
    if (sending)
        m_sending.append(run);
    else
        m_sending.removeAll(run);
    // savingChanged fires only when the list turns empty or non-empty, not for every run added or
    // removed.
    if (saving() != before)
        Q_EMIT savingChanged();
}

void SettingsSaveQueue::finish(const std::shared_ptr<Run> &run)
{
    run->done = true;
    // Compared before the reset, so idle follows only the newest run's end, not that of an older
    // run in the chain.
    const bool last = m_latest == run;
    if (last)
        m_latest.reset();
    Q_EMIT run->signal.finished();
    if (last)
        Q_EMIT idle();
}

QCoro::Task<void> SettingsSaveQueue::send(std::shared_ptr<Run> run)
{
    // The queue may be destroyed while the coroutine is suspended; self is checked after each
    // await before members are touched.
    QPointer<SettingsSaveQueue> self(this);
    run->started = true;
    std::shared_ptr<Run> previous = std::exchange(run->previous, {});
    if (previous && !previous->done)
        co_await qCoro(&previous->signal, &SaveFinished::finished);
    previous.reset();
    // A run cancelled or out of scope while it waited is finished unsent, which still wakes the
    // run chained behind it.
    if (!self || run->cancelled || !run->work.current()) {
        if (self)
            finish(run);
        co_return;
    }

    setSending(run.get(), true);
    const Send sendCall = m_send;
    std::optional<HostSettings> answer;
    std::exception_ptr failure;
    try {
        HostSettings saved = co_await sendCall(run->settings, run->work.token());
        answer = std::move(saved);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    setSending(run.get(), false);
    // Emitted for cancelled runs too, since the service may have taken the request anyway.
    Q_EMIT requestEnded();
    // A save overtaken by a newer edit, or by the scope's end, ends without a word.
    const bool speaks = !run->cancelled && run->work.current();
    finish(run);
    if (!speaks)
        co_return;
    if (answer)
        Q_EMIT saved(*answer);
    else if (failure && !isCancellation(failure))
        Q_EMIT failed(failure);
}

#include "SettingsSaveQueue.moc"
