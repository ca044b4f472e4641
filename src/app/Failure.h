#pragma once

#include <QDateTime>
#include <QString>

#include <exception>
#include <optional>

// A request of the service that did not go through, as the host reads it.
// Every failure the app reports is told from here, so a banner, a kept edit
// and a failed action say the same thing of the same failure.
struct Failure {
    enum class Cause {
        unreachable, // no answer: a dropped connection, a time-out
        signedOut,   // no usable token, or the service no longer takes it
        troubled,    // the service could not do it now: a server error, too many requests
        refused,     // the service said no, and would say so again
        unreadable,  // the service answered, in a form that does not read
    };

    Cause cause = Cause::unreachable;
    // A read's banner: the service's words, or the client's own.
    QString description;
    // What a write's banner says after "…: ".
    QString reason;
    // A read's banner offers Retry.
    bool retryable = false;

    // None for work abandoned on purpose: nobody's failure.
    static std::optional<Failure> of(std::exception_ptr error);

    // The same request, sent again later, may go through.
    bool passes() const { return cause != Cause::refused && cause != Cause::unreadable; }

    // The offline banner's text, with the time of the data shown (none before the first save).
    static QString offlineText(const QDateTime &savedAt);

    // The cause as the file of a kept edit holds it, and back.
    static QString name(Cause cause);
    static std::optional<Cause> causeNamed(const QString &name);
};
