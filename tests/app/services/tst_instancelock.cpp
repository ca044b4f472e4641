// The data folder's lock against other processes: this test program, started
// again with "--hold <folder>", is the other process.
#include "app/services/InstanceLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <cstdio>
#include <cstring>

namespace {

// Starts a process that takes the lock on `folder` and keeps it until it ends.
bool startHolder(QProcess &holder, const QString &folder)
{
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), folder});
    if (!holder.waitForStarted())
        return false;
    while (!holder.canReadLine()) {
        if (!holder.waitForReadyRead(10000))
            return false;
    }
    return holder.readLine().trimmed() == "held";
}

QFileDevice::Permissions others()
{
    return QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
           | QFileDevice::WriteOther | QFileDevice::ExeOther;
}

} // namespace

class TestInstanceLock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void liveHolderKeepsOthersOutUntilItIsGone()
    {
        QTemporaryDir dir;
        QProcess holder;
        QVERIFY(startHolder(holder, dir.path()));

        InstanceLock second(dir.path());
        QCOMPARE(second.tryLock(), InstanceLock::Outcome::heldByAnother);
        // A holder that hangs keeps it too.
        ::kill(pid_t(holder.processId()), SIGSTOP);
        QCOMPARE(second.tryLock(), InstanceLock::Outcome::heldByAnother);
        ::kill(pid_t(holder.processId()), SIGCONT);

        // Killed, it leaves its lock file behind; the next start takes it over.
        holder.kill();
        QVERIFY(holder.waitForFinished());
        QVERIFY(QFile::exists(dir.filePath(InstanceLock::fileName)));
        QCOMPARE(second.tryLock(), InstanceLock::Outcome::held);
        QCOMPARE(QFileInfo(dir.filePath(InstanceLock::fileName)).permissions() & others(), QFileDevice::Permissions());

        QProcess third;
        QVERIFY(!startHolder(third, dir.path()));
        QTRY_COMPARE(third.state(), QProcess::NotRunning);
        QCOMPARE(third.exitCode(), 2);
    }

    void firstStartMakesAPrivateFolder()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("share/Brindaro"));
        InstanceLock lock(folder);
        QCOMPARE(lock.tryLock(), InstanceLock::Outcome::held);
        QCOMPARE(QFileInfo(folder).permissions() & others(), QFileDevice::Permissions());
        const QFileInfo file(QDir(folder).filePath(InstanceLock::fileName));
        QVERIFY(file.exists());
        QCOMPARE(file.permissions() & others(), QFileDevice::Permissions());
    }

    void folderThatCannotBeMadeIsNoHolder()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        InstanceLock lock(blocker.fileName() + QStringLiteral("/Brindaro"));
        QCOMPARE(lock.tryLock(), InstanceLock::Outcome::unavailable);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--hold") == 0) {
        InstanceLock lock(QString::fromLocal8Bit(argv[2]));
        if (lock.tryLock() != InstanceLock::Outcome::held)
            return 2;
        std::puts("held");
        std::fflush(stdout);
        return app.exec();
    }
    // The usual mask, under which a file made without care is readable by all.
    ::umask(022);
    TestInstanceLock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_instancelock.moc"
