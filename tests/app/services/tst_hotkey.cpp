/*
 * Under a platform other than xcb, such as offscreen, a HotKey for Ctrl+Alt+Meta+S is built
 * without error yet reports itself unregistered and never runs its action.
 */
#include "app/services/HotKey.h"

#include <QGuiApplication>
#include <QtTest>

// Without an X11 display (here: offscreen) registration quietly does nothing.
class TestHotKeyNoDisplay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void registrationIsSilentNoOp()
    {
        QVERIFY(QGuiApplication::platformName() != QLatin1String("xcb"));
        int runs = 0;
        HotKey hotKey(QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, Qt::Key_S), [&] { ++runs; });
        QVERIFY(!hotKey.isRegistered());
        QCOMPARE(runs, 0);
    }
};

QTEST_MAIN(TestHotKeyNoDisplay)
#include "tst_hotkey.moc"
