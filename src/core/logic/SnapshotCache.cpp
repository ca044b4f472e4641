/*
 * Maps one folder to its cache file and moves snapshots between that file and memory. Both loads
 * go through readWith, which first removes what an interrupted save left behind and returns none
 * when the file won't open or decoding throws. Both saves hand finished bytes to
 * PrivateFile::write. The second save splices raw history text into a freshly encoded object, so a
 * history that could not be decoded is written back unchanged.
 */
#include "core/logic/SnapshotCache.h"

#include "core/api/JSON.h"
#include "core/logic/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

SnapshotCache::SnapshotCache(QString folder) : m_folder(std::move(folder)) {}

QString SnapshotCache::filePath() const
{
    return QDir(m_folder).filePath(QString::fromLatin1(fileName));
}

namespace {

// The file's document read by `decode`; none when it is missing or unreadable.
template <class Decode>
auto readWith(const QString &path, Decode decode) -> std::optional<decltype(decode(QByteArray()))>
{
    PrivateFile::removeStale(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Any std::exception from decoding, such as a missing key, becomes none rather than escaping
    // to the caller.
    try {
        return decode(file.readAll());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<Snapshot> SnapshotCache::load() const
{
    return readWith(filePath(), [](const QByteArray &bytes) { return JSON::decode<Snapshot>(bytes); });
}

std::optional<FastDecode::SnapshotParts> SnapshotCache::loadWithoutHistory() const
{
    return readWith(filePath(), [](const QByteArray &bytes) { return FastDecode::snapshotWithoutHistory(bytes); });
}

bool SnapshotCache::save(const Snapshot &snapshot) const
{
    return PrivateFile::write(filePath(), JSON::encode(snapshot.toJson()), true);
}

bool SnapshotCache::save(const Snapshot &snapshot, const QByteArray &historyText) const
{
    // The members around the history encoded as always (keys sorted), the
    // history's own text set between them.
    QJsonObject before;
    QJsonObject after = snapshot.toJson();
    after.remove(u"history");
    // QJsonObject iterates its keys in sorted order, so this moves every key sorting before
    // "history" into `before` and stops at the first later one; only later keys stay in `after`.
    for (auto it = after.begin(); it != after.end() && it.key() < QLatin1String("history");) {
        before.insert(it.key(), it.value());
        it = after.erase(it);
    }
    QByteArray bytes = JSON::encode(before);
    // Drops the closing brace of `before` and later the opening brace of `rest`. Example with keys
    // account and types: {"account":…, then ,"history":[…], then ,"types":…}. An empty `before`
    // leaves just "{" with no comma, and an empty `after` leaves just "}".
    bytes.chop(1);
    if (!before.isEmpty())
        bytes += ',';
    bytes += QByteArrayLiteral("\"history\":") + historyText;
    const QByteArray rest = JSON::encode(after);
    if (!after.isEmpty())
        bytes += ',';
    bytes += rest.mid(1);
    return PrivateFile::write(filePath(), bytes, true);
}

void SnapshotCache::clear() const
{
    PrivateFile::remove(filePath());
}
