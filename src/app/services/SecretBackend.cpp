/*
 * Adapts QtKeychain's asynchronous jobs to the SecretBackend interface. read, write and remove
 * each hand a job to run(), which waits in a nested event loop for the job's finished signal or
 * for the time-out, and reports through a shared Outcome. readLater instead waits with no limit
 * and calls back. Keyring errors map to failed, except EntryNotFound, which becomes notFound for
 * reads and counts as success for removes.
 */
#include "app/services/SecretBackend.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

struct Outcome {
    // Stays false when run() gave up waiting, and callers then treat the call as failed whatever
    // error holds.
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// Starts `job` and waits for it at most `timeout`. The job is never deleted
// before it finishes (the keyring's callbacks point into it); one that times
// out deletes itself whenever it ends, and its result is dropped.
std::shared_ptr<Outcome> run(QKeychain::Job *job, std::chrono::milliseconds timeout)
{
    auto outcome = std::make_shared<Outcome>();
    auto loop = std::make_shared<QEventLoop>();
    // The lambda holds only a weak pointer, so a job that finishes after run() has returned finds
    // the loop gone and just fills an outcome nobody reads.
    std::weak_ptr<QEventLoop> weakLoop = loop;
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [outcome, weakLoop](QKeychain::Job *done) {
        outcome->finished = true;
        outcome->error = done->error();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
            outcome->data = read->binaryData();
        if (auto l = weakLoop.lock())
            l->quit();
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, loop.get(), &QEventLoop::quit);
    job->start();
    // A job that finished inside start() needs no loop.
    if (!outcome->finished) {
        timer.start(timeout);
        // ExcludeUserInputEvents keeps clicks and keys from reaching the UI while it waits; timers
        // and D-Bus replies are still delivered.
        loop->exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!outcome->finished) {
        // A fresh outcome with finished false is returned, so a late answer cannot change what the
        // caller already got.
        auto late = std::make_shared<Outcome>();
        return late; // failed
    }
    return outcome;
}

} // namespace

QtKeychainBackend::QtKeychainBackend(QString service, std::chrono::milliseconds timeout)
    : m_service(std::move(service)), m_timeout(timeout)
{
}

SecretBackend::ReadResult QtKeychainBackend::read(const QString &account)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(account);
    const auto outcome = run(job, m_timeout);
    if (!outcome->finished)
        return {ReadStatus::failed, {}};
    if (outcome->error == QKeychain::NoError)
        return {ReadStatus::found, outcome->data};
    if (outcome->error == QKeychain::EntryNotFound)
        return {ReadStatus::notFound, {}};
    return {ReadStatus::failed, {}};
}

void QtKeychainBackend::readLater(const QString &account, std::function<void(ReadResult)> done)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(account);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    // done is moved into the lambda and runs once, from the job's finished signal, with no
    // time-out.
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job *ended) {
        const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(ended);
        if (ended->error() == QKeychain::NoError && read)
            done({ReadStatus::found, read->binaryData()});
        else if (ended->error() == QKeychain::EntryNotFound)
            done({ReadStatus::notFound, {}});
        else
            done({ReadStatus::failed, {}});
    });
    job->start();
}

bool QtKeychainBackend::write(const QString &account, const QByteArray &data)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(account);
    // The bytes are stored as UTF-8 text.
    job->setTextData(QString::fromUtf8(data));
    const auto outcome = run(job, m_timeout);
    return outcome->finished && outcome->error == QKeychain::NoError;
}

bool QtKeychainBackend::remove(const QString &account)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(account);
    const auto outcome = run(job, m_timeout);
    // A missing entry counts as removed, as SecretBackend promises.
    return outcome->finished
        && (outcome->error == QKeychain::NoError || outcome->error == QKeychain::EntryNotFound);
}
