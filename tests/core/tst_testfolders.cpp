// Every test runs with folders of its own: an empty home, and a private
// runtime folder that the run removes. Without one, Qt makes a runtime folder
// in the temporary folder and leaves it there, or a test on a desktop uses
// the person's own.
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtTest>

#include <unistd.h>

class TestTestFolders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runtimeFolderIsTheTestsOwn()
    {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        QVERIFY2(!runtime.isEmpty(), "XDG_RUNTIME_DIR is not set");
        const QFileInfo info(runtime);
        QVERIFY(info.isDir());
        QCOMPARE(info.ownerId(), uint(::getuid()));
        QCOMPARE(info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Qt takes it as it is, without a fallback of its own.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), runtime);
        // Made for this test, as its home is.
        QCOMPARE(QDir(runtime).dirName(), QDir(qEnvironmentVariable("HOME")).dirName());
        QVERIFY(!runtime.startsWith(qEnvironmentVariable("HOME")));
    }
};

QTEST_GUILESS_MAIN(TestTestFolders)
#include "tst_testfolders.moc"
