// Runs against a private X server (Xvfb): the tray icon and a panel's X11 tray
// that comes and goes.
#include "app/services/TrayHost.h"
#include "support/FakeSystemTray.h"
#include "support/ModelTestCase.h"
#include "ui/shell/WindowManager.h"
#include "ui/tray/TrayController.h"
#include "ui/tray/TrayPopover.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QtTest>

#include <memory>

class TestTrayX11 : public ModelTestCase {
    Q_OBJECT

    std::unique_ptr<WindowManager> windows;

protected:
    void setUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (run under run-under-xvfb.sh)");
        windows = std::make_unique<WindowManager>(model.get());
    }
    void tearDown() override
    {
        const bool settled = settle();
        windows.reset();
        QVERIFY(settled);
    }

private Q_SLOTS:
    void iconDocksWithEveryPanelTray_data()
    {
        QTest::addColumn<bool>("panelFirst");
        QTest::newRow("panel before Brindaro") << true;
        // As at login: the panel starts after Brindaro.
        QTest::newRow("panel after Brindaro") << false;
    }
    void iconDocksWithEveryPanelTray()
    {
        QFETCH(bool, panelFirst);
        auto panel = std::make_unique<FakeSystemTray>();
        if (panelFirst)
            QVERIFY(panel->start());
        // The session bus has no StatusNotifierItem host: only the X11 tray counts.
        TrayHost host(QDBusConnection::sessionBus());
        TrayController tray(model.get(), windows->commands(), false);
        tray.followHost(&host);
        if (!panelFirst) {
            QCoreApplication::processEvents();
            QVERIFY(!host.isPresent());
            QVERIFY(!tray.icon());
            QVERIFY(panel->start());
        }
        QTRY_VERIFY(tray.icon() && tray.icon()->isVisible());
        QTRY_VERIFY(panel->showsIcon());

        // The panel restarts: its tray goes with it, and a new one takes the icon.
        panel.reset();
        auto again = std::make_unique<FakeSystemTray>();
        QVERIFY(again->start());
        QTRY_VERIFY(again->showsIcon());
        QVERIFY(tray.icon()->isVisible());
        QTRY_VERIFY(tray.icon()->geometry().isValid());

        // And once more after a while without any tray: Qt has let the old one go.
        again.reset();
        QTRY_VERIFY(!tray.icon()->geometry().isValid());
        FakeSystemTray third;
        QVERIFY(third.start());
        QTRY_VERIFY(third.showsIcon());
    }

    // The popover goes by the docked icon's own geometry, from the first open on.
    void popoverOpensBesideTheDockedIcon()
    {
        HostSettings settings = ModelHarness::hostSettings();
        settings.eventTypes = {ModelHarness::eventType(QStringLiteral("intro"), QStringLiteral("Intro Call")),
                               ModelHarness::eventType(QStringLiteral("deep"), QStringLiteral("Deep Dive")),
                               ModelHarness::eventType(QStringLiteral("long"), QStringLiteral("Long Talk"))};
        h->scriptRefresh({h->booking("a", "intro", 60, 30, BookingStatus::confirmed, QStringLiteral("Ann Lee"))}, {},
                         settings);
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        QTRY_VERIFY(!model->needsSignIn());
        FakeSystemTray panel;
        QVERIFY(panel.start());
        TrayHost host(QDBusConnection::sessionBus());
        TrayController tray(model.get(), windows->commands(), false);
        tray.followHost(&host);
        QTRY_VERIFY(tray.icon() && panel.showsIcon());
        QTRY_VERIFY(tray.icon()->geometry().isValid());
        const QRect icon = tray.icon()->geometry();
        tray.togglePopover();
        const QRect placed = tray.popover()->frameGeometry();
        QVERIFY(QTest::qWaitForWindowExposed(tray.popover()));
        // Its layouts have run by now: it has not moved or grown since.
        QTest::qWait(100);
        const QRect shown = tray.popover()->frameGeometry();
        QCOMPARE(shown, placed);
        QVERIFY2(tray.popover()->screen()->availableGeometry().contains(shown), qPrintable(QDebug::toString(shown)));
        QVERIFY2(!shown.intersects(icon), qPrintable(QDebug::toString(shown) + QDebug::toString(icon)));
    }
};

QTEST_MAIN(TestTrayX11)
#include "tst_tray_x11.moc"
