/*
 * Decodes service answer bodies. The list and change readers pass the raw bytes to FastDecode,
 * while the error and url readers parse the body with QJsonDocument and pick out one text member.
 */
#include "core/models/ServiceAnswers.h"

#include "core/api/FastDecode.h"

#include <QJsonDocument>

namespace {

std::optional<QString> textMember(const QByteArray &body, const QString &key)
{
    // A body that is not valid JSON or not an object gives none, as does a member that is absent
    // or not text.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonValue value = doc.object().value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

namespace ServiceAnswers {

QList<Booking> bookings(const QByteArray &body, const QString &key)
{
    return FastDecode::bookingList(body, key);
}

Changes changes(const QByteArray &body)
{
    return FastDecode::changes(body);
}

QList<Poll> polls(const QByteArray &body)
{
    return FastDecode::pollList(body, u"polls");
}

QString errorMessage(const QByteArray &body)
{
    return textMember(body, QStringLiteral("error")).value_or(QString());
}

std::optional<QString> url(const QByteArray &body)
{
    return textMember(body, QStringLiteral("url"));
}

} // namespace ServiceAnswers
