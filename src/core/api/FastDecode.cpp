/*
 * Decodes the service's answers and the saved snapshot in one forward pass with simdjson
 * On-Demand, straight into the app's records. Each record reader pairs a table of keys and needs
 * with a lambda that maps a key's index to the field it fills; Reader::object drives it and checks
 * the needs afterwards. Member reads report a Got and keep only the first failure text, with its
 * path, which becomes a JSON::DecodingError. Text On-Demand cannot take throws Unreadable instead,
 * and the whole document is read again by the QJsonDocument-based tree reader. Repeated short
 * texts and meeting links are interned to save memory.
 */
#include "core/api/FastDecode.h"

#include "core/api/ISODate.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <simdjson.h>

#include <array>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace od = simdjson::ondemand;
using JSON::Path;

namespace {

// How one member came out. A bad member keeps its failure aside, because a
// later member with the same key replaces it.
enum class Got : quint8 { missing, null, ok, bad };

// Text that On-Demand does not take. QJsonDocument is more lenient in places
// (raw control characters and lone surrogates in strings, "1.", a byte order
// mark), so the tree reader has the last word on such a document.
struct Unreadable {};

// utf8 is compared with each member's unescaped key; name is what failure paths show.
struct Key {
    std::string_view utf8;
    QStringView name;
};

// A member is required to be there (`present`), and also not null (`set`).
enum Need : quint8 { optional = 0, present = 1, set = 3 };

// Scratch for one object: got starts as missing for every key, and faults holds each member's
// failure text until the object ends, when the first bad one in table order is reported.
template <size_t N> struct Members {
    const std::array<Key, N> &keys;
    const std::array<Need, N> &needs;
    std::array<Got, N> got{};
    std::array<QString, N> faults{};
};

// The words after "found" in a type mismatch for a value that is not a number.
QString describe(od::json_type type)
{
    switch (type) {
    case od::json_type::array:
        return QStringLiteral("an array");
    case od::json_type::object:
        return QStringLiteral("an object");
    case od::json_type::number:
        return QStringLiteral("a number");
    case od::json_type::string:
        return QStringLiteral("a string");
    case od::json_type::boolean:
        return QStringLiteral("a bool");
    case od::json_type::null:
        return QStringLiteral("null");
    }
    return QStringLiteral("nothing");
}

// As the tree describes a number: whole when it is one that fits in 64 bits.
QString describeNumber(double number)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    // Whole values print without a fraction, e.g. 3.0 gives "the number 3"; others print with up
    // to 17 significant digits, e.g. 2.5 gives "the number 2.5".
    if (number >= -limit && number < limit && double(qint64(number)) == number)
        return QStringLiteral("the number %1").arg(qint64(number));
    return QStringLiteral("the number %1").arg(number, 0, 'g', 17);
}

// One per document: owns the parser, the padded input, the first failure and the text caches.
// On-Demand walks forward only, so each value handed to a method is read or skipped in document
// order.
class Reader {
public:
    explicit Reader(const QByteArray &bytes)
    {
        // On-Demand reads up to SIMDJSON_PADDING bytes past the end.
        const size_t size = size_t(bytes.size());
        // When the QByteArray already has spare capacity past its end for the padding, it is read
        // in place; e.g. 1,000 bytes with room for 1,000 plus the padding need no copy.
        if (size_t(bytes.capacity()) >= size + simdjson::SIMDJSON_PADDING) {
            m_input = simdjson::padded_string_view(bytes.constData(), size, size_t(bytes.capacity()));
        } else {
            // Otherwise the bytes are copied once into a padded buffer that m_input views; m_copy
            // lives as long as the Reader.
            m_copy = simdjson::padded_string(bytes.constData(), size);
            m_input = m_copy;
        }
    }

    // The root object, decoded by `decode(object value, path)`; then the end of
    // the document must follow.
    template <class F> void root(F &&decode)
    {
        const Path top;
        auto document = m_parser.iterate(m_input);
        od::document doc;
        check(std::move(document).get(doc), top);
        od::json_type type{};
        check(doc.type().get(type), top);
        // A scalar root goes to the tree reader, which then decides whether to accept it and how
        // to word a refusal.
        if (type != od::json_type::object && type != od::json_type::array)
            throw Unreadable();
        od::value value;
        check(doc.get_value().get(value), top);
        // The first failure kept during decoding becomes the DecodingError; exchange leaves
        // m_fault empty.
        if (!decode(value, top))
            throw JSON::DecodingError(std::exchange(m_fault, {}));
        const char *rest = nullptr;
        // Anything but the end of input after the root value, such as a second value, sends the
        // document to the tree reader.
        if (doc.current_location().get(rest) != simdjson::OUT_OF_BOUNDS)
            throw Unreadable();
    }

    // Members of an object in any order; `member(index, value, path)` reads one.
    // A value that is no object is a failure of this object.
    template <size_t N, class F> bool object(od::value value, const Path &path, Members<N> &members, F &&member)
    {
        const od::json_type type = typeOf(value, path);
        if (type != od::json_type::object)
            return mismatch(value, path, "an object", type);
        od::object object;
        check(value.get_object().get(object), path);
        size_t next = 0; // documents usually list the keys in one order
        for (auto entry : object) {
            od::field field;
            check(std::move(entry).get(field), path);
            std::string_view key;
            check(field.unescaped_key().get(key), path);
            size_t index = N;
            // A document in the table's order matches each key on its first compare; any other
            // order falls back to a scan of all N keys.
            if (next < N && members.keys[next].utf8 == key) {
                index = next;
            } else {
                for (size_t i = 0; i < N; ++i) {
                    if (members.keys[i].utf8 == key) {
                        index = i;
                        break;
                    }
                }
            }
            // Unknown keys are read through to their end, so broken text inside them still fails
            // the document.
            if (index == N) {
                skip(field.value(), path);
                continue;
            }
            next = index + 1;
            const Path child = path.child(members.keys[index].name);
            const Got got = member(index, field.value(), child);
            members.got[index] = got;
            // Only this member's failure text is taken; m_fault is emptied so the next member's
            // failure can be recorded.
            members.faults[index] = got == Got::bad ? std::exchange(m_fault, {}) : QString();
        }
        // Needs are checked in table order once all members are read: a bad member first, then a
        // missing one that must be present, then a null one that must be set. E.g. a booking
        // without "status" fails with "key not found", while "status": null passes because its
        // need is only present.
        for (size_t i = 0; i < N; ++i) {
            if (members.got[i] == Got::bad)
                return failWith(members.faults[i]);
            if ((members.needs[i] & present) && members.got[i] == Got::missing)
                return fault(path.child(members.keys[i].name), QStringLiteral("key not found"));
            if (members.needs[i] == set && members.got[i] == Got::null)
                return fault(path.child(members.keys[i].name), QStringLiteral("value is null"));
        }
        return true;
    }

    // A list whose elements `element(value, path, T &)` reads; one bad element fails it.
    template <class T, class F> Got list(od::value value, const Path &path, QList<T> &out, F &&element)
    {
        const od::json_type type = typeOf(value, path);
        // Null is reported, not judged; the enclosing object's needs decide whether it is allowed.
        if (type == od::json_type::null)
            return null(value, path);
        if (type != od::json_type::array)
            return mismatch(value, path, "an array", type) ? Got::ok : Got::bad;
        od::array array;
        check(value.get_array().get(array), path);
        QList<T> list;
        // Sized once: growing by doubling would leave up to half the records'
        // room unused for as long as the snapshot lives.
        if (size_t count = 0; array.count_elements().get(count) == simdjson::SUCCESS)
            list.reserve(qsizetype(count));
        bool ok = true;
        qsizetype i = 0;
        for (auto entry : array) {
            const Path at = path.at(i++);
            od::value item;
            check(std::move(entry).get(item), at);
            // After the first bad element the rest are still read through, so the text stays
            // checked; only the first failure survives because fault keeps the first.
            if (!ok) {
                skip(item, at);
                continue;
            }
            T decoded;
            if (element(item, at, decoded))
                list.append(std::move(decoded));
            else
                ok = false;
        }
        // On failure `out` is left as it was.
        if (!ok)
            return Got::bad;
        out = std::move(list);
        return Got::ok;
    }

    template <class T, class F> Got record(od::value value, const Path &path, std::optional<T> &out, F &&decode)
    {
        // Cleared first, so a null or bad value never leaves an earlier record behind.
        out.reset();
        if (isNull(value, path))
            return null(value, path);
        T decoded;
        if (!decode(value, path, decoded))
            return Got::bad;
        out = std::move(decoded);
        return Got::ok;
    }

    template <class T, class F> Got list(od::value value, const Path &path, std::optional<QList<T>> &out, F &&element)
    {
        QList<T> list;
        const Got got = this->list(value, path, list, element);
        // Set only on success; a null or bad list leaves none.
        if (got == Got::ok)
            out = std::move(list);
        else
            out.reset();
        return got;
    }

    // Whether a text is one of the document's repeated ones, and which kind.
    enum class Share { none, text, link };

    Got string(od::value value, const Path &path, QString &out, Share share = Share::none)
    {
        const od::json_type type = typeOf(value, path);
        if (type == od::json_type::null)
            return null(value, path);
        if (type != od::json_type::string)
            return mismatch(value, path, "a string", type) ? Got::ok : Got::bad;
        std::string_view text;
        check(value.get_string().get(text), path);
        // Share::none makes a fresh QString; text and link go through the two caches so equal
        // texts share one QString.
        switch (share) {
        case Share::none:
            out = QString::fromUtf8(text.data(), qsizetype(text.size()));
            break;
        case Share::text:
            out = shared(text);
            break;
        case Share::link:
            out = sharedLink(text);
            break;
        }
        return Got::ok;
    }

    Got string(od::value value, const Path &path, std::optional<QString> &out, Share share = Share::none)
    {
        QString text;
        const Got got = string(value, path, text, share);
        if (got == Got::ok)
            out = std::move(text);
        else
            out.reset();
        return got;
    }

    Got date(od::value value, const Path &path, QDateTime &out)
    {
        const od::json_type type = typeOf(value, path);
        if (type == od::json_type::null)
            return null(value, path);
        if (type != od::json_type::string)
            return mismatch(value, path, "a date string", type) ? Got::ok : Got::bad;
        std::string_view text;
        check(value.get_string().get(text), path);
        // A string ISO::parse refuses fails with "Bad date" followed by the text as written.
        if (auto date = ISO::parse(text)) {
            out = *std::move(date);
            return Got::ok;
        }
        fault(path, QStringLiteral("Bad date ") + QString::fromUtf8(text.data(), qsizetype(text.size())));
        return Got::bad;
    }

    Got date(od::value value, const Path &path, std::optional<QDateTime> &out)
    {
        QDateTime date;
        const Got got = this->date(value, path, date);
        if (got == Got::ok)
            out = std::move(date);
        else
            out.reset();
        return got;
    }

    // Only a whole number that fits in 64 bits, also when written with a
    // fraction or an exponent (1.0, 1e2), as the tree reads it.
    Got integer(od::value value, const Path &path, qint64 &out)
    {
        const od::json_type type = typeOf(value, path);
        if (type == od::json_type::null)
            return null(value, path);
        if (type != od::json_type::number)
            return mismatch(value, path, "a 64-bit integer", type) ? Got::ok : Got::bad;
        od::number_type kind{};
        check(value.get_number_type().get(kind), path);
        // A plain integer that fits in int64 is taken directly.
        if (kind == od::number_type::signed_integer) {
            int64_t whole = 0;
            check(value.get_int64().get(whole), path);
            out = whole;
            return Got::ok;
        }
        double number = 0;
        // A plain integer above int64's range arrives as uint64 and is checked below as a double;
        // e.g. 2^63 is out of range and fails.
        if (kind == od::number_type::unsigned_integer) {
            uint64_t whole = 0;
            check(value.get_uint64().get(whole), path);
            number = double(whole);
        } else {
            // Fraction or exponent forms are read as a double: 1e2 becomes 100.0 and passes as
            // 100, while 1.5 fails.
            check(value.get_double().get(number), path);
        }
        constexpr double limit = 9223372036854775808.0;
        // The range test and the round trip through qint64 together accept only whole values in
        // [-2^63, 2^63).
        if (number >= -limit && number < limit && double(qint64(number)) == number) {
            out = qint64(number);
            return Got::ok;
        }
        fault(path, QStringLiteral("type mismatch: expected a 64-bit integer but found ") + describeNumber(number));
        return Got::bad;
    }

    Got integer(od::value value, const Path &path, std::optional<qint64> &out)
    {
        qint64 number = 0;
        const Got got = integer(value, path, number);
        if (got == Got::ok)
            out = number;
        else
            out.reset();
        return got;
    }

    Got boolean(od::value value, const Path &path, bool &out)
    {
        const od::json_type type = typeOf(value, path);
        if (type == od::json_type::null)
            return null(value, path);
        if (type != od::json_type::boolean)
            return mismatch(value, path, "a bool", type) ? Got::ok : Got::bad;
        check(value.get_bool().get(out), path);
        return Got::ok;
    }

    Got boolean(od::value value, const Path &path, std::optional<bool> &out)
    {
        bool flag = false;
        const Got got = boolean(value, path, flag);
        if (got == Got::ok)
            out = flag;
        else
            out.reset();
        return got;
    }

    // An array kept as its text, for a later reader; the text is checked there.
    Got rawArray(od::value value, const Path &path, QByteArray &out)
    {
        const od::json_type type = typeOf(value, path);
        if (type == od::json_type::null)
            return null(value, path);
        if (type != od::json_type::array)
            return mismatch(value, path, "an array", type) ? Got::ok : Got::bad;
        od::array array;
        check(value.get_array().get(array), path);
        std::string_view text;
        check(array.raw_json().get(text), path);
        // The raw text, brackets included, is copied into a QByteArray that does not depend on the
        // parser's buffer.
        out = QByteArray(text.data(), qsizetype(text.size()));
        return Got::ok;
    }

    // A string when it is one (shared), else none; anything else is read and dropped.
    Got tolerantString(od::value value, const Path &path, std::optional<QString> &out)
    {
        // A number, bool, object or array is read through and ignored with `out` untouched; null
        // goes on to string(), which reports it as null.
        if (typeOf(value, path) != od::json_type::string) {
            skip(value, path);
            return Got::ok;
        }
        return string(value, path, out, Share::text);
    }

    // The tree's own reader for a small object: its text goes through QJsonDocument.
    template <class T> Got viaTree(od::value value, const Path &path, std::optional<T> &out)
    {
        out.reset();
        const od::json_type type = typeOf(value, path);
        if (type == od::json_type::null)
            return null(value, path);
        if (type != od::json_type::object)
            return mismatch(value, path, "an object", type) ? Got::ok : Got::bad;
        od::object object;
        check(value.get_object().get(object), path);
        std::string_view text;
        check(object.raw_json().get(text), path);
        QJsonParseError error;
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromRawData(text.data(), qsizetype(text.size())), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            throw Unreadable();
        try {
            out = T::fromJson(document.object(), path);
        } catch (const JSON::DecodingError &failure) {
            // The record's own reader already names the place from `path`, so its description is
            // kept whole; failWith returns false, giving Got::bad.
            return failWith(failure.description()) ? Got::ok : Got::bad;
        }
        return Got::ok;
    }

    // Reads a value of any shape to its end, so that a broken one fails here
    // too; On-Demand would otherwise step over it unchecked.
    void skip(od::value value, const Path &path, int depth = 0)
    {
        // Beyond any real document; the tree reader refuses it with its own words.
        if (depth > 512)
            throw Unreadable();
        // Each kind is actually read, keys unescaped and strings and numbers parsed, so a
        // malformed value throws Unreadable through check.
        switch (typeOf(value, path)) {
        case od::json_type::object: {
            od::object object;
            check(value.get_object().get(object), path);
            for (auto entry : object) {
                od::field field;
                check(std::move(entry).get(field), path);
                std::string_view key;
                check(field.unescaped_key().get(key), path);
                skip(field.value(), path, depth + 1);
            }
            break;
        }
        case od::json_type::array: {
            od::array array;
            check(value.get_array().get(array), path);
            for (auto entry : array) {
                od::value item;
                check(std::move(entry).get(item), path);
                skip(item, path, depth + 1);
            }
            break;
        }
        case od::json_type::string: {
            std::string_view text;
            check(value.get_string().get(text), path);
            break;
        }
        case od::json_type::number: {
            double number = 0;
            // The number is read only to check its form; its value is dropped.
            check(value.get_double().get(number), path);
            break;
        }
        case od::json_type::boolean: {
            bool flag = false;
            check(value.get_bool().get(flag), path);
            break;
        }
        case od::json_type::null:
            null(value, path);
            break;
        }
    }

    // Only the document's first failure is kept, as "path: reason"; returning false lets callers
    // return the call directly.
    bool fault(const Path &path, const QString &reason)
    {
        if (m_fault.isEmpty())
            m_fault = path.toString() + QStringLiteral(": ") + reason;
        return false;
    }

    // Like fault, for a description that already names its place.
    bool failWith(const QString &description)
    {
        if (m_fault.isEmpty())
            m_fault = description;
        return false;
    }

    bool isNull(od::value &value, const Path &path) { return typeOf(value, path) == od::json_type::null; }

private:
    static void check(simdjson::error_code error, const Path &)
    {
        // Every On-Demand error, whatever the path, becomes Unreadable and hands the document to
        // the tree reader.
        if (error)
            throw Unreadable();
    }

    od::json_type typeOf(od::value &value, const Path &path)
    {
        od::json_type type{};
        check(value.type().get(type), path);
        return type;
    }

    Got null(od::value &value, const Path &path)
    {
        bool isNull = false;
        check(value.is_null().get(isNull), path);
        // A value whose type looks null but does not read as null is malformed text.
        if (!isNull)
            throw Unreadable();
        return Got::null;
    }

    // Reads the wrong-typed value to its end and keeps the failure; false.
    bool mismatch(od::value &value, const Path &path, const char *expected, od::json_type found)
    {
        // The found value is described as the tree would: e.g. expecting a string and finding 42
        // gives "type mismatch: expected a string but found the number 42".
        QString what;
        if (found == od::json_type::number) {
            od::number_type kind{};
            check(value.get_number_type().get(kind), path);
            if (kind == od::number_type::signed_integer) {
                int64_t whole = 0;
                check(value.get_int64().get(whole), path);
                what = QStringLiteral("the number %1").arg(whole);
            } else {
                // Unsigned and floating values go through describeNumber.
                double number = 0;
                check(value.get_double().get(number), path);
                what = describeNumber(number);
            }
        } else {
            // Other kinds are read through first so the iterator moves past them.
            skip(value, path);
            what = describe(found);
        }
        return fault(path, QStringLiteral("type mismatch: expected %1 but found %2").arg(QLatin1StringView(expected), what));
    }

    // One QString per distinct short text of a document (types, time zones,
    // statuses, questions): thousands of bookings repeat a handful of them.
    QString shared(std::string_view text)
    {
        // The last hit is tried before the linear scan.
        if (m_lastShared < m_shared.size() && m_shared[m_lastShared].first == text)
            return m_shared[m_lastShared].second;
        for (size_t i = 0; i < m_shared.size(); ++i) {
            if (m_shared[i].first == text) {
                m_lastShared = i;
                return m_shared[i].second;
            }
        }
        QString value = QString::fromUtf8(text.data(), qsizetype(text.size()));
        // At most 64 texts of at most 64 bytes each are kept, bounding the scan; a longer or later
        // text is still returned, just not shared.
        if (m_shared.size() < 64 && text.size() <= 64) {
            m_lastShared = m_shared.size();
            m_shared.emplace_back(text, value);
        }
        return value;
    }

    // The same for meeting links: a host's standing room link repeats in
    // every booking, while per-meeting links are all different, so these go
    // through a hash and stop being kept at a cap.
    QString sharedLink(std::string_view text)
    {
        // Looked up by hash; up to 1024 distinct links are kept, after which each new link is
        // converted every time it appears.
        if (const auto found = m_links.find(text); found != m_links.end())
            return found->second;
        QString value = QString::fromUtf8(text.data(), qsizetype(text.size()));
        if (m_links.size() < 1024)
            m_links.emplace(text, value);
        return value;
    }

    od::parser m_parser;
    simdjson::padded_string m_copy;
    simdjson::padded_string_view m_input;
    QString m_fault;
    // Keys view the parser's string buffer.
    std::vector<std::pair<std::string_view, QString>> m_shared;
    size_t m_lastShared = 0;
    std::unordered_map<std::string_view, QString> m_links;
};

// Keys as each record's reader expects them, in the order the app writes them.

constexpr std::array<Key, 2> answerKeys{{{"a", u"a"}, {"q", u"q"}}};
constexpr std::array<Need, 2> answerNeeds{set, set};

bool readAnswer(Reader &r, od::value value, const Path &path, Answer &out)
{
    Members<2> m{answerKeys, answerNeeds};
    return r.object(value, path, m, [&](size_t i, od::value v, const Path &p) {
        // Index 0 is "a", read as its own text; index 1 is "q", whose text is shared.
        return i == 0 ? r.string(v, p, out.a) : r.string(v, p, out.q, Reader::Share::text);
    });
}

constexpr std::array<Key, 15> bookingKeys{{{"answers", u"answers"},
                                           {"created", u"created"},
                                           {"email", u"email"},
                                           {"end", u"end"},
                                           {"id", u"id"},
                                           {"inCalendar", u"inCalendar"},
                                           {"meet", u"meet"},
                                           {"name", u"name"},
                                           {"noShow", u"noShow"},
                                           {"notes", u"notes"},
                                           {"start", u"start"},
                                           {"status", u"status"},
                                           {"type", u"type"},
                                           {"tz", u"tz"},
                                           {"updated", u"updated"}}};
// Required and non-null: email, end, id, name, start, type and tz; status must be present but may
// be null; the rest may be missing or null.
constexpr std::array<Need, 15> bookingNeeds{optional, optional, set,     set,     set, optional, optional, set,
                                            optional, optional, set,     present, set, set,      optional};

bool readBooking(Reader &r, od::value value, const Path &path, Booking &out)
{
    Members<15> m{bookingKeys, bookingNeeds};
    // These four are gathered here and passed through Booking's setters once the object is read.
    std::optional<QString> notes;
    std::optional<QDateTime> created;
    std::optional<QDateTime> updated;
    std::optional<QList<Answer>> answers;
    const bool read = r.object(value, path, m, [&](size_t i, od::value v, const Path &p) {
        switch (i) {
        case 0:
            return r.list(v, p, answers,
                          [&](od::value e, const Path &ep, Answer &a) { return readAnswer(r, e, ep, a); });
        case 1:
            return r.date(v, p, created);
        case 2:
            return r.string(v, p, out.email);
        case 3:
            return r.date(v, p, out.end);
        case 4:
            return r.string(v, p, out.id);
        case 5:
            return r.boolean(v, p, out.inCalendar);
        case 6:
            return r.string(v, p, out.meet, Reader::Share::link);
        case 7:
            return r.string(v, p, out.name);
        case 8:
            return r.boolean(v, p, out.noShow);
        case 9:
            return r.string(v, p, notes);
        case 10:
            return r.date(v, p, out.start);
        case 11: {
            // The key must be there; its value is read tolerantly.
            std::optional<QString> raw;
            const Got got = r.tolerantString(v, p, raw);
            // A missing or non-string status, or one fromRawValue does not know, becomes unknown.
            out.status = raw ? BookingStatus::fromRawValue(*raw).value_or(BookingStatus::unknown)
                             : BookingStatus(BookingStatus::unknown);
            // A null status counts as read, so it also ends as unknown.
            return got == Got::null ? Got::ok : got;
        }
        case 12:
            return r.string(v, p, out.type, Reader::Share::text);
        case 13:
            return r.string(v, p, out.tz, Reader::Share::text);
        default:
            return r.date(v, p, updated);
        }
    });
    // The setters run whether or not the object read, so a failed booking still gets these four.
    out.setNotes(std::move(notes));
    out.setCreated(created);
    out.setUpdated(updated);
    out.setAnswers(std::move(answers));
    return read;
}

constexpr std::array<Key, 2> optionKeys{{{"start", u"start"}, {"votes", u"votes"}}};
constexpr std::array<Need, 2> optionNeeds{set, set};
constexpr std::array<Key, 6> pollKeys{{{"booked", u"booked"},
                                       {"id", u"id"},
                                       {"minutes", u"minutes"},
                                       {"options", u"options"},
                                       {"title", u"title"},
                                       {"voters", u"voters"}}};
// Every poll member, and both members of each option, must be present and non-null.
constexpr std::array<Need, 6> pollNeeds{set, set, set, set, set, set};

bool readStringElement(Reader &r, od::value value, const Path &path, QString &out)
{
    const Got got = r.string(value, path, out);
    // Inside a list a null element is a failure, worded as a type mismatch.
    if (got == Got::null)
        return r.fault(path, QStringLiteral("type mismatch: expected a string but found null"));
    return got == Got::ok;
}

bool readPoll(Reader &r, od::value value, const Path &path, Poll &out)
{
    Members<6> m{pollKeys, pollNeeds};
    return r.object(value, path, m, [&](size_t i, od::value v, const Path &p) {
        switch (i) {
        case 0:
            return r.boolean(v, p, out.booked);
        case 1:
            return r.string(v, p, out.id);
        case 2:
            return r.integer(v, p, out.minutes);
        case 3:
            return r.list(v, p, out.options, [&](od::value e, const Path &ep, Poll::Option &o) {
                Members<2> om{optionKeys, optionNeeds};
                return r.object(e, ep, om, [&](size_t j, od::value ov, const Path &op) {
                    // Index 0 is the option's start date, index 1 its vote count.
                    return j == 0 ? r.date(ov, op, o.start) : r.integer(ov, op, o.votes);
                });
            });
        case 4:
            return r.string(v, p, out.title);
        default:
            return r.list(v, p, out.voters,
                          [&](od::value e, const Path &ep, QString &s) { return readStringElement(r, e, ep, s); });
        }
    });
}

constexpr std::array<Key, 3> googleKeys{{{"connected", u"connected"}, {"email", u"email"}, {"lastError", u"lastError"}}};
// In the account's "google" record only connected is required; every link member is required.
constexpr std::array<Need, 3> googleNeeds{set, optional, optional};
constexpr std::array<Key, 3> linkKeys{{{"minutes", u"minutes"}, {"title", u"title"}, {"url", u"url"}}};
constexpr std::array<Need, 3> linkNeeds{set, set, set};
constexpr std::array<Key, 7> accountKeys{{{"base", u"base"},
                                          {"email", u"email"},
                                          {"google", u"google"},
                                          {"handle", u"handle"},
                                          {"id", u"id"},
                                          {"links", u"links"},
                                          {"name", u"name"}}};
// An account needs only email and id; every other member may be missing or null.
constexpr std::array<Need, 7> accountNeeds{optional, set, optional, optional, set, optional, optional};

bool readAccount(Reader &r, od::value value, const Path &path, Account &out)
{
    Members<7> m{accountKeys, accountNeeds};
    return r.object(value, path, m, [&](size_t i, od::value v, const Path &p) {
        switch (i) {
        case 0:
            return r.string(v, p, out.base);
        case 1:
            return r.string(v, p, out.email);
        case 2:
            return r.record(v, p, out.google, [&](od::value gv, const Path &gp, Account::Google &g) {
                Members<3> gm{googleKeys, googleNeeds};
                return r.object(gv, gp, gm, [&](size_t j, od::value x, const Path &xp) {
                    // Index 0 is connected, 1 email and 2 lastError.
                    return j == 0 ? r.boolean(x, xp, g.connected)
                                  : r.string(x, xp, j == 1 ? g.email : g.lastError);
                });
            });
        case 3:
            return r.string(v, p, out.handle);
        case 4:
            return r.integer(v, p, out.id);
        case 5:
            return r.list(v, p, out.links, [&](od::value e, const Path &ep, Account::Link &l) {
                Members<3> lm{linkKeys, linkNeeds};
                return r.object(e, ep, lm, [&](size_t j, od::value x, const Path &xp) {
                    // Index 0 is minutes, 1 title and 2 url.
                    return j == 0 ? r.integer(x, xp, l.minutes) : r.string(x, xp, j == 1 ? l.title : l.url);
                });
            });
        default:
            return r.string(v, p, out.name);
        }
    });
}

constexpr std::array<Key, 5> calendarKeys{
    {{"color", u"color"}, {"id", u"id"}, {"primary", u"primary"}, {"title", u"title"}, {"writable", u"writable"}}};
// id, primary and writable are required; color and title may be missing or null.
constexpr std::array<Need, 5> calendarNeeds{optional, set, set, optional, set};
constexpr std::array<Key, 6> statusKeys{{{"calendars", u"calendars"},
                                         {"connected", u"connected"},
                                         {"connectedAt", u"connectedAt"},
                                         {"email", u"email"},
                                         {"error", u"error"},
                                         {"lastError", u"lastError"}}};
// Only connected is required in the status itself.
constexpr std::array<Need, 6> statusNeeds{optional, set, optional, optional, optional, optional};

bool readGoogleStatus(Reader &r, od::value value, const Path &path, GoogleStatus &out)
{
    Members<6> m{statusKeys, statusNeeds};
    return r.object(value, path, m, [&](size_t i, od::value v, const Path &p) {
        switch (i) {
        case 0:
            return r.list(v, p, out.calendars, [&](od::value e, const Path &ep, CalendarItem &c) {
                Members<5> cm{calendarKeys, calendarNeeds};
                return r.object(e, ep, cm, [&](size_t j, od::value x, const Path &xp) {
                    switch (j) {
                    case 0:
                        return r.string(x, xp, c.color);
                    case 1:
                        return r.string(x, xp, c.id);
                    case 2:
                        return r.boolean(x, xp, c.primary);
                    case 3:
                        return r.string(x, xp, c.title);
                    default:
                        return r.boolean(x, xp, c.writable);
                    }
                });
            });
        case 1:
            return r.boolean(v, p, out.connected);
        case 2:
            return r.string(v, p, out.connectedAt);
        case 3:
            return r.string(v, p, out.email);
        case 4:
            return r.string(v, p, out.error);
        default:
            return r.string(v, p, out.lastError);
        }
    });
}

constexpr std::array<Key, 7> snapshotKeys{{{"account", u"account"},
                                           {"google", u"google"},
                                           {"history", u"history"},
                                           {"polls", u"polls"},
                                           {"savedAt", u"savedAt"},
                                           {"settings", u"settings"},
                                           {"upcoming", u"upcoming"}}};
// history, polls, savedAt and upcoming are required and non-null; account, google and settings may
// be missing or null.
constexpr std::array<Need, 7> snapshotNeeds{optional, optional, set, set, set, optional, set};

// With `history` set, the history is kept there as its text and not read.
bool readSnapshot(Reader &r, od::value value, const Path &path, Snapshot &out, QByteArray *history = nullptr)
{
    Members<7> m{snapshotKeys, snapshotNeeds};
    const auto booking = [&](od::value e, const Path &ep, Booking &b) { return readBooking(r, e, ep, b); };
    return r.object(value, path, m, [&](size_t i, od::value v, const Path &p) {
        switch (i) {
        case 0:
            return r.record(v, p, out.account,
                            [&](od::value x, const Path &xp, Account &a) { return readAccount(r, x, xp, a); });
        case 1:
            return r.record(v, p, out.google, [&](od::value x, const Path &xp, GoogleStatus &g) {
                return readGoogleStatus(r, x, xp, g);
            });
        case 2:
            // The deferred history is only checked to be an array here; its bookings are read
            // later by history().
            return history ? r.rawArray(v, p, *history) : r.list(v, p, out.history, booking);
        case 3:
            return r.list(v, p, out.polls, [&](od::value e, const Path &ep, Poll &poll) {
                return readPoll(r, e, ep, poll);
            });
        case 4:
            return r.date(v, p, out.savedAt);
        case 5:
            // settings is handed to HostSettings' own JSON reader through the tree.
            return r.viaTree(v, p, out.settings);
        default:
            return r.list(v, p, out.upcoming, booking);
        }
    });
}

// A whole document that is one record.
template <class T, class F> T readDocument(const QByteArray &bytes, F &&read)
{
    // Only Unreadable falls back; a DecodingError from the fast read propagates as it is.
    try {
        Reader r(bytes);
        T result;
        r.root([&](od::value value, const Path &path) { return read(r, value, path, result); });
        return result;
    } catch (const Unreadable &) {
        return JSON::decodeTree<T>(bytes);
    }
}

// {"<key>": [element, ...]} with any other members read and dropped.
template <class T, class F> QList<T> readListMember(const QByteArray &body, QStringView key, F &&read)
{
    const QByteArray utf8 = key.toUtf8();
    // The key table is built per call from `key`; utf8 backs the view and lives until the function
    // returns.
    const std::array<Key, 1> keys{{{std::string_view(utf8.constData(), size_t(utf8.size())), key}}};
    static constexpr std::array<Need, 1> needs{set};
    try {
        QList<T> list;
        Reader r(body);
        r.root([&](od::value value, const Path &path) {
            Members<1> m{keys, needs};
            return r.object(value, path, m, [&](size_t, od::value v, const Path &p) {
                return r.list(v, p, list, [&](od::value e, const Path &ep, T &out) { return read(r, e, ep, out); });
            });
        });
        return list;
    } catch (const Unreadable &) {
        // The tree fallback reads the same one member with requireObject and readList.
        QJsonObject storage;
        const Path top;
        return JSON::readList<T>(JSON::requireObject(JSON::parse(body), top, storage), key, top);
    }
}

} // namespace

namespace FastDecode {

Snapshot snapshot(const QByteArray &bytes)
{
    return readDocument<Snapshot>(
        bytes, [](Reader &r, od::value value, const Path &path, Snapshot &out) { return readSnapshot(r, value, path, out); });
}

SnapshotParts snapshotWithoutHistory(const QByteArray &bytes)
{
    SnapshotParts parts;
    try {
        Reader r(bytes);
        QByteArray history;
        r.root([&](od::value value, const Path &path) {
            return readSnapshot(r, value, path, parts.snapshot, &history);
        });
        parts.historyText = std::move(history);
    } catch (const Unreadable &) {
        parts.snapshot = JSON::decodeTree<Snapshot>(bytes);
        parts.historyText.clear();
    }
    return parts;
}

QList<Booking> history(const SnapshotParts &parts)
{
    // Empty historyText marks the tree-read case, whose history is already in the snapshot.
    if (parts.historyText.isEmpty())
        return parts.snapshot.history;
    // As the member it was, so a failure names the same place.
    const QByteArray member = QByteArrayLiteral("{\"history\":") + parts.historyText + '}';
    return readListMember<Booking>(member, u"history", readBooking);
}

Account account(const QByteArray &bytes)
{
    return readDocument<Account>(bytes, readAccount);
}

GoogleStatus googleStatus(const QByteArray &bytes)
{
    return readDocument<GoogleStatus>(bytes, readGoogleStatus);
}

QList<Booking> bookingList(const QByteArray &body, QStringView key)
{
    return readListMember<Booking>(body, key, readBooking);
}

QList<Poll> pollList(const QByteArray &body, QStringView key)
{
    return readListMember<Poll>(body, key, readPoll);
}

ServiceAnswers::Changes changes(const QByteArray &body)
{
    static constexpr std::array<Key, 2> keys{{{"changes", u"changes"}, {"serverTime", u"serverTime"}}};
    // The change list is required and non-null; serverTime may be missing or null.
    static constexpr std::array<Need, 2> needs{set, optional};
    ServiceAnswers::Changes result;
    try {
        Reader r(body);
        r.root([&](od::value value, const Path &path) {
            Members<2> m{keys, needs};
            return r.object(value, path, m, [&](size_t i, od::value v, const Path &p) {
                if (i == 0) {
                    return r.list(v, p, result.changes,
                                  [&](od::value e, const Path &ep, Booking &b) { return readBooking(r, e, ep, b); });
                }
                std::optional<QString> text;
                const Got got = r.string(v, p, text);
                // A serverTime ISO::parse cannot read becomes none without failing the answer.
                result.serverTime = text ? ISO::parse(*text) : std::nullopt;
                return got;
            });
        });
        return result;
    } catch (const Unreadable &) {
        QJsonObject storage;
        const Path top;
        // The fallback applies the same rules through the tree helpers.
        const QJsonObject &object = JSON::requireObject(JSON::parse(body), top, storage);
        result.changes = JSON::readList<Booking>(object, u"changes", top);
        const std::optional<QString> serverTime = JSON::readOptionalString(object, u"serverTime", top);
        result.serverTime = serverTime ? ISO::parse(*serverTime) : std::nullopt;
        return result;
    }
}

} // namespace FastDecode
