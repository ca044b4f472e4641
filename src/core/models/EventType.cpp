/*
 * Implements EventType's id creation, its list of key names and tolerant JSON reading. fromJson
 * requires only the slug and gives every other field a default, deriving a content-based id when
 * none is readable. toJson always writes all twelve keys, so a type read with defaults is saved
 * with them filled in, including a derived id. qHash covers the same fields as the defaulted
 * equality.
 */
#include "core/models/EventType.h"

#include "core/models/ModelHash.h"

#include <QUuid>

EventType::EventType(QString id, QString slug, QString title, qint64 minutes, qint64 bufferBefore, qint64 bufferAfter,
                     QString colorHex, bool isActive, QString description, MeetingLocation location,
                     QString locationDetail, QStringList questions)
    : id(std::move(id)), slug(std::move(slug)), title(std::move(title)), minutes(minutes), bufferBefore(bufferBefore),
      bufferAfter(bufferAfter), colorHex(std::move(colorHex)), isActive(isActive), description(std::move(description)),
      location(location), locationDetail(std::move(locationDetail)), questions(std::move(questions))
{
}

// Built once on first call and returned by reference; the order follows the field order of the
// struct.
const QStringList &EventType::codingKeys()
{
    static const QStringList keys{
        QStringLiteral("id"),       QStringLiteral("slug"),        QStringLiteral("title"),
        QStringLiteral("minutes"),  QStringLiteral("bufferBefore"), QStringLiteral("bufferAfter"),
        QStringLiteral("colorHex"), QStringLiteral("isActive"),    QStringLiteral("description"),
        QStringLiteral("location"), QStringLiteral("locationDetail"), QStringLiteral("questions"),
    };
    return keys;
}

QString EventType::newID()
{
    // Upper case and no braces, giving the 36-character form such as
    // "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX".
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString EventType::derivedID(const QJsonObject &document)
{
    // Same document, same id: edits keyed by id survive a refresh and a restart.
    static const QUuid space(QStringLiteral("{6f1c2a4e-93b7-4d0e-8a51-2c7e9b0d3f64}"));
    // A version-5 UUID over the encoded document bytes, so the id stays the same only while
    // JSON::encode gives the same bytes for the same content; any change to a value gives a new
    // id.
    return QUuid::createUuidV5(space, JSON::encode(document)).toString(QUuid::WithoutBraces).toUpper();
}

EventType EventType::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    QJsonObject storage;
    const QJsonObject &o = JSON::requireObject(value, path, storage);
    EventType t;
    // The slug is the one key that must be readable; everything else falls back.
    t.slug = JSON::readString(o, u"slug", path);
    // A present id that is not text falls back to the derived id, like a missing one, and the
    // derived id then hashes the object including that value.
    if (auto id = JSON::tryString(o.value(u"id")))
        t.id = *std::move(id);
    else
        t.id = derivedID(o);
    // Keeps the "Meeting" default when the title is missing or not text.
    if (auto title = JSON::tryString(o.value(u"title")))
        t.title = *std::move(title);
    // A missing or non-integer length reads as 30 minutes, and missing buffers read as 0.
    t.minutes = JSON::tryInteger(o.value(u"minutes")).value_or(30);
    t.bufferBefore = JSON::tryInteger(o.value(u"bufferBefore")).value_or(0);
    t.bufferAfter = JSON::tryInteger(o.value(u"bufferAfter")).value_or(0);
    if (auto color = JSON::tryString(o.value(u"colorHex")))
        t.colorHex = *std::move(color);
    t.isActive = JSON::tryBool(o.value(u"isActive")).value_or(true);
    t.description = JSON::tryString(o.value(u"description")).value_or(QString());
    const QJsonValue location = o.value(u"location");
    // A non-text value or an unknown raw value both read as meet.
    t.location = location.isString() ? MeetingLocation::fromRawValue(location.toString()).value_or(MeetingLocation::meet)
                                     : MeetingLocation::meet;
    t.locationDetail = JSON::tryString(o.value(u"locationDetail")).value_or(QString());
    // Unreadable questions are skipped, not the whole list; a save carries them back.
    const QJsonValue questions = o.value(u"questions");
    // A non-array value leaves no questions; within an array only the text entries are kept, in
    // order.
    if (questions.isArray()) {
        for (const QJsonValue &question : questions.toArray()) {
            if (question.isString())
                t.questions.append(question.toString());
        }
    }
    return t;
}

// Every member is written, even empty texts and lists, so nothing read with a default comes back
// as missing.
QJsonObject EventType::toJson() const
{
    QJsonObject o;
    o.insert(u"id", id);
    o.insert(u"slug", slug);
    o.insert(u"title", title);
    o.insert(u"minutes", minutes);
    o.insert(u"bufferBefore", bufferBefore);
    o.insert(u"bufferAfter", bufferAfter);
    o.insert(u"colorHex", colorHex);
    o.insert(u"isActive", isActive);
    o.insert(u"description", description);
    o.insert(u"location", location.toJson());
    o.insert(u"locationDetail", locationDetail);
    o.insert(u"questions", JSON::writeStringList(questions));
    return o;
}

// Split into two combine calls over all twelve fields.
size_t qHash(const EventType &t, size_t seed) noexcept
{
    seed = ModelHash::combine(seed, t.id, t.slug, t.title, t.minutes, t.bufferBefore, t.bufferAfter);
    return ModelHash::combine(seed, t.colorHex, t.isActive, t.description, t.location, t.locationDetail, t.questions);
}
