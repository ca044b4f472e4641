/*
 * Implements the tree-based JSON helpers: parsing bytes into a QJsonValue, compact encoding, and
 * typed readers that check each value and throw DecodingError naming its Path. Strict readers fail
 * on missing, null or mistyped values, optional readers treat missing or null as none, and
 * try-readers return none without throwing. The object readers use findKey and QJsonValueConstRef
 * helpers to avoid building a QJsonValue per field, while the as-functions work on values already
 * taken out.
 */
#include "core/api/JSON.h"

#include "core/api/ISODate.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QVarLengthArray>

namespace {

// Names a found value for type-mismatch messages; whole numbers print without a fraction, others
// with 17 significant digits.
QString describe(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a bool");
    case QJsonValue::Double: {
        const qint64 whole = value.toInteger(0);
        // Same two-default test as tryInteger: 3.0 gives 'the number 3', 0 gives (0, 0) and 'the
        // number 0', while 2.5 gives (0, 1) and is printed as 2.5.
        if (whole != 0 || value.toInteger(1) == 0)
            return QStringLiteral("the number %1").arg(whole);
        return QStringLiteral("the number %1").arg(value.toDouble(), 0, 'g', 17);
    }
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    // Undefined, a value that is absent, reads as 'nothing'.
    return QStringLiteral("nothing");
}

} // namespace

namespace JSON {

QString Path::toString() const
{
    // Collects the chain from this leaf up to the root, then emits it root first; sixteen levels
    // stay on the stack.
    QVarLengthArray<const Path *, 16> chain;
    for (const Path *p = this; p; p = p->parent)
        chain.append(p);
    QString text;
    for (qsizetype i = chain.size() - 1; i >= 0; --i) {
        const Path *p = chain[i];
        // Indexes append '[i]' with no dot and keys get a dot unless first, so root, child
        // 'upcoming', at(3), child 'start' gives 'upcoming[3].start'; the root itself has neither
        // and adds nothing.
        if (p->index >= 0) {
            text += u'[' + QString::number(p->index) + u']';
        } else if (!p->key.isEmpty()) {
            if (!text.isEmpty())
                text += u'.';
            text += p->key;
        }
    }
    return text.isEmpty() ? QStringLiteral("(root)") : text;
}

// m_utf8 is initialised from m_description, which relies on m_description being declared first;
// what() returns that stored buffer, so its pointer lives as long as the error.
DecodingError::DecodingError(const Path &path, const QString &reason)
    : m_description(path.toString() + QStringLiteral(": ") + reason), m_utf8(m_description.toUtf8())
{
}

DecodingError::DecodingError(const QString &description) : m_description(description), m_utf8(description.toUtf8())
{
}

void fail(const Path &path, const QString &reason)
{
    throw DecodingError(path, reason);
}

void typeMismatch(const Path &path, const char *expected, const QJsonValue &found)
{
    // Gives text such as 'upcoming[3].start: type mismatch: expected a string but found the number
    // 5'.
    fail(path, QStringLiteral("type mismatch: expected %1 but found %2").arg(QLatin1StringView(expected), describe(found)));
}

QJsonValue parse(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Syntax errors report Qt's message and byte offset at the root path.
    if (error.error != QJsonParseError::NoError)
        fail(Path{}, QStringLiteral("invalid JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset));
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    // A document that parses but is neither object nor array is refused here.
    fail(Path{}, QStringLiteral("invalid JSON: no object or array"));
}

QByteArray encode(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray encode(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A lone scalar: write it inside an array and take the brackets off.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For 5 the array is '[5]' and mid leaves '5'; a string keeps its quotes.
    return wrapped.mid(1, wrapped.size() - 2);
}

QJsonObject asObject(const QJsonValue &value, const Path &path)
{
    // The type is checked before converting, so a wrong type never turns silently into an empty
    // default.
    if (!value.isObject())
        typeMismatch(path, "an object", value);
    return value.toObject();
}

QJsonArray asArray(const QJsonValue &value, const Path &path)
{
    if (!value.isArray())
        typeMismatch(path, "an array", value);
    return value.toArray();
}

QString asString(const QJsonValue &value, const Path &path)
{
    if (!value.isString())
        typeMismatch(path, "a string", value);
    return value.toString();
}

qint64 asInteger(const QJsonValue &value, const Path &path)
{
    // Delegates the 64-bit and fraction test to tryInteger, so both agree on what counts as an
    // integer.
    if (const auto integer = tryInteger(value))
        return *integer;
    typeMismatch(path, "a 64-bit integer", value);
}

bool asBool(const QJsonValue &value, const Path &path)
{
    if (!value.isBool())
        typeMismatch(path, "a bool", value);
    return value.toBool();
}

QDateTime asDate(const QJsonValue &value, const Path &path)
{
    if (!value.isString())
        typeMismatch(path, "a date string", value);
    // Unreadable text fails with the text appended, for example 'start: Bad date
    // 2024-13-01T00:00:00Z'.
    const QString text = value.toString();
    if (auto date = ISO::parse(text))
        return *std::move(date);
    fail(path, QStringLiteral("Bad date ") + text);
}

QStringList asStringList(const QJsonValue &value, const Path &path)
{
    const QJsonArray array = asArray(value, path);
    QStringList list;
    list.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i)
        list.append(asString(array.at(i), path.at(i)));
    return list;
}

QJsonValue require(const QJsonObject &object, QStringView key, const Path &path)
{
    QJsonValue value = object.value(key);
    // Missing and null give different reasons, both reported at the key's path.
    if (value.isUndefined())
        fail(path.child(key), QStringLiteral("key not found"));
    if (value.isNull())
        fail(path.child(key), QStringLiteral("value is null"));
    return value;
}

const QJsonObject &requireObject(const QJsonValue &value, const Path &path, QJsonObject &storage)
{
    // The object is copied into the caller's storage and a reference to it returned, so the result
    // lives as long as storage.
    storage = asObject(value, path);
    return storage;
}

// Keys are looked up through constFind and read through QJsonValueConstRef:
// no QJsonValue is built per field, which is most of the cost of a snapshot.
namespace {

// Parsed keys are stored as Latin-1 when they are ASCII, and Qt compares
// Latin-1 with Latin-1 about twice as fast as with UTF-16.
QJsonObject::const_iterator findKey(const QJsonObject &object, QStringView key)
{
    char buffer[32];
    // Keys over 32 units or with any non-ASCII unit fall back to the UTF-16 lookup; both find the
    // same member.
    if (key.size() > qsizetype(sizeof buffer))
        return object.constFind(key);
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        if (c >= 0x80)
            return object.constFind(key);
        buffer[i] = char(c);
    }
    return object.constFind(QLatin1StringView(buffer, key.size()));
}

std::optional<QJsonValueConstRef> present(const QJsonObject &object, QStringView key)
{
    const auto it = findKey(object, key);
    if (it == object.constEnd())
        return std::nullopt;
    const QJsonValueConstRef value = *it;
    // Null counts as absent, matching the optional readers of the tree.
    if (value.isNull())
        return std::nullopt;
    return value;
}

QJsonValueConstRef required(const QJsonObject &object, QStringView key, const Path &path)
{
    // Same checks as require, but without building a QJsonValue for the found member.
    const auto it = findKey(object, key);
    if (it == object.constEnd())
        fail(path.child(key), QStringLiteral("key not found"));
    const QJsonValueConstRef value = *it;
    if (value.isNull())
        fail(path.child(key), QStringLiteral("value is null"));
    return value;
}

QString stringOf(QJsonValueConstRef value, const Path &path)
{
    // A QJsonValue is built only for the error message.
    if (!value.isString())
        typeMismatch(path, "a string", QJsonValue(value));
    return value.toString();
}

qint64 integerOf(QJsonValueConstRef value, const Path &path)
{
    if (value.isDouble()) {
        const qint64 integer = value.toInteger(0);
        // Same two-default test as tryInteger: 1.5 or a number beyond 64 bits gives 0 and 1 and
        // fails.
        if (integer != 0 || value.toInteger(1) == 0)
            return integer;
    }
    typeMismatch(path, "a 64-bit integer", QJsonValue(value));
}

bool boolOf(QJsonValueConstRef value, const Path &path)
{
    if (!value.isBool())
        typeMismatch(path, "a bool", QJsonValue(value));
    return value.toBool();
}

QDateTime dateOf(QJsonValueConstRef value, const Path &path)
{
    if (!value.isString())
        typeMismatch(path, "a date string", QJsonValue(value));
    const QString text = value.toString();
    if (auto date = ISO::parse(text))
        return *std::move(date);
    fail(path, QStringLiteral("Bad date ") + text);
}

} // namespace

QString readString(const QJsonObject &object, QStringView key, const Path &path)
{
    // The child path is built here so a mistyped value is reported under its key.
    return stringOf(required(object, key, path), path.child(key));
}

qint64 readInteger(const QJsonObject &object, QStringView key, const Path &path)
{
    return integerOf(required(object, key, path), path.child(key));
}

bool readBool(const QJsonObject &object, QStringView key, const Path &path)
{
    return boolOf(required(object, key, path), path.child(key));
}

QDateTime readDate(const QJsonObject &object, QStringView key, const Path &path)
{
    return dateOf(required(object, key, path), path.child(key));
}

QJsonArray readArray(const QJsonObject &object, QStringView key, const Path &path)
{
    // Arrays go through require and asArray, which copy out a QJsonValue, unlike the scalar
    // readers.
    return asArray(require(object, key, path), path.child(key));
}

QStringList readStringList(const QJsonObject &object, QStringView key, const Path &path)
{
    return asStringList(require(object, key, path), path.child(key));
}

std::optional<QString> readOptionalString(const QJsonObject &object, QStringView key, const Path &path)
{
    if (const auto value = present(object, key))
        return stringOf(*value, path.child(key));
    return std::nullopt;
}

std::optional<qint64> readOptionalInteger(const QJsonObject &object, QStringView key, const Path &path)
{
    if (const auto value = present(object, key))
        return integerOf(*value, path.child(key));
    return std::nullopt;
}

std::optional<bool> readOptionalBool(const QJsonObject &object, QStringView key, const Path &path)
{
    if (const auto value = present(object, key))
        return boolOf(*value, path.child(key));
    return std::nullopt;
}

std::optional<QDateTime> readOptionalDate(const QJsonObject &object, QStringView key, const Path &path)
{
    if (const auto value = present(object, key))
        return dateOf(*value, path.child(key));
    return std::nullopt;
}

std::optional<QStringList> readOptionalStringList(const QJsonObject &object, QStringView key, const Path &path)
{
    // Uses value() rather than present; missing and null still give none.
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return asStringList(value, path.child(key));
}

std::optional<QString> tryString(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> tryInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger gives its default for a fraction or anything beyond 64 bits;
    // asking with two defaults tells a real 0 from a refusal.
    const qint64 integer = value.toInteger(0);
    // A true 0 gives 0 for both defaults and is accepted; 0.5 gives 0 then 1 and is refused.
    if (integer == 0 && value.toInteger(1) != 0)
        return std::nullopt;
    return integer;
}

std::optional<bool> tryBool(const QJsonValue &value)
{
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<QStringList> tryStringList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QStringList list;
    list.reserve(array.size());
    for (const auto &element : array) {
        // One non-string element gives none for the whole list, not a shorter list.
        if (!element.isString())
            return std::nullopt;
        list.append(element.toString());
    }
    return list;
}

QJsonValue writeDate(const QDateTime &date)
{
    // wholeSeconds drops the milliseconds: 10:00:00.999Z is written as 10:00:00Z.
    return ISO::wholeSeconds(date);
}

} // namespace JSON
