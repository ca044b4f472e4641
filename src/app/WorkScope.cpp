/*
 * Every Run shares one State with its scope: it records the generation at creation and registers
 * its cancel token. cancelAll() bumps the generation and cancels every registered token.
 */
#include "app/WorkScope.h"

#include <utility>

WorkScope::WorkScope() : m_state(std::make_shared<State>()) {}

void WorkScope::cancelAll()
{
    ++m_state->generation;
    // The list is emptied before cancelling, so a Run destroyed during a cancel callback edits the
    // new list, not the one being iterated.
    const QList<CancelToken> live = std::exchange(m_state->live, {});
    for (const CancelToken &token : live)
        token.cancel();
}

WorkScope::Run::Run(const WorkScope &scope) : m_state(scope.m_state), m_generation(scope.m_state->generation)
{
    scope.m_state->live.append(m_token);
}

WorkScope::Run::~Run()
{
    // Tokens are matched by their notifier. Once the scope is gone there is nothing to remove.
    if (const auto state = m_state.lock())
        state->live.removeIf([this](const CancelToken &other) { return other.notifier() == m_token.notifier(); });
}

bool WorkScope::Run::current() const
{
    const auto state = m_state.lock();
    return state && state->generation == m_generation;
}
