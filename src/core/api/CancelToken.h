#pragma once

#include <QObject>

#include <memory>

class CancelNotifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void cancelled();
};

// Shared flag that cancels asynchronous work; copies share one state.
// Cancelling aborts the network reply or pause that is waiting on it, which
// then ends with CancelledError.
class CancelToken {
public:
    CancelToken();

    void cancel() const;
    bool isCancelled() const;
    // Throws CancelledError when cancelled.
    void check() const;

    // Emits cancelled() once; connect to abort work in flight.
    CancelNotifier *notifier() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
