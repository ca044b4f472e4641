// Runs against a private X server (Xvfb): the titles the desktop shows in its
// title bars, read back from the X server.
#include "support/ModelTestCase.h"
#include "ui/shell/WindowManager.h"

#include <QGuiApplication>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The window's title as the desktop reads it (_NET_WM_NAME), from a
// connection of our own, as the window manager would.
QString shownTitle(QWidget *window)
{
    // Opens a separate X connection from the environment's display, so the title is read the way
    // another client would read it. If the connection fails, the result is an empty string, and
    // the QTRY_COMPARE in the test then fails.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return {};
    }
    // Interns an atom by name with only_if_exists set to 0, so the atom is created if it is
    // missing. A missing reply gives XCB_ATOM_NONE, and the reply is released with free as xcb
    // requires.
    const auto atom = [connection](const char *name) {
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name);
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return found;
    };
    const xcb_atom_t name = atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    // Asks for up to 1024 four-byte units (4096 bytes) of the UTF8_STRING-typed property. A delete
    // flag of 0 leaves the property on the window.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, xcb_window_t(window->winId()), name, utf8, 0, 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    QString title;
    if (reply) {
        title = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply)),
                                  xcb_get_property_value_length(reply));
        free(reply);
    }
    xcb_disconnect(connection);
    return title;
}

} // namespace

class TestWindowTitles : public ModelTestCase {
    Q_OBJECT

    std::unique_ptr<WindowManager> windows;

protected:
    void setUp() override
    {
        // Under any other Qt platform, such as offscreen, the window never reaches an X server, so
        // the test is skipped rather than failed.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (run under run-under-xvfb.sh)");
        // As the application sets it at start.
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Brindaro"));
        h->settings->setValue(QStringLiteral("onboarded.v2"), true);
        windows = std::make_unique<WindowManager>(model.get());
    }
    void tearDown() override
    {
        // The windows are destroyed before the result is checked. A failed QVERIFY returns at
        // once, so checking first would leave the windows alive when settling failed.
        const bool settled = settle();
        windows.reset();
        QVERIFY(settled);
    }

private Q_SLOTS:
    void titleBarsNameTheAppOnce_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("shown");
        QTest::newRow("main") << "main" << "Today — Brindaro";
        QTest::newRow("share") << "share" << "Share Times — Brindaro";
        QTest::newRow("onboarding") << "onboarding" << "Welcome to Brindaro";
        QTest::newRow("about") << "about" << "About Brindaro";
        QTest::newRow("settings") << "settings" << "Settings — Brindaro";
    }
    void titleBarsNameTheAppOnce()
    {
        QFETCH(QString, id);
        QFETCH(QString, shown);
        QWidget *window = windows->open(id);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The title reaches the X server after the window maps, so the comparison retries until it
        // matches or times out.
        QTRY_COMPARE(shownTitle(window), shown);
        // Counting the app name catches a title where the window's own name already holds it and
        // the display name is appended a second time.
        QCOMPARE(shownTitle(window).count(QStringLiteral("Brindaro")), 1);
    }
};

QTEST_MAIN(TestWindowTitles)
#include "tst_windowtitles_x11.moc"
