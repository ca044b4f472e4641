/*
 * Checks that PrivateFile::write makes owner-only folders and files, replaces a file whole or not
 * at all and leaves no temporary copy, once with and once without the flush to disk. It also
 * checks that loading or removing the snapshot cache and the change tracker deletes leftover
 * QSaveFile copies beside their file and nothing else.
 */
#include "core/logic/ChangeTracker.h"
#include "core/logic/PrivateFile.h"
#include "core/logic/SnapshotCache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Returns only the permission bits, or 0 when stat fails, so a missing path never matches 0600 or
// 0700.
unsigned mode(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

bool touch(const QString &path)
{
    QFile file(path);
    // Succeeds only if all 10 bytes were written.
    return file.open(QIODevice::WriteOnly) && file.write("guest data") == 10;
}

QStringList filesIn(const QString &folder)
{
    // Hidden and system files are listed too, so no leftover copy can escape the check; sorting by
    // name makes lists comparable.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestPrivateFile : public QObject {
    Q_OBJECT

    static void flushModes()
    {
        // Shared rows, so each write test runs with both flush modes.
        QTest::addColumn<PrivateFile::Flush>("flush");
        QTest::newRow("flushed to disk") << PrivateFile::Flush::toDisk;
        QTest::newRow("not flushed") << PrivateFile::Flush::none;
    }

private Q_SLOTS:
    void writeIsOwnerOnly_data() { flushModes(); }
    void writeIsOwnerOnly()
    {
        QFETCH(PrivateFile::Flush, flush);
        QTemporaryDir dir;
        const QString path = dir.filePath("Brindaro/data.json");
        QVERIFY(!PrivateFile::write(path, "{}", false, flush)); // folder missing, not made
        QVERIFY(!QFileInfo::exists(dir.filePath("Brindaro")));
        QVERIFY(PrivateFile::write(path, "{}", true, flush));
        QCOMPARE(mode(dir.filePath("Brindaro")), 0700u);
        QCOMPARE(mode(path), 0600u);
        // Rewriting an existing file keeps 0600 and replaces its contents; the listing afterwards
        // shows no copy left behind.
        QVERIFY(PrivateFile::write(path, "[1]", false, flush));
        QCOMPARE(mode(path), 0600u);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[1]"));
        QCOMPARE(filesIn(dir.filePath("Brindaro")), QStringList{"data.json"});
    }

    // A process killed between writing and renaming leaves QSaveFile's copy;
    // loading and removing our files clean it up, and only it.
    // A full disk (here: a file-size limit) must fail the write and keep the old file whole.
    void shortWriteFailsAndKeepsTheOldFile_data() { flushModes(); }
    void shortWriteFailsAndKeepsTheOldFile()
    {
        QFETCH(PrivateFile::Flush, flush);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cache-v2.json"));
        // The old file is written with the default flush, whatever the row.
        QVERIFY(PrivateFile::write(path, QByteArray("old contents"), true));

        // Only the soft limit is lowered, so it can be raised back to the saved value; SIGXFSZ is
        // ignored, so passing 8 bytes makes the write fail instead of ending the test process.
        rlimit saved {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 8;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = PrivateFile::write(path, QByteArray(4096, 'x'), true, flush);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        QVERIFY(!written);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old contents"));
        // No partial copy is left beside the file.
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("cache-v2.json")});
    }

    void staleTemporaryFilesRemoved_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("action");
        QTest::newRow("cache load") << "cache-v2.json" << "load";
        QTest::newRow("cache clear (sign-out)") << "cache-v2.json" << "remove";
        QTest::newRow("tracker load") << "changes-v2.json" << "load";
        QTest::newRow("tracker remove (sign-out)") << "changes-v2.json" << "remove";
    }

    void staleTemporaryFilesRemoved()
    {
        QFETCH(QString, file);
        QFETCH(QString, action);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        // Near misses that must survive: suffixes too short or too long, one without a dot, and
        // another file's copy; only the file name plus a dot and six characters, like the two
        // extra names, counts as a leftover.
        const QStringList bystanders{file + ".bak", file + ".abc", file + ".abcdefg", file + "Ab12Cd",
                                     "other.json.Ab12Cd"};
        for (const QString &name : bystanders + QStringList{file + ".Ab12Cd", file + ".000000"})
            QVERIFY(touch(dir.filePath(name)));
        // The file holds text that is not JSON, so the cache load fails and the tracker load gives
        // an empty ChangeTracker, yet the file itself must be kept.
        QVERIFY(touch(path));

        const bool isCache = file == u"cache-v2.json";
        if (action == u"load") {
            if (isCache)
                QVERIFY(!SnapshotCache(dir.path()).load());
            else
                QCOMPARE(ChangeTracker::load(path), ChangeTracker());
            QVERIFY(QFileInfo::exists(path));
        } else {
            if (isCache)
                SnapshotCache(dir.path()).clear();
            else
                ChangeTracker::remove(path);
            QVERIFY(!QFileInfo::exists(path));
        }
        QStringList expected = bystanders;
        if (action == u"load")
            expected.append(file);
        expected.sort();
        QCOMPARE(filesIn(dir.path()), expected);
    }
};

QTEST_GUILESS_MAIN(TestPrivateFile)
#include "tst_privatefile.moc"
