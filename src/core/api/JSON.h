#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <concepts>
#include <exception>
#include <optional>
#include <string_view>

// The shared coders of every service document and of the cache file.
namespace JSON {

// Where in a document a value sits; built on the stack while decoding and
// only turned into text when something fails.
struct Path {
    const Path *parent = nullptr;
    QStringView key;
    qsizetype index = -1;

    Path child(QStringView k) const { return Path{this, k, -1}; }
    Path at(qsizetype i) const { return Path{this, {}, i}; }
    QString toString() const; // e.g. "upcoming[3].start", "(root)" for the top
};

// A document that does not have the expected shape. The description says
// where and why ("upcoming[3].email: key not found").
class DecodingError : public std::exception {
public:
    DecodingError(const Path &path, const QString &reason);
    // A failure whose "path: reason" text was already put together.
    explicit DecodingError(const QString &description);
    QString description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

// Failure helpers; each throws DecodingError.
[[noreturn]] void fail(const Path &path, const QString &reason);
[[noreturn]] void typeMismatch(const Path &path, const char *expected, const QJsonValue &found);

// Parses bytes into a JSON value; a syntax error throws DecodingError.
QJsonValue parse(const QByteArray &bytes);

// Compact JSON with the keys of every object sorted.
QByteArray encode(const QJsonValue &value);
QByteArray encode(const QJsonObject &object);

// Decodes a whole document as T through a QJsonValue tree (T::fromJson); any
// failure is a DecodingError. The reference every faster reader is held to.
template <class T> T decodeTree(const QByteArray &bytes)
{
    const QJsonValue root = parse(bytes);
    return T::fromJson(root, Path{});
}

// Decodes a whole document as T: straight from the bytes when T has its own
// reader (T::decode), else through the tree. Any failure is a DecodingError.
template <class T> T decode(const QByteArray &bytes)
{
    if constexpr (requires {
                      { T::decode(bytes) } -> std::same_as<T>;
                  })
        return T::decode(bytes);
    else
        return decodeTree<T>(bytes);
}

// Conversions of one value at `path`; the wrong type throws DecodingError.
QJsonObject asObject(const QJsonValue &value, const Path &path);
QJsonArray asArray(const QJsonValue &value, const Path &path);
QString asString(const QJsonValue &value, const Path &path);
// Exact: only a whole number that fits in 64 bits (never a text or a bool).
qint64 asInteger(const QJsonValue &value, const Path &path);
bool asBool(const QJsonValue &value, const Path &path);
// An ISO 8601 text; an unreadable one fails with "Bad date " and the text.
QDateTime asDate(const QJsonValue &value, const Path &path);
QStringList asStringList(const QJsonValue &value, const Path &path);

// The value of a required key: missing or null throws DecodingError.
QJsonValue require(const QJsonObject &object, QStringView key, const Path &path);

// Strict readers: a missing key, null or wrong type throws DecodingError.
const QJsonObject &requireObject(const QJsonValue &value, const Path &path, QJsonObject &storage);
QString readString(const QJsonObject &object, QStringView key, const Path &path);
qint64 readInteger(const QJsonObject &object, QStringView key, const Path &path);
bool readBool(const QJsonObject &object, QStringView key, const Path &path);
QDateTime readDate(const QJsonObject &object, QStringView key, const Path &path);
QJsonArray readArray(const QJsonObject &object, QStringView key, const Path &path);
QStringList readStringList(const QJsonObject &object, QStringView key, const Path &path);

// Optional readers: missing or null gives none; a present value of the wrong type throws.
std::optional<QString> readOptionalString(const QJsonObject &object, QStringView key, const Path &path);
std::optional<qint64> readOptionalInteger(const QJsonObject &object, QStringView key, const Path &path);
std::optional<bool> readOptionalBool(const QJsonObject &object, QStringView key, const Path &path);
std::optional<QDateTime> readOptionalDate(const QJsonObject &object, QStringView key, const Path &path);
std::optional<QStringList> readOptionalStringList(const QJsonObject &object, QStringView key, const Path &path);

// Lists and nested records (T::fromJson); one failing element fails the list.
template <class T> QList<T> asList(const QJsonValue &value, const Path &path)
{
    const QJsonArray array = asArray(value, path);
    QList<T> list;
    list.reserve(array.size());
    qsizetype i = 0;
    for (const auto &element : array) {
        list.append(T::fromJson(QJsonValue(element), path.at(i)));
        ++i;
    }
    return list;
}

template <class T> T readRecord(const QJsonObject &object, QStringView key, const Path &path)
{
    return T::fromJson(require(object, key, path), path.child(key));
}

template <class T> std::optional<T> readOptionalRecord(const QJsonObject &object, QStringView key, const Path &path)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return T::fromJson(value, path.child(key));
}

template <class T> QList<T> readList(const QJsonObject &object, QStringView key, const Path &path)
{
    return asList<T>(require(object, key, path), path.child(key));
}

template <class T>
std::optional<QList<T>> readOptionalList(const QJsonObject &object, QStringView key, const Path &path)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return asList<T>(value, path.child(key));
}

// Tolerant readers: anything unreadable gives none, nothing throws.
std::optional<QString> tryString(const QJsonValue &value);
std::optional<qint64> tryInteger(const QJsonValue &value);
std::optional<bool> tryBool(const QJsonValue &value);
std::optional<QStringList> tryStringList(const QJsonValue &value);

// Date value of a document: the whole-second UTC form with "Z".
QJsonValue writeDate(const QDateTime &date);

template <class T> QJsonArray writeList(const QList<T> &list)
{
    QJsonArray array;
    for (const T &element : list)
        array.append(element.toJson());
    return array;
}

inline QJsonArray writeStringList(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

} // namespace JSON
