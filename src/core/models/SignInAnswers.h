#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The bodies of the device sign-in exchange. Each reader takes the whole body
// and never fails: an answer it cannot use gives none.
namespace SignInAnswers {

struct Start {
    QString deviceCode;
    QString userCode;
    QUrl approval; // valid; whether it may be opened is the caller's check
    bool operator==(const Start &) const = default;
};

// {"device_code": text, "user_code": text, "verification_uri_complete": address}.
std::optional<Start> start(const QByteArray &body);

// The text member "access_token" of a poll answer, when it is not empty (an
// empty token would only delete the stored one).
std::optional<QString> accessToken(const QByteArray &body);
// Whether a poll answer says the code expired: "error" is "expired_token".
bool expired(const QByteArray &body);

} // namespace SignInAnswers
