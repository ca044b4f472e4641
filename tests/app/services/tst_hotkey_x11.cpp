// Runs against a private X server (Xvfb); presses keys through XTest with xdotool.
#include "app/services/HotKey.h"

#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <xcb/xcb.h>

namespace {

// Sends keys through xdotool with --clearmodifiers, so modifiers already held do not mix into the
// press; true only when xdotool exits with 0.
bool press(const QString &keys)
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}) == 0;
}

} // namespace

class TestHotKey : public QObject {
    Q_OBJECT
private:
    // Ctrl+Alt+Meta+S, pressed by the tests as ctrl+alt+super+s.
    const QKeyCombination m_combo{Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, Qt::Key_S};

private Q_SLOTS:
    // Skips the whole class unless Qt runs on xcb and xdotool is on the path.
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (run under run-under-xvfb.sh)");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is missing");
    }

    void pressRunsActionOnceOnMainThread()
    {
        int runs = 0;
        bool onMain = false;
        // Records whether the action ran on the application's main thread, where the grabbed key's
        // events must be delivered.
        HotKey hotKey(m_combo, [&] {
            ++runs;
            onMain = QThread::currentThread() == qApp->thread();
        });
        QVERIFY(hotKey.isRegistered());
        QVERIFY(press(QStringLiteral("ctrl+alt+super+s")));
        QTRY_COMPARE(runs, 1);
        QVERIFY(onMain);
        // A second run after the wait would mean one press fired the action twice.
        QTest::qWait(200);
        QCOMPARE(runs, 1);

        // Other combinations of the same key do nothing.
        QVERIFY(press(QStringLiteral("ctrl+alt+s")));
        QVERIFY(press(QStringLiteral("s")));
        QTest::qWait(200);
        QCOMPARE(runs, 1);

        QVERIFY(press(QStringLiteral("ctrl+alt+super+s")));
        QTRY_COMPARE(runs, 2);
    }

    void worksWithLockKeysOn_data()
    {
        QTest::addColumn<QStringList>("locks");
        QTest::newRow("caps lock") << QStringList{QStringLiteral("Caps_Lock")};
        QTest::newRow("num lock") << QStringList{QStringLiteral("Num_Lock")};
        QTest::newRow("both") << QStringList{QStringLiteral("Caps_Lock"), QStringLiteral("Num_Lock")};
    }
    // Caps Lock and Num Lock add lock modifiers to the key event; the hotkey must still fire with
    // either or both on. Each lock is toggled back afterwards so later tests start with them off.
    void worksWithLockKeysOn()
    {
        QFETCH(QStringList, locks);
        int runs = 0;
        HotKey hotKey(m_combo, [&] { ++runs; });
        for (const QString &lock : locks)
            QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), lock}), 0);
        // Without --clearmodifiers, which would switch the locks off for the press.
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+alt+super+s")}), 0);
        for (const QString &lock : locks)
            QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), lock}), 0);
        QTRY_COMPARE(runs, 1);
    }

    // Leaving scope must release the grab: a press then does nothing, and a new HotKey can take
    // the same combination.
    void destructionUngrabs()
    {
        int runs = 0;
        {
            HotKey hotKey(m_combo, [&] { ++runs; });
            QVERIFY(hotKey.isRegistered());
        }
        QVERIFY(press(QStringLiteral("ctrl+alt+super+s")));
        QTest::qWait(300);
        QCOMPARE(runs, 0);
        // Ungrabbed, so a new one can take it again.
        HotKey again(m_combo, [&] { ++runs; });
        QVERIFY(again.isRegistered());
    }

    // While another X client grabs S with any modifiers, HotKey must report itself unregistered
    // without failing, and once that client disconnects a new HotKey registers and fires.
    void grabHeldElsewhereIsSilent()
    {
        // Another client holds the S key with any modifiers first.
        xcb_connection_t *other = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(other));
        const xcb_setup_t *setup = xcb_get_setup(other);
        const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
        // Finds the keycode for s: keysyms are listed in rows of keysyms_per_keycode per keycode,
        // so with 4 per row and min_keycode 8, index 10 falls in row 2 and gives keycode 10.
        xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(
            other, xcb_get_keyboard_mapping(other, setup->min_keycode, quint8(setup->max_keycode - setup->min_keycode + 1)), nullptr);
        QVERIFY(map);
        xcb_keycode_t s = 0;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
        for (int i = 0; i < xcb_get_keyboard_mapping_keysyms_length(map) && !s; ++i) {
            if (syms[i] == 's')
                s = xcb_keycode_t(setup->min_keycode + i / map->keysyms_per_keycode);
        }
        // The reply is allocated by xcb and must be freed by the caller.
        std::free(map);
        QVERIFY(s);
        // The checked request with xcb_request_check waits for the server's answer, so the grab is
        // in place before HotKey tries its own.
        xcb_generic_error_t *error = xcb_request_check(
            other, xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_ANY, s, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        QVERIFY(!error);

        int runs = 0;
        {
            HotKey refused(m_combo, [&] { ++runs; });
            QVERIFY(!refused.isRegistered()); // refused, and nothing reported
            QVERIFY(press(QStringLiteral("ctrl+alt+super+s")));
            QTest::qWait(300);
            QCOMPARE(runs, 0);
        }
        // Disconnecting drops that client's grab.
        xcb_disconnect(other);

        HotKey later(m_combo, [&] { ++runs; });
        QVERIFY(later.isRegistered());
        QVERIFY(press(QStringLiteral("ctrl+alt+super+s")));
        QTRY_COMPARE(runs, 1);
    }

    void keyInTheUsSPlaceWhateverTheLayout_data()
    {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QString>("keys");
        // Cyrillic yeru sits where S is on a US keyboard, and the layout has no Latin s.
        QTest::newRow("russian") << QStringList{"ru"} << "ctrl+alt+super+Cyrillic_yeru";
        // Dvorak types o there, and has its s elsewhere.
        QTest::newRow("dvorak") << QStringList{"-layout", "us", "-variant", "dvorak"} << "ctrl+alt+super+o";
    }
    // The grab follows the key's place on a US keyboard, not the letter the layout types there;
    // setxkbmap switches layouts, and the scope guard restores us even when a check returns early.
    void keyInTheUsSPlaceWhateverTheLayout()
    {
        QFETCH(QStringList, layout);
        QFETCH(QString, keys);
        if (QStandardPaths::findExecutable(QStringLiteral("setxkbmap")).isEmpty())
            QSKIP("setxkbmap is missing");
        const auto setLayout = [](const QStringList &arguments) {
            return QProcess::execute(QStringLiteral("setxkbmap"), arguments) == 0;
        };
        QVERIFY(setLayout(layout));
        const auto restore = qScopeGuard([&] { setLayout({QStringLiteral("us")}); });
        int runs = 0;
        HotKey hotKey(m_combo, [&] { ++runs; });
        QVERIFY(hotKey.isRegistered());
        QVERIFY(press(keys));
        QTRY_COMPARE(runs, 1);
    }
};

QTEST_MAIN(TestHotKey)
#include "tst_hotkey_x11.moc"
