/*
 * Exercises SnapshotCache, which stores one Snapshot as JSON in cache-v2.json inside a given
 * folder and reads it back. Each test works in its own temporary directory. The cases check that
 * unreadable content loads as nothing, and that saving creates owner-only permissions and drops
 * fractions of seconds. They also check that settings and history passed as raw text go back
 * untouched, and that failed saves keep old content and leave no stray files.
 */
#include "core/api/ISODate.h"
#include "core/logic/SnapshotCache.h"
#include "support/NoNewFiles.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// JSON written with single quotes, to keep the documents readable.
QByteArray j(const char *text)
{
    // Every single quote becomes a double quote, so documents written with it cannot contain a
    // literal apostrophe.
    return QByteArray(text).replace('\'', '"');
}

// Returns just the permission bits, or 0 when stat fails.
unsigned mode(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

// True only if the whole buffer was written.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString &folder)
{
    // Hidden and system entries are listed too, so a leftover dot-prefixed temporary file would
    // show up.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// A complete snapshot. connectedAt is not a date, yet the document still decodes.
const char *fullDocument =
    "{'account':{'id':7,'email':'host@example.com','handle':'host'},"
    "'settings':{'owner':'Host','handle':'host','timezone':'Europe/Berlin'},"
    "'google':{'connected':true,'connectedAt':'yesterday-ish'},"
    "'upcoming':[{'id':'b1','type':'intro','start':'2025-03-04T09:00:00Z','end':'2025-03-04T09:30:00Z',"
    "'name':'Ada','email':'ada@example.com','tz':'UTC','status':'confirmed'}],"
    "'history':[],'polls':[],'savedAt':'2025-03-04T08:00:00Z'}";

} // namespace

class TestSnapshotCache : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadWithoutFile()
    {
        QTemporaryDir dir;
        QCOMPARE(SnapshotCache(dir.path()).load().has_value(), false);
        // The file name inside the folder is fixed.
        QCOMPARE(SnapshotCache(dir.path()).filePath(), dir.filePath("cache-v2.json"));
    }

    void unreadableContent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("cache");
        // The first 120 bytes, cut off in the middle of the document.
        QTest::newRow("truncated") << j(fullDocument).left(120);
        QTest::newRow("array") << QByteArray("[]");
        // savedAt is required even when the lists are present.
        QTest::newRow("no savedAt") << j("{'upcoming':[],'history':[],'polls':[]}");
        QTest::newRow("savedAt not a date") << j("{'upcoming':[],'history':[],'polls':[],'savedAt':'soon'}");
        // Each of these lists must be a JSON array.
        QTest::newRow("polls wrong type") << j("{'upcoming':[],'history':[],'polls':{},'savedAt':'2025-03-04T08:00:00Z'}");
        QTest::newRow("settings as array")
            << j("{'settings':[],'upcoming':[],'history':[],'polls':[],'savedAt':'2025-03-04T08:00:00Z'}");
        // 100000 nested arrays and 16 MiB of open braces. Both must simply fail to load.
        QTest::newRow("deep nesting") << QByteArray(100000, '[') + QByteArray(100000, ']');
        QTest::newRow("huge garbage") << QByteArray(16 * 1024 * 1024, '{');
        QTest::newRow("nul bytes") << QByteArray("\0\0{}\0", 5);
    }

    void unreadableContent()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(write(dir.filePath("cache-v2.json"), bytes));
        QCOMPARE(SnapshotCache(dir.path()).load().has_value(), false);
    }

    void saveCreatesPrivateFolderAndFile()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("data/Brindaro");
        const SnapshotCache cache(folder);
        QVERIFY(cache.save(Snapshot()));
        // The missing "data" parent is created along the way. The folder gets 0700 and the file
        // 0600.
        QCOMPARE(mode(folder), 0700u);
        QCOMPARE(mode(cache.filePath()), 0600u);
        // Nothing but the cache file remains, so no temporary file is left behind.
        QCOMPARE(filesIn(folder), QStringList{"cache-v2.json"});

        QFile file(cache.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Output is compact with members in alphabetical order. Empty optional members are left
        // out, and a default savedAt is written as year 1.
        QCOMPARE(file.readAll(), j("{'history':[],'polls':[],'savedAt':'0001-01-01T00:00:00Z','upcoming':[]}"));

        const std::optional<Snapshot> loaded = cache.load();
        QVERIFY(loaded);
        QCOMPARE(loaded->savedAt, ISO::distantPast());
        QVERIFY(!loaded->account && !loaded->settings && !loaded->google);
    }

    void roundTripKeepsWholeSeconds()
    {
        QTemporaryDir dir;
        const SnapshotCache cache(dir.path());
        Snapshot snapshot = JSON::decode<Snapshot>(j(fullDocument));
        snapshot.history = snapshot.upcoming;
        // A quarter second is added to one history start to see what the file keeps.
        snapshot.history[0].start = snapshot.history[0].start.addMSecs(250);
        QVERIFY(cache.save(snapshot));

        const std::optional<Snapshot> loaded = cache.load();
        QVERIFY(loaded);
        QCOMPARE(loaded->account, snapshot.account);
        QCOMPARE(loaded->settings, snapshot.settings);
        QCOMPARE(loaded->google, snapshot.google);
        QCOMPARE(loaded->upcoming, snapshot.upcoming);
        QCOMPARE(loaded->savedAt, snapshot.savedAt);
        QVERIFY(loaded->history[0] != snapshot.history[0]);
        // The fraction is dropped on save, so the loaded start is 250 ms earlier.
        QCOMPARE(loaded->history[0].start, snapshot.history[0].start.addMSecs(-250));
    }

    void readsMillisecondsAndOffsets()
    {
        QTemporaryDir dir;
        QVERIFY(write(dir.filePath("cache-v2.json"),
                      j("{'upcoming':[],'history':[],'polls':[],'savedAt':'2025-03-04T10:00:00.123+02:00','extra':1}")));
        const std::optional<Snapshot> loaded = SnapshotCache(dir.path()).load();
        QVERIFY(loaded);
        QCOMPARE(loaded->savedAt, QDateTime(QDate(2025, 3, 4), QTime(8, 0, 0, 123), Qt::UTC));
    }

    // The settings come back as the document the service sent, not as what
    // this app could read of it.
    void keepsTheSettingsDocument()
    {
        QTemporaryDir dir;
        // A slug-less event type, an unknown member and a string where minutes are expected test
        // that the document survives unchanged.
        const QJsonObject sent = QJsonDocument::fromJson(
            j("{'eventTypes':[{'title':'no slug'},{'id':'A','slug':'a','location':'zoom'}],'later':[1],'minNoticeMinutes':'soon'}")).object();
        Snapshot snapshot;
        snapshot.settings = HostSettings::fromJson(sent);
        const SnapshotCache cache(dir.path());
        QVERIFY(cache.save(snapshot));
        const std::optional<Snapshot> loaded = cache.load();
        QVERIFY(loaded && loaded->settings);
        QCOMPARE(loaded->settings->toJson(), sent);
        QCOMPARE(*loaded->settings, *snapshot.settings);
    }

    // A history carried as text is written exactly where and as the snapshot's
    // own would be, with or without members sorted before it.
    void carriedHistoryTextTakesTheHistorysPlace_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("every member") << j(fullDocument);
        QTest::newRow("only the required ones") << j("{'upcoming':[],'history':[],'polls':[],'savedAt':'2025-03-04T08:00:00Z'}");
    }
    void carriedHistoryTextTakesTheHistorysPlace()
    {
        QFETCH(QByteArray, document);
        QTemporaryDir dir;
        const SnapshotCache cache(dir.path());
        Snapshot snapshot = JSON::decode<Snapshot>(document);
        const QList<Booking> past = JSON::decode<Snapshot>(j(fullDocument)).upcoming;

        Snapshot whole = snapshot;
        whole.history = past;
        QVERIFY(cache.save(whole));
        const QByteArray expected = readAll(cache.filePath());
        // Passing the history as encoded text must give the same bytes as a snapshot holding those
        // bookings.
        QVERIFY(cache.save(snapshot, JSON::encode(QJsonValue(JSON::writeList(past)))));
        QCOMPARE(readAll(cache.filePath()), expected);

        // One it could not read goes back byte for byte.
        const QByteArray unreadable = j("[{'id':'h1','start':'garbage'},{'id':'h2'}]");
        QVERIFY(cache.save(snapshot, unreadable));
        const QByteArray written = readAll(cache.filePath());
        // The raw text sits in the history's slot with a member after it, so it is written
        // verbatim.
        QVERIFY2(written.contains("\"history\":" + unreadable + ","), written.constData());
        // Apart from history, every member must equal the snapshot's own JSON.
        QJsonObject rest = QJsonDocument::fromJson(written).object();
        rest.remove(u"history");
        QJsonObject own = snapshot.toJson();
        own.remove(u"history");
        QCOMPARE(rest, own);
    }

    void clear()
    {
        QTemporaryDir dir;
        const SnapshotCache cache(dir.filePath("Brindaro"));
        cache.clear(); // no file, no folder: nothing happens
        QVERIFY(cache.save(Snapshot()));
        // Removes the file that the save just wrote.
        cache.clear();
        QVERIFY(!QFileInfo::exists(cache.filePath()));
        QVERIFY(!cache.load());
        cache.clear();
    }

    void folderCannotBeCreated()
    {
        QTemporaryDir dir;
        // A regular file takes the folder's path, so the folder cannot be made.
        QVERIFY(write(dir.filePath("Brindaro"), "not a folder"));
        const SnapshotCache cache(dir.filePath("Brindaro"));
        QVERIFY(!cache.save(Snapshot()));
        QVERIFY(QFileInfo(dir.filePath("Brindaro")).isFile());
        // The save fails without touching that file or adding any other.
        QCOMPARE(filesIn(dir.path()), QStringList{"Brindaro"});
    }

    void failedReplaceLeavesNoPartialFile()
    {
        QTemporaryDir dir;
        // A directory takes the cache file's name, so the final replace cannot succeed.
        QVERIFY(QDir(dir.path()).mkdir("cache-v2.json"));
        QVERIFY(!SnapshotCache(dir.path()).save(Snapshot()));
        QVERIFY(QFileInfo(dir.filePath("cache-v2.json")).isDir());
        // Only files are listed, so the empty list means no temporary file was left behind.
        QCOMPARE(filesIn(dir.path()), QStringList());
    }

    void failedWriteKeepsOldFile()
    {
        QTemporaryDir dir;
        const SnapshotCache cache(dir.path());
        Snapshot first;
        first.savedAt = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
        QVERIFY(cache.save(first));

        Snapshot second = first;
        second.savedAt = first.savedAt.addDays(1);
        bool saved = true;
        {
            // The save below runs while limit exists, and the block ends its lifetime before the
            // checks.
            const NoNewFiles limit;
            QVERIFY(limit.active());
            saved = cache.save(second);
        }
        QVERIFY(!saved);
        // The earlier content still loads with the first savedAt.
        QCOMPARE(cache.load()->savedAt, first.savedAt);
        QCOMPARE(filesIn(dir.path()), QStringList{"cache-v2.json"});
    }
};

QTEST_GUILESS_MAIN(TestSnapshotCache)
#include "tst_snapshotcache.moc"
