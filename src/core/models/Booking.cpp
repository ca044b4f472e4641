/*
 * Implements Booking, which keeps its rarely present fields in a copy-on-write block that stays
 * null while all of them are none. Const accessors read either the block or one shared empty
 * block, so they can always return references. Every setter goes through setDetail, which creates
 * the block only for a real value and drops it again once it is empty. Equality, hashing and JSON
 * conversion read those fields through the accessors, so they don't depend on whether the block
 * exists.
 */
#include "core/models/Booking.h"

#include "core/models/ModelHash.h"

// QSharedData provides the reference count that QSharedDataPointer needs for copy-on-write.
struct BookingDetails : QSharedData {
    std::optional<QString> notes;
    std::optional<QDateTime> created;
    std::optional<QDateTime> updated;
    std::optional<QList<Answer>> answers;

    // True when there is nothing left for the block to hold, at which point setDetail releases it.
    bool empty() const { return !notes && !created && !updated && !answers; }
};

namespace {

// One function-local static built on first use; its fields are all none, so accessors can return a
// reference even without a block.
const BookingDetails &noDetails()
{
    static const BookingDetails none;
    return none;
}

} // namespace

Booking::Booking() = default;

Booking::Booking(QString id, QString type, QDateTime start, QDateTime end, QString name, QString email, QString tz,
                 std::optional<QString> notes, BookingStatus status, std::optional<QString> meet,
                 std::optional<QDateTime> created, std::optional<QDateTime> updated, std::optional<bool> noShow,
                 std::optional<QList<Answer>> answers)
    : id(std::move(id)), type(std::move(type)), start(std::move(start)), end(std::move(end)), name(std::move(name)),
      email(std::move(email)), tz(std::move(tz)), status(status), meet(std::move(meet)), noShow(noShow)
{
    // Routed through the setters so that four nones leave `m_details` null instead of allocating
    // an empty block.
    setNotes(std::move(notes));
    setCreated(std::move(created));
    setUpdated(std::move(updated));
    setAnswers(std::move(answers));
}

Booking::Booking(const Booking &) = default;
Booking::Booking(Booking &&) noexcept = default;
Booking &Booking::operator=(const Booking &) = default;
Booking &Booking::operator=(Booking &&) noexcept = default;
Booking::~Booking() = default;

const std::optional<QString> &Booking::notes() const
{
    return (m_details ? *m_details : noDetails()).notes;
}

const std::optional<QDateTime> &Booking::created() const
{
    return (m_details ? *m_details : noDetails()).created;
}

const std::optional<QDateTime> &Booking::updated() const
{
    return (m_details ? *m_details : noDetails()).updated;
}

const std::optional<QList<Answer>> &Booking::answers() const
{
    return (m_details ? *m_details : noDetails()).answers;
}

// The non-const dereference of QSharedDataPointer detaches a block shared with copies, so writes
// here never show through another booking.
BookingDetails &Booking::details()
{
    if (!m_details)
        m_details.reset(new BookingDetails);
    return *m_details;
}

// Dropping the block once nothing is left in it makes a booking whose fields
// were cleared again as small as one that never had them.
template <class T>
void Booking::setDetail(std::optional<T> BookingDetails::*field, std::optional<T> value)
{
    // Clearing a field that was never set needs neither an allocation nor a detach.
    if (!value && !m_details)
        return;
    details().*field = std::move(value);
    // Keeps the rule that the pointer is null while all four fields are none.
    if (m_details->empty())
        m_details.reset();
}

void Booking::setNotes(std::optional<QString> notes) { setDetail(&BookingDetails::notes, std::move(notes)); }
void Booking::setCreated(std::optional<QDateTime> created) { setDetail(&BookingDetails::created, std::move(created)); }
void Booking::setUpdated(std::optional<QDateTime> updated) { setDetail(&BookingDetails::updated, std::move(updated)); }
void Booking::setAnswers(std::optional<QList<Answer>> answers) { setDetail(&BookingDetails::answers, std::move(answers)); }

// Compares the detail fields by value through the accessors, and includes `inCalendar`, which the
// constructor leaves none.
bool Booking::operator==(const Booking &o) const
{
    return id == o.id && type == o.type && start == o.start && end == o.end && name == o.name && email == o.email
        && tz == o.tz && notes() == o.notes() && status == o.status && meet == o.meet && inCalendar == o.inCalendar
        && created() == o.created() && updated() == o.updated() && noShow == o.noShow && answers() == o.answers();
}

bool Booking::isActive() const
{
    return status == BookingStatus::pending || status == BookingStatus::confirmed;
}

std::optional<QUrl> Booking::meetURL() const
{
    if (!meet || meet->isEmpty())
        return std::nullopt;
    // StrictMode makes invalid characters produce an invalid URL instead of being corrected
    // silently.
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
    b.setNotes(JSON::readOptionalString(o, u"notes", path));
    // The key must be there; its value is read tolerantly.
    const QJsonValue status = o.value(u"status");
    // A missing key fails like any required one, while a present but unrecognised value still
    // decodes, as unknown.
    if (status.isUndefined())
        JSON::fail(path.child(u"status"), QStringLiteral("key not found"));
    b.status = BookingStatus::fromJson(status, path.child(u"status"));
    b.meet = JSON::readOptionalString(o, u"meet", path);
    b.inCalendar = JSON::readOptionalBool(o, u"inCalendar", path);
    b.setCreated(JSON::readOptionalDate(o, u"created", path));
    b.setUpdated(JSON::readOptionalDate(o, u"updated", path));
    b.noShow = JSON::readOptionalBool(o, u"noShow", path);
    b.setAnswers(JSON::readOptionalList<Answer>(o, u"answers", path));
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
    // Optional members are written only when set, mirroring what fromJson accepts.
    if (const std::optional<QString> &notes = this->notes())
        o.insert(u"notes", *notes);
    o.insert(u"status", status.toJson());
    if (meet)
        o.insert(u"meet", *meet);
    if (inCalendar)
        o.insert(u"inCalendar", *inCalendar);
    if (const std::optional<QDateTime> &created = this->created())
        o.insert(u"created", JSON::writeDate(*created));
    if (const std::optional<QDateTime> &updated = this->updated())
        o.insert(u"updated", JSON::writeDate(*updated));
    if (noShow)
        o.insert(u"noShow", *noShow);
    if (const std::optional<QList<Answer>> &answers = this->answers())
        o.insert(u"answers", JSON::writeList(*answers));
    return o;
}

// Split into two combine calls over the same fields operator== compares, so equal bookings hash
// equal.
size_t qHash(const Booking &b, size_t seed) noexcept
{
    seed = ModelHash::combine(seed, b.id, b.type, b.start, b.end, b.name, b.email, b.tz, b.notes(), b.status);
    return ModelHash::combine(seed, b.meet, b.inCalendar, b.created(), b.updated(), b.noShow, b.answers());
}
