#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <exception>
#include <optional>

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
// where and why ("upcoming[3].email: key is missing").
class DecodingError : public std::exception {
public:
    DecodingError(const Path &path, const QString &reason);
    QString description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

// Parses bytes into a JSON value; a syntax error throws DecodingError.
QJsonValue parse(const QByteArray &bytes);

// Compact JSON with the keys of every object sorted.
QByteArray encode(const QJsonValue &value);
QByteArray encode(const QJsonObject &object);

// Decodes a whole document as T (T::fromJson); any failure is a DecodingError.
template <class T> T decode(const QByteArray &bytes)
{
    const QJsonValue root = parse(bytes);
    return T::fromJson(root, Path{});
}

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
std::optional<bool> readOptionalBool(const QJsonObject &object, QStringView key, const Path &path);
std::optional<QDateTime> readOptionalDate(const QJsonObject &object, QStringView key, const Path &path);

// Date value of a document: the whole-second UTC form with "Z".
QJsonValue writeDate(const QDateTime &date);

} // namespace JSON

// ISO 8601 internet date-times.
namespace ISO {
// Accepts fractional seconds or none, and "Z" or a +hh:mm / -hh:mm offset.
std::optional<QDateTime> parse(QStringView text);
// UTC with three fraction digits and "Z" (yyyy-MM-ddTHH:mm:ss.SSSZ).
QString string(const QDateTime &date);
// UTC with whole seconds and "Z"; the form the encoder writes.
QString wholeSeconds(const QDateTime &date);
// 0001-01-01T00:00:00Z: marks data that never came from the service.
QDateTime distantPast();
} // namespace ISO
