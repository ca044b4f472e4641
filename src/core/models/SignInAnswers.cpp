/*
 * Reads the device sign-in answers. Each body is parsed to an object, and an unparsable or
 * non-object body becomes an empty one, so missing members simply count as absent and no reader
 * throws.
 */
#include "core/models/SignInAnswers.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject objectOf(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    return doc.isObject() ? doc.object() : QJsonObject();
}

} // namespace

namespace SignInAnswers {

std::optional<Start> start(const QByteArray &body)
{
    const QJsonObject answer = objectOf(body);
    const QJsonValue deviceCode = answer.value(QStringLiteral("device_code"));
    const QJsonValue userCode = answer.value(QStringLiteral("user_code"));
    const QJsonValue approval = answer.value(QStringLiteral("verification_uri_complete"));
    if (!deviceCode.isString() || !userCode.isString() || !approval.isString())
        return std::nullopt;
    // StrictMode makes a malformed address invalid instead of repairing it, and an invalid address
    // rejects the whole start answer.
    const QUrl url(approval.toString(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return Start{deviceCode.toString(), userCode.toString(), url};
}

std::optional<QString> accessToken(const QByteArray &body)
{
    const QJsonValue token = objectOf(body).value(QStringLiteral("access_token"));
    if (!token.isString() || token.toString().isEmpty())
        return std::nullopt;
    return token.toString();
}

bool expired(const QByteArray &body)
{
    // A missing or non-text error reads as empty text, so only the exact expired_token text
    // counts.
    return objectOf(body).value(QStringLiteral("error")).toString() == QLatin1String("expired_token");
}

} // namespace SignInAnswers
