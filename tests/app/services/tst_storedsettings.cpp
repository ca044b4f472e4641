/*
 * Checks StoredSettings against a QSettings INI file in a temporary folder. Reading a key that was
 * never set gives its default, and writing that default or an unchanged value stores nothing and
 * emits nothing. A stored value of the wrong kind reads as the default, and the file and its
 * folder are open to the owner only. The two private helpers let one data-driven test drive five
 * settings by name.
 */
#include "app/services/StoredSettings.h"
#include "core/BuildInfo.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

class TestStoredSettings : public QObject {
    Q_OBJECT

    using Setter = std::function<void(StoredSettings &, const QVariant &)>;
    using Getter = std::function<QVariant(const StoredSettings &)>;

private Q_SLOTS:
    // Each row holds a setting's name, the value it reads as while nothing is stored, and a
    // different value. It also holds the change signal in SIGNAL() string form, so QSignalSpy can
    // take it from a column.
    void writesOnlyRealChanges_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("fallback");
        QTest::addColumn<QVariant>("other");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("menuBarShowsNext") << "menuBarShowsNext" << QVariant(true) << QVariant(false)
                                          << QByteArray(SIGNAL(menuBarShowsNextChanged()));
        QTest::newRow("notifyBookings") << "notifyBookings" << QVariant(true) << QVariant(false)
                                        << QByteArray(SIGNAL(notifyBookingsChanged()));
        QTest::newRow("notifyReminders") << "notifyReminders" << QVariant(true) << QVariant(false)
                                         << QByteArray(SIGNAL(notifyRemindersChanged()));
        QTest::newRow("reminderMinutes") << "reminderMinutes" << QVariant(5) << QVariant(15)
                                         << QByteArray(SIGNAL(reminderMinutesChanged()));
        // Here the default is the build's default server, and the other value is another address.
        QTest::newRow("serverURL") << "serverURL" << QVariant(QString::fromUtf8(BuildInfo::defaultServer))
                                   << QVariant(QStringLiteral("https://other.example")) << QByteArray(SIGNAL(serverURLChanged()));
    }

    void writesOnlyRealChanges()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, fallback);
        QFETCH(QVariant, other);
        QFETCH(QByteArray, signal);
        QTemporaryDir dir;
        auto ini = std::make_shared<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
        StoredSettings stored(ini);
        QSignalSpy spy(&stored, signal.constData());

        // With nothing stored, the read gives the fallback, and writing that same value leaves the
        // key out of the file and emits nothing.
        QCOMPARE(property(stored, key), fallback);
        setProperty(stored, key, fallback);
        QVERIFY(!ini->contains(key));
        QCOMPARE(spy.count(), 0);

        // Writing the new value twice emits once, since the second write changes nothing.
        setProperty(stored, key, other);
        setProperty(stored, key, other);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(property(stored, key), other);
        // A second StoredSettings over a fresh QSettings on the same file must read the value back
        // as well.
        const StoredSettings reread(std::make_shared<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat));
        ini->sync();
        QCOMPARE(property(reread, key), other);
    }

    void unreadableValueReadsAsDefault()
    {
        QTemporaryDir dir;
        auto ini = std::make_shared<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
        // The getter reads this key as an int, and this string is not a number, so it reads as 5,
        // the same default the data rows give.
        ini->setValue("reminderMinutes", "soon");
        QCOMPARE(StoredSettings(ini).reminderMinutes(), 5);
    }

    void fileIsOwnerOnly()
    {
        QTemporaryDir dir;
        // The nested folder does not exist yet, so the write below must create both it and the
        // file before their modes can be checked.
        const QString folder = dir.filePath("config/Brindaro");
        auto ini = std::make_shared<QSettings>(folder + "/Brindaro.conf", QSettings::IniFormat);
        StoredSettings stored(ini);
        stored.setReminderMinutes(10);
        ini->sync();
        QCOMPARE(ini->status(), QSettings::NoError);
        // Owner, group and others; the "user" bits only mirror the owner's for the current user.
        const auto modeOf = [](const QString &path) { return int(QFileInfo(path).permissions()) & 0x7077; };
        // The 0x7077 mask drops the user bits 0x0700. That leaves 0x7000, read, write and execute
        // for the owner alone, and 0x6000 below, read and write for the owner alone.
        QCOMPARE(modeOf(folder), 0x7000);
        QCOMPARE(modeOf(folder + "/Brindaro.conf"), 0x6000);
        QCOMPARE(QSettings(folder + "/Brindaro.conf", QSettings::IniFormat).value("reminderMinutes").toInt(), 10);
    }

private:
    // Maps a setting's name to its getter; any name not listed falls through to serverURL.
    static QVariant property(const StoredSettings &s, const QString &key)
    {
        if (key == "menuBarShowsNext") return s.menuBarShowsNext();
        if (key == "notifyBookings") return s.notifyBookings();
        if (key == "notifyReminders") return s.notifyReminders();
        if (key == "reminderMinutes") return s.reminderMinutes();
        return s.serverURL();
    }
    // The same mapping for setters, converting the QVariant to the type each setter takes.
    static void setProperty(StoredSettings &s, const QString &key, const QVariant &v)
    {
        if (key == "menuBarShowsNext") s.setMenuBarShowsNext(v.toBool());
        else if (key == "notifyBookings") s.setNotifyBookings(v.toBool());
        else if (key == "notifyReminders") s.setNotifyReminders(v.toBool());
        else if (key == "reminderMinutes") s.setReminderMinutes(v.toInt());
        else s.setServerURL(v.toString());
    }
};

QTEST_GUILESS_MAIN(TestStoredSettings)
#include "tst_storedsettings.moc"
