#pragma once

#include "core/api/CancelToken.h"

#include <QList>
#include <QtGlobal>

#include <memory>

// The asynchronous work one owner has under way. Each run gets a cancel token;
// cancelAll() cancels every run and moves to a new generation, after which
// the older runs are no longer current and must leave the owner's state alone.
// A run outlives the scope safely: once the scope is gone it is never current.
class WorkScope {
    struct State {
        quint64 generation = 0;
        QList<CancelToken> live;
    };

public:
    class Run {
    public:
        explicit Run(const WorkScope &scope);
        ~Run();
        Run(const Run &) = delete;
        Run &operator=(const Run &) = delete;

        const CancelToken &token() const { return m_token; }
        // The scope still exists and has not moved past this run's generation.
        // Cancelling only this run's token (to stop its requests) keeps it current.
        bool current() const;

    private:
        std::weak_ptr<State> m_state;
        CancelToken m_token;
        quint64 m_generation;
    };

    WorkScope();
    // Does not cancel: an owner that wants its work stopped calls cancelAll().
    ~WorkScope() = default;
    WorkScope(const WorkScope &) = delete;
    WorkScope &operator=(const WorkScope &) = delete;

    void cancelAll();
    int liveCount() const { return int(m_state->live.size()); }

private:
    std::shared_ptr<State> m_state;
};
