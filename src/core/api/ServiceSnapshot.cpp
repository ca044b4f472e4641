#include "core/api/ServiceSnapshot.h"

namespace {

// Awaits `task` and stores its value in `field`, or keeps the first failure;
// the first failure cancels the requests still on their way.
template <class T, class Field>
QCoro::Task<void> collect(QCoro::Task<T> &task, Field &field, std::exception_ptr &failure, const CancelToken &cancel)
{
    try {
        T value = co_await task;
        if (!failure)
            field = std::move(value);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        cancel.cancel();
}

} // namespace

namespace ServiceSnapshot {

QCoro::Task<Snapshot> read(BrindaroAPI client, QDateTime historyFrom, CancelToken cancel)
{
    // Eager tasks: all six are on their way before the first answer is awaited.
    QCoro::Task<Account> meTask = client.me();
    QCoro::Task<HostSettings> settingsTask = client.settings();
    QCoro::Task<QList<Booking>> upcomingTask = client.upcoming();
    QCoro::Task<QList<Booking>> historyTask = client.history(historyFrom);
    QCoro::Task<QList<Poll>> pollsTask = client.polls();
    QCoro::Task<GoogleStatus> googleTask = client.google();

    Snapshot fresh;
    std::exception_ptr failure;
    co_await collect(meTask, fresh.account, failure, cancel);
    co_await collect(settingsTask, fresh.settings, failure, cancel);
    co_await collect(upcomingTask, fresh.upcoming, failure, cancel);
    co_await collect(historyTask, fresh.history, failure, cancel);
    co_await collect(pollsTask, fresh.polls, failure, cancel);
    // Optional: its failure stops nothing.
    std::exception_ptr googleFailure;
    const CancelToken unused;
    co_await collect(googleTask, fresh.google, googleFailure, unused);
    if (failure)
        std::rethrow_exception(failure);
    co_return fresh;
}

} // namespace ServiceSnapshot
