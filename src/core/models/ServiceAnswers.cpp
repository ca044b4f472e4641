#include "core/models/ServiceAnswers.h"

#include <QJsonDocument>

namespace {

template <class T> QList<T> listMember(const QByteArray &body, const QString &key)
{
    const QJsonValue root = JSON::parse(body);
    QJsonObject storage;
    const JSON::Path top;
    const QJsonObject &object = JSON::requireObject(root, top, storage);
    return JSON::readList<T>(object, key, top);
}

std::optional<QString> textMember(const QByteArray &body, const QString &key)
{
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
    return listMember<Booking>(body, key);
}

Changes changes(const QByteArray &body)
{
    Changes result;
    result.changes = listMember<Booking>(body, QStringLiteral("changes"));
    QJsonObject storage;
    const JSON::Path top;
    const QJsonObject &object = JSON::requireObject(JSON::parse(body), top, storage);
    if (const std::optional<QString> serverTime = JSON::readOptionalString(object, u"serverTime", top))
        result.serverTime = ISO::parse(*serverTime);
    return result;
}

QList<Poll> polls(const QByteArray &body)
{
    return listMember<Poll>(body, QStringLiteral("polls"));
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
