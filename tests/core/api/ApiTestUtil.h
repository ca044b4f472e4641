/*
 * Turns a client task into a task that never throws, so tests can wait on it with QCoro::waitFor.
 * Each outcome kind goes to its own field: a value, an APIError, a cancellation, or any other
 * exception's text. ok() is true only when a value arrived.
 */
#pragma once

#include "core/api/APIError.h"
#include "core/api/JSON.h"

#include <QCoro/QCoroTask>

#include <optional>

// The outcome of one client call, caught inside a coroutine so that tests can
// wait for it with QCoro::waitFor (which must never see an exception).
template <class T> struct Outcome {
    std::optional<T> value;
    std::optional<APIError> error;
    bool cancelled = false;
    QString other; // any other exception's text

    bool ok() const { return value.has_value(); }
};

// The value a void task stores on success, so ok() works for it too.
struct Done {};

template <class T> QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        // A catch clause only receives what the clauses before it did not. Exceptions that derive
        // from no listed type still leave the coroutine.
        outcome.value = co_await std::move(task);
    } catch (const APIError &error) {
        outcome.error = error;
    } catch (const CancelledError &) {
        outcome.cancelled = true;
    } catch (const JSON::DecodingError &error) {
        outcome.other = QStringLiteral("DecodingError: ") + error.description();
    } catch (const std::exception &error) {
        outcome.other = QString::fromUtf8(error.what());
    }
    co_return outcome;
}

inline QCoro::Task<Outcome<Done>> capture(QCoro::Task<void> task)
{
    Outcome<Done> outcome;
    try {
        co_await std::move(task);
        // Set only after the await returns, so a throwing task never counts as ok.
        outcome.value = Done{};
    } catch (const APIError &error) {
        outcome.error = error;
    } catch (const CancelledError &) {
        outcome.cancelled = true;
    } catch (const JSON::DecodingError &error) {
        outcome.other = QStringLiteral("DecodingError: ") + error.description();
    } catch (const std::exception &error) {
        outcome.other = QString::fromUtf8(error.what());
    }
    co_return outcome;
}
