/*
 * Reads and writes an answer as an object with two required text keys, "q" and "a", and hashes
 * both.
 */
#include "core/models/Answer.h"

#include "core/models/ModelHash.h"

Answer Answer::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    QJsonObject storage;
    const QJsonObject &o = JSON::requireObject(value, path, storage);
    Answer answer;
    // A missing or non-text value fails through readString instead of defaulting.
    answer.q = JSON::readString(o, u"q", path);
    answer.a = JSON::readString(o, u"a", path);
    return answer;
}

QJsonObject Answer::toJson() const
{
    QJsonObject o;
    o.insert(u"q", q);
    o.insert(u"a", a);
    return o;
}

size_t qHash(const Answer &answer, size_t seed) noexcept
{
    return ModelHash::combine(seed, answer.q, answer.a);
}
