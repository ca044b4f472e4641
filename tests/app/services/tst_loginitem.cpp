/*
 * Tests LoginItem, which turns starting at login on and off through a desktop entry in the XDG
 * autostart folder. init points XDG_CONFIG_HOME at an emptied temporary folder before every test,
 * so filePath, set and isEnabled all resolve to the same place. The tests check the keys that set
 * writes, how isEnabled reads hand-written entries, and the error thrown when the autostart folder
 * cannot be created.
 */
#include "app/services/LoginItem.h"

#include <QtTest>

class TestLoginItem : public QObject {
    Q_OBJECT
private:
    // One temporary directory serves the whole case; init empties and recreates it before each
    // test.
    QTemporaryDir m_dir;
    QString autostartDir() const { return m_dir.path() + QStringLiteral("/config/autostart"); }
    static void writeFile(const QString &path, const QByteArray &text)
    {
        // Parent folders are made first, so a test can place a file before LoginItem has created
        // the autostart folder.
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
        // The variable is set before any LoginItem call in the test, so filePath resolves under
        // the temporary folder.
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toUtf8());
    }

    void pathFollowsXdgConfigHome()
    {
        QCOMPARE(LoginItem::filePath(), autostartDir() + QStringLiteral("/brindaro.desktop"));
        QVERIFY(!LoginItem::needsApproval());
    }

    void switchWritesBothKeys()
    {
        QVERIFY(!LoginItem::isEnabled());
        const auto read = [] {
            QFile f(LoginItem::filePath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        LoginItem::set(true);
        QVERIFY(LoginItem::isEnabled());
        QByteArray text = read();
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY(text.contains("\nType=Application\n"));
        // The Exec value is the running binary's path in double quotes, so a path containing
        // spaces stays a single argument.
        QVERIFY(text.contains("\nExec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\"\n"));
        QVERIFY(text.contains("\nHidden=false\n"));
        QVERIFY(text.contains("\nX-GNOME-Autostart-enabled=true\n"));

        LoginItem::set(true); // again: still one well-formed file
        QVERIFY(LoginItem::isEnabled());
        // Setting it on twice must rewrite the same file and leave no second file in the folder.
        QCOMPARE(QDir(autostartDir()).entryList(QDir::Files), QStringList{QStringLiteral("brindaro.desktop")});

        // Off is an entry saying so, which also masks a system-wide one.
        LoginItem::set(false);
        QVERIFY(!LoginItem::isEnabled());
        text = read();
        QVERIFY(text.contains("\nHidden=true\n"));
        QVERIFY(text.contains("\nX-GNOME-Autostart-enabled=false\n"));
        // Turning it off twice and then on again must go through the existing file each time.
        LoginItem::set(false);
        QVERIFY(!LoginItem::isEnabled());
        LoginItem::set(true);
        QVERIFY(LoginItem::isEnabled());
    }

    void eitherSwitchTurnsItOff_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("enabled");
        // The rows show that isEnabled reads only the [Desktop Entry] group, allows spaces around
        // '=', and counts the entry as off if Hidden=true or X-GNOME-Autostart-enabled=false; a
        // GNOME switch set to true does not override Hidden=true.
        QTest::newRow("hidden") << QByteArray("[Desktop Entry]\nType=Application\nHidden=true\n") << false;
        QTest::newRow("hidden spaced") << QByteArray("[Desktop Entry]\nHidden = true\n") << false;
        QTest::newRow("not hidden") << QByteArray("[Desktop Entry]\nHidden=false\n") << true;
        QTest::newRow("hidden in other group") << QByteArray("[Desktop Entry]\nType=Application\n[Desktop Action x]\nHidden=true\n") << true;
        QTest::newRow("gnome switch off") << QByteArray("[Desktop Entry]\nType=Application\nX-GNOME-Autostart-enabled=false\n") << false;
        QTest::newRow("gnome switch off, spaced") << QByteArray("[Desktop Entry]\nX-GNOME-Autostart-enabled = false\n") << false;
        QTest::newRow("gnome switch on") << QByteArray("[Desktop Entry]\nHidden=false\nX-GNOME-Autostart-enabled=true\n") << true;
        QTest::newRow("gnome switch on, hidden") << QByteArray("[Desktop Entry]\nHidden=true\nX-GNOME-Autostart-enabled=true\n") << false;
    }
    void eitherSwitchTurnsItOff()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, enabled);
        // The file is written by hand, bypassing set, so only the reading side is tested.
        writeFile(LoginItem::filePath(), text);
        QCOMPARE(LoginItem::isEnabled(), enabled);
    }

    void failureThrowsReadableError()
    {
        // A regular file where the autostart folder should be.
        writeFile(autostartDir(), "not a folder");
        // The plain file makes creating the folder fail; set must throw LoginItem::Error, with a
        // description that names the autostart folder and a what() text that is not empty.
        try {
            LoginItem::set(true);
            QFAIL("set(true) succeeded");
        } catch (const LoginItem::Error &e) {
            QVERIFY(e.description().contains(QStringLiteral("autostart")));
            QVERIFY(!QString::fromUtf8(e.what()).isEmpty());
        }
        // After the failed set, the item still reads as off.
        QVERIFY(!LoginItem::isEnabled());
    }
};

QTEST_GUILESS_MAIN(TestLoginItem)
#include "tst_loginitem.moc"
