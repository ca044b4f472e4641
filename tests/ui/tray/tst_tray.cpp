// The tray: the next meeting's title in the tooltip and menu, and the popover's parts.
#include "app/services/PrivateBus.h"
#include "app/services/TrayHost.h"
#include "support/FakeTrayWatcher.h"
#include "support/ModelTestCase.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/quickshare/QuickShareState.h"
#include "ui/quickshare/QuickShareView.h"
#include "ui/shared/BannerStack.h"
#include "ui/shared/BannerView.h"
#include "ui/shared/SignInPanel.h"
#include "ui/shell/WindowManager.h"
#include "ui/tray/TrayController.h"
#include "ui/tray/TrayLogic.h"
#include "ui/tray/TrayPopover.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QtTest>

class TestTray : public ModelTestCase {
    Q_OBJECT

    std::unique_ptr<WindowManager> windows;

    void load(const QList<Booking> &upcoming, const HostSettings &settings = ModelHarness::hostSettings())
    {
        // Scripts one refresh with the given host settings and an empty change feed, then waits
        // until the model no longer needs a sign-in.
        h->scriptRefresh(upcoming, {}, settings);
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        QTRY_VERIFY(!model->needsSignIn());
    }

    static bool shows(const QWidget *popover, const QString &name)
    {
        // A missing child counts as not shown. isVisibleTo checks visibility relative to the
        // popover, so a child hidden by its own parent reads as not shown.
        const auto *child = popover->findChild<QWidget *>(name);
        return child && child->isVisibleTo(popover);
    }

protected:
    // Each test gets a fresh WindowManager, which also provides the shared command registry.
    void setUp() override { windows = std::make_unique<WindowManager>(model.get()); }
    void tearDown() override
    {
        // Windows are destroyed before the result is checked, so a failed settle still leaves no
        // windows behind.
        const bool settled = settle();
        windows.reset();
        QVERIFY(settled);
    }

private Q_SLOTS:
    void titleFollowsTheNextMeeting_data()
    {
        QTest::addColumn<QList<Booking>>("upcoming");
        QTest::addColumn<bool>("showsNext");
        QTest::addColumn<QString>("title");
        // A local harness builds the bookings for the table. Only the booking values are kept in
        // the rows.
        ModelHarness f;
        const auto named = [&](qint64 start, const QString &name, qint64 minutes = 30) {
            return f.booking("a", "intro", start, minutes, BookingStatus::confirmed, name);
        };
        QTest::newRow("no booking") << QList<Booking>{} << true << "";
        // Beyond eight hours nothing is named. At exactly eight hours the first name and the hours
        // appear. A running meeting reads "Now:", leading blanks are dropped before the first name
        // is taken, and with the setting off there is no title.
        QTest::newRow("8 h 1 min away") << QList<Booking>{named(8 * 60 + 1, "Anna Maria Lopez")} << true << "";
        QTest::newRow("exactly 8 h") << QList<Booking>{named(8 * 60, "Anna Maria Lopez")} << true << "Anna in 8h";
        QTest::newRow("in 25 min") << QList<Booking>{named(25, "Anna Maria Lopez")} << true << "Anna in 25m";
        QTest::newRow("in progress") << QList<Booking>{named(-10, "Anna Maria Lopez")} << true << "Now: Anna";
        QTest::newRow("leading blank") << QList<Booking>{named(25, "  Bo Chen")} << true << "Bo in 25m";
        QTest::newRow("setting off") << QList<Booking>{named(25, "Anna Maria Lopez")} << false << "";
    }
    void titleFollowsTheNextMeeting()
    {
        QFETCH(QList<Booking>, upcoming);
        QFETCH(bool, showsNext);
        QFETCH(QString, title);
        // The setting is applied before the controller is built, so the controller starts from it.
        model->setMenuBarShowsNext(showsNext);
        TrayController tray(model.get(), windows->commands(), false);
        // With this construction no tray icon exists, so only the title, tooltip and menu are
        // checked.
        QVERIFY(!tray.icon());
        load(upcoming);
        QCOMPARE(tray.title().value_or(QString()), title);
        // The tooltip falls back to the app name when there is no title.
        QCOMPARE(tray.toolTip(), title.isEmpty() ? QStringLiteral("Brindaro") : title);
        // The first menu entry mirrors the title. It is hidden when the title is empty and is
        // never clickable.
        QAction *first = tray.menu()->actions().first();
        QCOMPARE(first->isVisible(), !title.isEmpty());
        QCOMPARE(first->text(), title);
        QVERIFY(!first->isEnabled());
    }

    void titleFollowsTheClockAndTheSetting()
    {
        TrayController tray(model.get(), windows->commands(), false);
        load({h->booking("a", "intro", 8 * 60 + 1, 30, BookingStatus::confirmed, QStringLiteral("Anna")),
              h->booking("b", "intro", 9 * 60, 30, BookingStatus::confirmed, QStringLiteral("Bo"))});
        // Anna starts at 8h01m, just past the 8-hour window, so there is no title. One minute
        // later she is exactly 8h away.
        QCOMPARE(tray.title(), std::nullopt);
        h->clock->advance(60);
        Q_EMIT model->ticked();
        QCOMPARE(tray.title(), QStringLiteral("Anna in 8h"));
        // Once it has ended the next one takes its place.
        h->clock->advance(8 * 60 * 60 + 35 * 60);
        Q_EMIT model->ticked();
        QCOMPARE(tray.title(), QStringLiteral("Bo in 24m"));
        h->clock->advance(30 * 60);
        Q_EMIT model->ticked();
        // Thirty more minutes reach 9h06m, inside Bo's meeting.
        QCOMPARE(tray.title(), QStringLiteral("Now: Bo"));
        // Turning the setting off clears the title at once, without waiting for a tick.
        model->setMenuBarShowsNext(false);
        QCOMPARE(tray.title(), std::nullopt);
        QCOMPARE(tray.toolTip(), QStringLiteral("Brindaro"));
    }

    void menuOffersTheFooterActions()
    {
        TrayController tray(model.get(), windows->commands(), false);
        const QList<QAction *> actions = tray.menu()->actions();
        CommandRegistry *commands = windows->commands();
        // The tray menu reuses the registry's own QAction objects rather than copies. The failure
        // message names the missing action.
        for (Command command : {Command::openMain, Command::shareTimes, Command::refresh, Command::settings, Command::quit})
            QVERIFY2(actions.contains(commands->action(command)), qPrintable(commands->action(command)->objectName()));
        // Triggering the shared openMain action must open the main window through the manager.
        commands->action(Command::openMain)->trigger();
        QVERIFY(windows->window(QStringLiteral("main")));
    }

    void popoverParts_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("account");
        QTest::addColumn<QVariant>("banner");
        QTest::addColumn<bool>("signIn");
        QTest::addColumn<bool>("bannerView");
        QTest::addColumn<bool>("caption");
        const auto banner = [](Banner::Kind kind) {
            return QVariant::fromValue(Banner{QStringLiteral("Something"), kind, false});
        };
        // Signed out without an account, the sign-in panel replaces the content and the banner is
        // dropped. An info banner becomes the caption, while errors and offline notices get a
        // banner view. An expired session with a cached account shows none of these.
        QTest::newRow("signed out, no account, banner")
            << false << false << banner(Banner::Kind::error) << true << false << false;
        QTest::newRow("info") << true << true << banner(Banner::Kind::info) << false << false << true;
        QTest::newRow("error") << true << true << banner(Banner::Kind::error) << false << true << false;
        QTest::newRow("offline") << true << true << banner(Banner::Kind::offline) << false << true << false;
        QTest::newRow("none") << true << true << QVariant() << false << false << false;
        QTest::newRow("session expired, account cached") << false << true << QVariant() << false << false << false;
    }
    void popoverParts()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, account);
        QFETCH(QVariant, banner);
        QFETCH(bool, signIn);
        QFETCH(bool, bannerView);
        QFETCH(bool, caption);
        QList<BannerState::Entry> entries;
        if (banner.isValid()) {
            const Banner shown = banner.value<Banner>();
            // Info banners go under the "confirmation" key and all other kinds under "service".
            entries.append({shown.kind == Banner::Kind::info ? QStringLiteral("confirmation") : QStringLiteral("service"),
                            shown});
        }
        // The pure decision is checked first. The real popover below must then show the same
        // parts.
        const TrayLogic::Parts parts = TrayLogic::parts(!signedIn, account, entries);
        QCOMPARE(parts.signIn, signIn);
        QCOMPARE(parts.banners.size(), bannerView ? 1 : 0);
        QCOMPARE(parts.caption.has_value(), caption);
        if (account)
            load({});
        // An unauthorized error with the account cached leaves the account in place while needing
        // a sign-in. signOut instead removes the account.
        if (!signedIn && account)
            model->handle(std::make_exception_ptr(APIError::unauthorized()), false);
        else if (!signedIn)
            model->signOut();
        QCOMPARE(model->needsSignIn(), !signedIn);
        QCOMPARE(model->account().has_value(), account);
        model->setBanner(banner.isValid() ? std::optional<Banner>(banner.value<Banner>()) : std::nullopt);
        TrayController tray(model.get(), windows->commands(), false);
        TrayPopover *popover = tray.popover();
        // showAt takes the anchor's rectangle and places the popover beside it.
        popover->showAt(QRect(600, 0, 20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(popover));
        QCOMPARE(popover->width(), TrayPopover::baseWidth);
        QVERIFY(shows(popover, QStringLiteral("popoverHeader")));
        QVERIFY(shows(popover, QStringLiteral("popoverFooter")));
        QCOMPARE(shows(popover, QStringLiteral("popoverSignIn")), signIn);
        QCOMPARE(shows(popover, QStringLiteral("popoverContent")), !signIn);
        QCOMPARE(popover->findChild<BannerStack *>(QStringLiteral("popoverBanners"))->views().size(),
                 bannerView ? 1 : 0);
        QCOMPARE(shows(popover, QStringLiteral("popoverCaption")), caption);
        if (caption)
            QCOMPARE(popover->findChild<QLabel *>(QStringLiteral("popoverCaption"))->text(), QStringLiteral("Something"));
    }

    void popoverHeights_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("others");
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("leastList");
        QTest::addColumn<int>("banners");
        QTest::addColumn<int>("shownList");
        QTest::addColumn<int>("shownBanners");
        QTest::newRow("fits") << 900 << 400 << 300 << 86 << 100 << 300 << 100;
        // room is the total height and others is everything but the list and banners. With 900 or
        // 800 of room, 400+300+100 fits and nothing shrinks. With 768, only 268 is left: the list
        // alone gives way to 268.
        QTest::newRow("fits exactly") << 800 << 400 << 300 << 86 << 100 << 300 << 100;
        QTest::newRow("the list gives way") << 768 << 500 << 688 << 86 << 0 << 268 << 0;
        // With 268 left and 300 wanted for banners, the list drops to its least of 86 and the
        // banners get 268-86=182.
        QTest::newRow("down to its least, then the banners") << 768 << 500 << 688 << 86 << 300 << 86 << 182;
        // With no room left, the list still keeps its least of 86 and the banners get nothing.
        QTest::newRow("nothing left for the banners") << 500 << 500 << 688 << 86 << 300 << 86 << 0;
        // A list already shorter than its least keeps its 40, leaving 100-40=60 for the banners.
        QTest::newRow("a short list keeps what it has") << 600 << 500 << 40 << 86 << 200 << 40 << 60;
    }
    void popoverHeights()
    {
        QFETCH(int, room);
        QFETCH(int, others);
        QFETCH(int, list);
        QFETCH(int, leastList);
        QFETCH(int, banners);
        QFETCH(int, shownList);
        QFETCH(int, shownBanners);
        QCOMPARE(TrayLogic::heights(room, others, list, leastList, banners), (TrayLogic::Heights{shownList, shownBanners}));
    }

    void popoverWidth_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("footer");
        QTest::addColumn<QList<int>>("banners");
        QTest::addColumn<int>("width");
        // The base is 340 at 10 pt, and a smaller font never narrows it. At 14 pt it grows to
        // 340*14/10=476. A wider header, footer or banner sets the width, but a banner can only
        // push it to half again the base, 340*1.5=510.
        QTest::newRow("usual font") << 10.0 << 250 << 260 << QList<int>{} << 340;
        QTest::newRow("small font") << 9.0 << 250 << 260 << QList<int>{} << 340;
        QTest::newRow("14 pt") << 14.0 << 300 << 320 << QList<int>{} << 476;
        QTest::newRow("a header that needs more") << 10.0 << 400 << 260 << QList<int>{} << 400;
        QTest::newRow("a footer that needs more") << 10.0 << 250 << 380 << QList<int>{} << 380;
        QTest::newRow("a banner that needs more") << 10.0 << 250 << 260 << QList<int>{300, 420} << 420;
        QTest::newRow("a banner past half again") << 10.0 << 250 << 260 << QList<int>{900} << 510;
    }
    void popoverWidth()
    {
        QFETCH(qreal, points);
        QFETCH(int, header);
        QFETCH(int, footer);
        QFETCH(QList<int>, banners);
        QFETCH(int, width);
        QCOMPARE(TrayLogic::popoverWidth(TrayPopover::baseWidth, points, header, footer, banners), width);
    }

    void popoverPosition_data()
    {
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("at");
        const QRect screen(0, 0, 1440, 900);
        const QSize popover(340, 510);
        // Above or below an icon centred on it, beside one on a side panel.
        QTest::newRow("bottom panel") << QRect(1000, 876, 22, 22) << QPoint() << popover << QRect(0, 0, 1440, 872)
                                      << screen << QPoint(841, 362);
        QTest::newRow("top panel") << QRect(1000, 3, 22, 22) << QPoint() << popover << QRect(0, 28, 1440, 872)
                                   << screen << QPoint(841, 29);
        // Beside a left panel, x is the available area's left edge of 48, and y centres on the
        // icon: 411-255=156. On the right panel, x is 1392-340=1052.
        QTest::newRow("left panel") << QRect(13, 400, 22, 22) << QPoint() << popover << QRect(48, 0, 1392, 900)
                                    << screen << QPoint(48, 156);
        QTest::newRow("right panel") << QRect(1405, 400, 22, 22) << QPoint() << popover << QRect(0, 0, 1392, 900)
                                     << screen << QPoint(1052, 156);
        // Near the corner, the centred x is clamped so the right edge stays inside: 1440-340=1100.
        QTest::newRow("icon in the corner") << QRect(1418, 876, 22, 22) << QPoint() << popover
                                            << QRect(0, 0, 1440, 872) << screen << QPoint(1100, 362);
        QTest::newRow("panel without reserved room") << QRect(1000, 876, 22, 22) << QPoint() << popover << screen
                                                     << screen << QPoint(841, 362);
        // On the second screen, the right edge clamps to 1440+1920-340=3020 and the bottom to
        // 1040-510=530.
        QTest::newRow("second screen") << QRect(3300, 1048, 22, 22) << QPoint() << popover
                                       << QRect(1440, 0, 1920, 1040) << QRect(1440, 0, 1920, 1080)
                                       << QPoint(3020, 530);
        // No icon geometry: beside the pointer.
        QTest::newRow("no icon, pointer on a bottom panel") << QRect() << QPoint(1000, 886) << popover
                                                            << QRect(0, 0, 1440, 872) << screen << QPoint(830, 362);
        QTest::newRow("no icon, pointer in the top-left corner") << QRect(0, 0, 0, 0) << QPoint(10, 10) << popover
                                                                 << screen << screen << QPoint(0, 15);
        // Too big for the room beside: on screen, over the anchor if need be.
        QTest::newRow("taller than the room on either side") << QRect() << QPoint(700, 300) << QSize(340, 700)
                                                             << screen << screen << QPoint(530, 200);
        QTest::newRow("taller than the screen") << QRect(1000, 876, 22, 22) << QPoint() << QSize(340, 1000)
                                                << QRect(0, 0, 1440, 872) << screen << QPoint(841, 0);
        // The available area is only 352 wide, so the 360-wide popover starts at its left edge of
        // 48. y centres on the icon: 411-150=261.
        QTest::newRow("wider than the room beside a left panel")
            << QRect(13, 400, 22, 22) << QPoint() << QSize(360, 300) << QRect(48, 0, 352, 800)
            << QRect(0, 0, 400, 800) << QPoint(48, 261);
    }
    void popoverPosition()
    {
        QFETCH(QRect, icon);
        QFETCH(QPoint, pointer);
        QFETCH(QSize, size);
        QFETCH(QRect, available);
        QFETCH(QRect, screen);
        QFETCH(QPoint, at);
        const QPoint placed = TrayLogic::popoverPosition(icon, pointer, size, available, screen);
        QCOMPARE(placed, at);
        const QRect shown(placed, size);
        // Containment is asserted only when the popover is no larger than the available area.
        if (size.width() <= available.width() && size.height() <= available.height())
            QVERIFY(available.contains(shown));
    }

    // Placed from its laid-out size, which the first open does not know before it shows.
    void popoverFirstOpenFitsBesideABottomIcon()
    {
        HostSettings settings = ModelHarness::hostSettings();
        settings.eventTypes = {ModelHarness::eventType(QStringLiteral("intro"), QStringLiteral("Intro Call")),
                               ModelHarness::eventType(QStringLiteral("deep"), QStringLiteral("Deep Dive")),
                               ModelHarness::eventType(QStringLiteral("long"), QStringLiteral("Long Talk"))};
        load({h->booking("a", "intro", 60, 30, BookingStatus::confirmed, QStringLiteral("Ann Lee")),
              h->booking("b", "deep", 3 * 60, 30, BookingStatus::confirmed, QStringLiteral("Bo Chen"))},
             settings);
        TrayController tray(model.get(), windows->commands(), false);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The icon sits near the bottom-right of the real screen's available area. fits requires
        // the popover inside the area and clear of the icon.
        const QRect icon(area.right() - 60, area.bottom() - 21, 22, 22);
        const auto fits = [&] {
            const QRect shown = tray.popover()->frameGeometry();
            return area.contains(shown) && !shown.intersects(icon);
        };
        tray.popover()->showAt(icon);
        // The geometry right after showAt is kept, then compared after exposure and a short wait,
        // so a move once the layouts ran would fail.
        const QRect placed = tray.popover()->frameGeometry();
        QVERIFY(QTest::qWaitForWindowExposed(tray.popover()));
        QTest::qWait(50);
        // Where it first went, without a jump once its layouts ran.
        QCOMPARE(tray.popover()->frameGeometry(), placed);
        QVERIFY2(fits(), qPrintable(QDebug::toString(placed)));
        // Two bookings and three link types make the popover tall enough that placing it from a
        // stale size would matter.
        QVERIFY(placed.height() > 400);

        // Growing while open, it stays where it fits.
        model->setBanner(Banner{QStringLiteral("Could not reach the service."), Banner::Kind::error, true});
        const int before = tray.popover()->height();
        QTRY_VERIFY(tray.popover()->height() > before);
        QTRY_VERIFY2(fits(), qPrintable(QDebug::toString(tray.popover()->frameGeometry())));

        // Opened again, with the banner gone meanwhile.
        tray.popover()->hide();
        model->setBanner(std::nullopt);
        tray.popover()->showAt(icon);
        const QRect again = tray.popover()->frameGeometry();
        QVERIFY(QTest::qWaitForWindowExposed(tray.popover()));
        QTest::qWait(50);
        QCOMPARE(tray.popover()->frameGeometry(), again);
        QVERIFY2(fits(), qPrintable(QDebug::toString(again)));
    }

    void popoverSignInOpensTheMainWindowsSheet()
    {
        load({});
        // An unauthorized error with the account cached sets a banner whose signIn flag is on.
        model->handle(std::make_exception_ptr(APIError::unauthorized()), false);
        QVERIFY(model->banner() && model->banner()->signIn);
        TrayController tray(model.get(), windows->commands(), false);
        TrayPopover *popover = tray.popover();
        popover->showAt(QRect(600, 0, 20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(popover));
        auto *signIn = popover->findChild<QPushButton *>(QStringLiteral("bannerSignIn"));
        QVERIFY(signIn);
        QTRY_VERIFY(signIn->isVisible());
        // The banner's sign-in button closes the popover and opens the main window with its
        // sign-in sheet showing.
        signIn->click();
        QVERIFY(!popover->isVisible());
        auto *main = qobject_cast<MainWindow *>(windows->window(QStringLiteral("main")));
        QVERIFY(main);
        QVERIFY(main->signInSheet() && main->signInSheet()->isVisible());
    }

    void popoverTodayAndLinks()
    {
        HostSettings settings = ModelHarness::hostSettings();
        settings.eventTypes = {ModelHarness::eventType(QStringLiteral("intro"), QStringLiteral("Intro Call")),
                               ModelHarness::eventType(QStringLiteral("deep"), QStringLiteral("Deep Dive"), true,
                                                       QStringLiteral("#34C759")),
                               ModelHarness::eventType(QStringLiteral("long"),
                                                       QStringLiteral("A very long event type title indeed"), true,
                                                       QStringLiteral("#AF52DE"))};
        // Only the second type's length is changed, so its cell must read "60m".
        settings.eventTypes[1].minutes = 60;
        load({h->booking("a", "intro", 60, 30, BookingStatus::confirmed, QStringLiteral("Ann Lee")),
              h->booking("b", "deep", 3 * 60, 60, BookingStatus::confirmed, QStringLiteral("Bo Chen"))},
             settings);
        TrayController tray(model.get(), windows->commands(), false);
        TrayPopover *popover = tray.popover();
        popover->showAt(QRect(900, 0, 20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(popover));
        QVERIFY(!shows(popover, QStringLiteral("noMeetingsToday")));
        QVERIFY(shows(popover, QStringLiteral("popoverTimeline")));
        // The date comes from the harness clock, a Tuesday.
        QCOMPARE(popover->findChild<QLabel *>(QStringLiteral("popoverDate"))->text(), QStringLiteral("Tuesday, Mar 4"));

        // Three cells: one full row and half of a second, in the order of the settings.
        const QList<QPushButton *> cells = popover->linkCells();
        QCOMPARE(cells.size(), 3);
        QCOMPARE(cells[0]->accessibleName(), QStringLiteral("Copy Intro Call link"));
        QCOMPARE(cells[1]->findChild<QLabel *>(QStringLiteral("cellMinutes"))->text(), QStringLiteral("60m"));
        // Two cells share the first row, left to right in settings order. The third starts the
        // next row under the first.
        QCOMPARE(cells[0]->y(), cells[1]->y());
        QVERIFY(cells[0]->x() < cells[1]->x());
        QVERIFY(cells[2]->y() > cells[0]->y());
        QCOMPARE(cells[2]->x(), cells[0]->x());

        cells[0]->click();
        // Clicking a cell copies the first active type's link and shows the popover's caption.
        QCOMPARE(h->desktop->clipboard(), model->link(model->activeTypes().first()));
        QVERIFY(shows(popover, QStringLiteral("popoverCaption")));

        // Kept by id: a change of the types keeps the surviving cell.
        QPointer<QPushButton> deep = cells[1];
        settings.eventTypes.removeFirst();
        load({}, settings);
        QCOMPARE(popover->linkCells().first(), deep.data());
        QVERIFY(shows(popover, QStringLiteral("noMeetingsToday")));
        QCOMPARE(popover->findChild<QLabel *>(QStringLiteral("noMeetingsToday"))->text(),
                 QStringLiteral("No meetings today \U0001F389"));

        // No active type: the heading over an empty grid.
        for (EventType &type : settings.eventTypes)
            type.isActive = false;
        load({}, settings);
        QVERIFY(shows(popover, QStringLiteral("popoverLinks")));
        QTRY_VERIFY(popover->findChild<QWidget *>(QStringLiteral("linkGrid"))->findChildren<QPushButton *>().isEmpty());
    }

    // While the account in use is unknown (a sign-in whose answer has not
    // come) a link would carry the former account's handle: the cells wait.
    void popoverLinksWaitForTheAccountInUse()
    {
        load({});
        TrayController tray(model.get(), windows->commands(), false);
        TrayPopover *popover = tray.popover();
        popover->showAt(QRect(900, 0, 20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(popover));
        QVERIFY(!popover->linkCells().isEmpty());
        QVERIFY(popover->linkCells().first()->isEnabled());

        // While the sign-in answer is held, the account in use is unknown. The cells disable, and
        // a click copies nothing.
        const int held = h->signInHeld(*model);
        QTRY_VERIFY(!popover->linkCells().first()->isEnabled());
        popover->linkCells().first()->click();
        QVERIFY(h->desktop->copies.isEmpty());

        // After release the model can act again. The same cell enables, and one click makes
        // exactly one copy.
        h->transport->release(held);
        QTRY_VERIFY(model->canAct());
        QTRY_VERIFY(popover->linkCells().first()->isEnabled());
        popover->linkCells().first()->click();
        QCOMPARE(h->desktop->copies.size(), 1);
    }

    // The popover follows the minute tick and a sign-in that lapses while it is open.
    void popoverFollowsTheTickAndTheSignIn()
    {
        load({});
        TrayController tray(model.get(), windows->commands(), false);
        TrayPopover *popover = tray.popover();
        popover->showAt(QRect(600, 0, 20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(popover));
        auto *date = popover->findChild<QLabel *>(QStringLiteral("popoverDate"));
        QCOMPARE(date->text(), QStringLiteral("Tuesday, Mar 4"));
        // One day and a tick move the date label to the next day without reopening.
        h->clock->advance(24 * 60 * 60);
        Q_EMIT model->ticked();
        QCOMPARE(date->text(), QStringLiteral("Wednesday, Mar 5"));
        // Signing out while open swaps the content for the sign-in panel.
        model->signOut();
        QVERIFY(shows(popover, QStringLiteral("popoverSignIn")));
        QVERIFY(!shows(popover, QStringLiteral("popoverContent")));
    }

    void popoverHidesAndKeepsItsSignIn()
    {
        model->signOut();
        TrayController tray(model.get(), windows->commands(), false);
        tray.togglePopover();
        QVERIFY(tray.isPopoverVisible());
        // The QPointer shows that the same panel survives a hide and a reopen, so an exchange in
        // progress is not lost.
        QPointer<SignInPanel> panel = tray.popover()->findChild<SignInPanel *>();
        QVERIFY(panel);
        tray.togglePopover();
        QVERIFY(!tray.isPopoverVisible());
        tray.togglePopover();
        QCOMPARE(tray.popover()->findChild<SignInPanel *>(), panel.data());

        // Footer: names for screen readers and tooltips.
        const auto *refresh = tray.popover()->findChild<QToolButton *>(QStringLiteral("popoverRefresh"));
        QCOMPARE(refresh->toolTip(), QStringLiteral("Refresh"));
        QCOMPARE(tray.popover()->findChild<QToolButton *>(QStringLiteral("popoverQuit"))->toolTip(),
                 QStringLiteral("Quit Brindaro"));
        QCOMPARE(tray.popover()->findChild<QToolButton *>(QStringLiteral("popoverQuit"))->accessibleName(),
                 QStringLiteral("Quit"));
        QCOMPARE(tray.popover()->findChild<QToolButton *>(QStringLiteral("popoverSettings"))->accessibleName(),
                 QStringLiteral("Settings"));
    }

    // The bus is private to the test. The controller follows the host before any watcher exists,
    // so no icon can appear yet.
    void iconComesWithATrayHostStartingLater()
    {
        // As at login: Brindaro first, the tray host after it.
        PrivateBus bus;
        QVERIFY(bus.isValid());
        TrayHost host(bus.connect());
        TrayController tray(model.get(), windows->commands(), false);
        tray.followHost(&host);
        QVERIFY(!tray.icon());

        // Once a watcher registers on the bus, the icon appears, visible, with the tray menu as
        // its context menu.
        FakeTrayWatcher watcher;
        QVERIFY(watcher.start(bus.connect()));
        QTRY_VERIFY(tray.icon());
        QVERIFY(tray.icon()->isVisible());
        QCOMPARE(tray.icon()->contextMenu(), tray.menu());
    }

    void popoverSignInStartsAfreshAfterASignOut()
    {
        model->signOut();
        TrayController tray(model.get(), windows->commands(), false);
        tray.togglePopover();
        QPointer<SignInPanel> first = tray.popover()->findChild<SignInPanel *>();
        QVERIFY(first);
        // Signed in, as the panel's own exchange ends.
        h->tokens->store(QStringLiteral("tok"), model->baseURL());
        load({});
        // The panel that did it goes: it would still say "Signed in".
        QTRY_VERIFY(!first);
        QVERIFY(shows(tray.popover(), QStringLiteral("popoverContent")));

        model->signOut();
        QTRY_VERIFY(shows(tray.popover(), QStringLiteral("popoverSignIn")));
        auto *second = tray.popover()->findChild<SignInPanel *>();
        QVERIFY(second);
        QVERIFY(shows(second, QStringLiteral("signInStartFace")));
    }

    void popoverShareKeyOpensShare()
    {
        load({});
        TrayController tray(model.get(), windows->commands(), false);
        tray.togglePopover();
        QVERIFY(QTest::qWaitForWindowExposed(tray.popover()));
        // Ctrl+S in the popover opens the share window and closes the popover.
        QTest::keyClick(tray.popover(), Qt::Key_S, Qt::ControlModifier);
        auto *share = qobject_cast<QuickShareView *>(windows->window(QStringLiteral("share")));
        QVERIFY(share);
        QVERIFY(!tray.isPopoverVisible());
        // Its load ends (here without an answer) before the model goes.
        QTRY_VERIFY_WITH_TIMEOUT(!share->state()->loading(), 10000);
    }
};

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
