#include "core/models/Booking.h"

#include "core/models/ModelHash.h"

Booking::Booking(QString id, QString type, QDateTime start, QDateTime end, QString name, QString email, QString tz,
                 std::optional<QString> notes, BookingStatus status, std::optional<QString> meet,
                 std::optional<QDateTime> created, std::optional<QDateTime> updated, std::optional<bool> noShow,
                 std::optional<QList<Answer>> answers)
    : id(std::move(id)), type(std::move(type)), start(std::move(start)), end(std::move(end)), name(std::move(name)),
      email(std::move(email)), tz(std::move(tz)), notes(std::move(notes)), status(status), meet(std::move(meet)),
      created(std::move(created)), updated(std::move(updated)), noShow(noShow), answers(std::move(answers))
{
}

bool Booking::isActive() const
{
    return status == BookingStatus::pending || status == BookingStatus::confirmed;
}

std::optional<QUrl> Booking::meetURL() const
{
    if (!meet || meet->isEmpty())
        return std::nullopt;
    const QUrl url(*meet, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme.compare(u"http", Qt::CaseInsensitive) != 0 && scheme.compare(u"https", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return url;
}

Booking Booking::fromJson(const QJsonValue &value, const JSON::Path &path)
{
    QJsonObject storage;
    const QJsonObject &o = JSON::requireObject(value, path, storage);
    Booking b;
    b.id = JSON::readString(o, u"id", path);
    b.type = JSON::readString(o, u"type", path);
    b.start = JSON::readDate(o, u"start", path);
    b.end = JSON::readDate(o, u"end", path);
    b.name = JSON::readString(o, u"name", path);
    b.email = JSON::readString(o, u"email", path);
    b.tz = JSON::readString(o, u"tz", path);
    b.notes = JSON::readOptionalString(o, u"notes", path);
    // The key must be there; its value is read tolerantly.
    const QJsonValue status = o.value(u"status");
    if (status.isUndefined())
        JSON::fail(path.child(u"status"), QStringLiteral("key not found"));
    b.status = BookingStatus::fromJson(status, path.child(u"status"));
    b.meet = JSON::readOptionalString(o, u"meet", path);
    b.inCalendar = JSON::readOptionalBool(o, u"inCalendar", path);
    b.created = JSON::readOptionalDate(o, u"created", path);
    b.updated = JSON::readOptionalDate(o, u"updated", path);
    b.noShow = JSON::readOptionalBool(o, u"noShow", path);
    b.answers = JSON::readOptionalList<Answer>(o, u"answers", path);
    return b;
}

QJsonObject Booking::toJson() const
{
    QJsonObject o;
    o.insert(u"id", id);
    o.insert(u"type", type);
    o.insert(u"start", JSON::writeDate(start));
    o.insert(u"end", JSON::writeDate(end));
    o.insert(u"name", name);
    o.insert(u"email", email);
    o.insert(u"tz", tz);
    if (notes)
        o.insert(u"notes", *notes);
    o.insert(u"status", status.toJson());
    if (meet)
        o.insert(u"meet", *meet);
    if (inCalendar)
        o.insert(u"inCalendar", *inCalendar);
    if (created)
        o.insert(u"created", JSON::writeDate(*created));
    if (updated)
        o.insert(u"updated", JSON::writeDate(*updated));
    if (noShow)
        o.insert(u"noShow", *noShow);
    if (answers)
        o.insert(u"answers", JSON::writeList(*answers));
    return o;
}

size_t qHash(const Booking &b, size_t seed) noexcept
{
    seed = ModelHash::combine(seed, b.id, b.type, b.start, b.end, b.name, b.email, b.tz, b.notes, b.status);
    return ModelHash::combine(seed, b.meet, b.inCalendar, b.created, b.updated, b.noShow, b.answers);
}
