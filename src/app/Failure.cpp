/*
 * Turns an exception from a service request into a Failure. Cancellation yields none, API errors
 * are read by kind, a JSON decoding error becomes a decoding API error, and anything else is
 * treated as being offline. It also builds the offline banner text and converts causes to and from
 * the names a kept edit's file stores.
 */
#include "app/Failure.h"

#include "core/api/APIError.h"
#include "core/api/BrindaroAPI.h"
#include "core/api/ISODate.h"
#include "core/api/JSON.h"
#include "core/logic/DateText.h"

#include <QObject>

namespace {

Failure fromAPIError(const APIError &error)
{
    using Cause = Failure::Cause;
    Failure failure;
    failure.description = error.errorDescription();
    // The write reason starts as the error's own text; only the offline case replaces it.
    failure.reason = error.writeDescription();
    failure.retryable = error.isRetryable();
    switch (error.kind()) {
    case APIError::Kind::notSignedIn:
    case APIError::Kind::unauthorized:
        // A missing token and a rejected one both read as signed out.
        failure.cause = Cause::signedOut;
        break;
    case APIError::Kind::offline:
        failure.cause = Cause::unreachable;
        failure.reason = QObject::tr("you're offline.");
        break;
    case APIError::Kind::rateLimited:
        failure.cause = Cause::troubled;
        break;
    case APIError::Kind::server:
        // A time-out on the service's side, or its own trouble, may pass; any
        // other refusal is the service's answer to this request.
        failure.cause = error.status() >= 500 || error.status() == 408 ? Cause::troubled : Cause::refused;
        // 503 gives troubled and retryable; 408 gives troubled, so passes() holds, yet its read
        // banner offers no Retry; 404 gives refused, with no Retry.
        failure.retryable = error.status() > 499;
        break;
    case APIError::Kind::decoding:
        failure.cause = Cause::unreadable;
        break;
    }
    return failure;
}

} // namespace

std::optional<Failure> Failure::of(std::exception_ptr error)
{
    // A null pointer is no failure at all.
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const CancelledError &) {
        return std::nullopt;
    } catch (const APIError &apiError) {
        return fromAPIError(apiError);
    } catch (const JSON::DecodingError &decoding) {
        // An answer that could not be read is never mistaken for being offline.
        return fromAPIError(BrindaroAPI::decodingFailure(decoding));
    } catch (...) {
    }
    // Anything else that is not the client's own error counts as being offline.
    return fromAPIError(APIError::offline());
}

QString Failure::offlineText(const QDateTime &savedAt)
{
    QString text = QStringLiteral("You're offline. Showing saved data");
    // With nothing saved yet the time is left out: "You're offline. Showing saved data."
    if (savedAt > ISO::distantPast())
        text += QStringLiteral(" from ") + DateText::shortTime(savedAt);
    return text + QLatin1Char('.');
}

QString Failure::name(Cause cause)
{
    switch (cause) {
    case Cause::unreachable:
        return QStringLiteral("unreachable");
    case Cause::signedOut:
        return QStringLiteral("signedOut");
    case Cause::troubled:
        return QStringLiteral("troubled");
    case Cause::refused:
        return QStringLiteral("refused");
    case Cause::unreadable:
        // Falls through to the return below, so a value outside the enumerators also reads as
        // unreadable.
        break;
    }
    return QStringLiteral("unreadable");
}

std::optional<Failure::Cause> Failure::causeNamed(const QString &name)
{
    // Inverts name() by trying every cause; an unknown name gives none.
    for (Cause cause : {Cause::unreachable, Cause::signedOut, Cause::troubled, Cause::refused, Cause::unreadable}) {
        if (Failure::name(cause) == name)
            return cause;
    }
    return std::nullopt;
}
