#include "app/services/LoginItem.h"

#include <QtTest>

class TestLoginItem : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString autostartDir() const { return m_dir.path() + QStringLiteral("/config/autostart"); }
    static void writeFile(const QString &path, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toUtf8());
    }

    void pathFollowsXdgConfigHome()
    {
        QCOMPARE(LoginItem::filePath(), autostartDir() + QStringLiteral("/brindaro.desktop"));
        QVERIFY(!LoginItem::needsApproval());
    }

    void enableWritesEntryAndDisableRemovesIt()
    {
        QVERIFY(!LoginItem::isEnabled());
        LoginItem::set(true);
        QVERIFY(LoginItem::isEnabled());
        QFile f(LoginItem::filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY(text.contains("\nType=Application\n"));
        QVERIFY(text.contains("\nExec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\"\n"));
        f.close();

        LoginItem::set(true); // again: still one well-formed file
        QVERIFY(LoginItem::isEnabled());
        QCOMPARE(QDir(autostartDir()).entryList(QDir::Files), QStringList{QStringLiteral("brindaro.desktop")});

        LoginItem::set(false);
        QVERIFY(!LoginItem::isEnabled());
        QVERIFY(!QFile::exists(LoginItem::filePath()));
        LoginItem::set(false); // nothing to remove is no failure
    }

    void hiddenEntryIsOff_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("hidden") << QByteArray("[Desktop Entry]\nType=Application\nHidden=true\n") << false;
        QTest::newRow("hidden spaced") << QByteArray("[Desktop Entry]\nHidden = true\n") << false;
        QTest::newRow("not hidden") << QByteArray("[Desktop Entry]\nHidden=false\n") << true;
        QTest::newRow("hidden in other group") << QByteArray("[Desktop Entry]\nType=Application\n[Desktop Action x]\nHidden=true\n") << true;
    }
    void hiddenEntryIsOff()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, enabled);
        writeFile(LoginItem::filePath(), text);
        QCOMPARE(LoginItem::isEnabled(), enabled);
    }

    void failureThrowsReadableError()
    {
        // A regular file where the autostart folder should be.
        writeFile(autostartDir(), "not a folder");
        try {
            LoginItem::set(true);
            QFAIL("set(true) succeeded");
        } catch (const LoginItem::Error &e) {
            QVERIFY(e.description().contains(QStringLiteral("autostart")));
            QVERIFY(!QString::fromUtf8(e.what()).isEmpty());
        }
        QVERIFY(!LoginItem::isEnabled());
    }
};

QTEST_GUILESS_MAIN(TestLoginItem)
#include "tst_loginitem.moc"
