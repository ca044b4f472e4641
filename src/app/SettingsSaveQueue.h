#pragma once

#include "app/WorkScope.h"
#include "core/api/CancelToken.h"
#include "core/models/HostSettings.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

// Debounced settings saves. Each submit waits out a pause; a newer submit
// cancels the pending save (and one being sent), and sends only after every
// older save has ended, so the service sees the PUTs in order. Only the
// newest save reports its outcome.
class SettingsSaveQueue : public QObject {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<HostSettings>(HostSettings settings, CancelToken cancel)>;

    // Runs belong to `scope`: its cancelAll() ends them without a word.
    SettingsSaveQueue(WorkScope &scope, std::chrono::milliseconds pause, Send send, QObject *parent = nullptr);
    ~SettingsSaveQueue() override;

    void submit(HostSettings settings);
    // Sends the save waiting for its pause at once (a retry, or quitting).
    void flush();
    // Drops the pending save and forgets those under way; saving() is false at once.
    void clear();

    // A save is waiting for its pause or being sent.
    bool pending() const;
    // A save is being sent right now.
    bool saving() const { return !m_sending.isEmpty(); }

Q_SIGNALS:
    void savingChanged();
    void saved(const HostSettings &answer);
    void failed(std::exception_ptr error);
    // A request left for the service and has ended, however it ended: the
    // service may have taken it even when nobody hears the answer.
    void requestEnded();
    // Nothing waits or is being sent any more.
    void idle();

private:
    struct Run;
    QCoro::Task<void> send(std::shared_ptr<Run> run);
    void finish(const std::shared_ptr<Run> &run);
    void setSending(Run *run, bool sending);

    WorkScope &m_scope;
    std::chrono::milliseconds m_pause;
    Send m_send;
    std::shared_ptr<Run> m_latest;
    QList<Run *> m_sending;
};
