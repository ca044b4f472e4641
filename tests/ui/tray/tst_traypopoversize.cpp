// The popover on screens of real sizes: never taller than the screen's free
// height (today's list scrolls), as wide as a larger font needs, and a
// confirmation beside the service's state.
#include "support/ModelTestCase.h"
#include "ui/shared/BannerStack.h"
#include "ui/shared/BannerView.h"
#include "ui/shell/WindowManager.h"
#include "ui/tray/TrayController.h"
#include "ui/tray/TrayPopover.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Two screens side by side, as laptops have them.
const QRect TallScreen(0, 0, 1440, 900);
// Starts at x 1440, where TallScreen ends, so the two screens abut; their heights differ, 900
// against 768.
const QRect ShortScreen(1440, 0, 1366, 768);

// Looks a screen up by exact geometry and returns nullptr when none matches. The screens exist
// only because main writes these two rectangles into the offscreen platform's config.
QScreen *screenOf(const QRect &geometry)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->geometry() == geometry)
            return screen;
    }
    return nullptr;
}

// Whether `child` lies wholly inside `popover`'s own rectangle and shows.
bool wholeIn(const QWidget *popover, const QWidget *child)
{
    // A missing child, or one hidden relative to the popover, counts as not inside. This lets a
    // failed findChild fail the check instead of crashing.
    if (!child || !child->isVisibleTo(popover))
        return false;
    // Pairs the child's origin, mapped into popover coordinates, with its size. Since
    // popover->rect() starts at 0,0, a child that is partly clipped at any edge fails.
    const QRect at(child->mapTo(popover, QPoint(0, 0)), child->size());
    return popover->rect().contains(at);
}

} // namespace

// Each test builds its own TrayController over the shared model, while the WindowManager is
// rebuilt for every test in setUp.
class TestTrayPopoverSize : public ModelTestCase {
    Q_OBJECT

    std::unique_ptr<WindowManager> windows;

    // The refresh and the empty changes are scripted before model->refresh runs, so that single
    // refresh gets them. It loads three event types and the given bookings, then waits until no
    // sign-in is needed.
    void load(const QList<Booking> &upcoming)
    {
        HostSettings settings = ModelHarness::hostSettings();
        settings.eventTypes = {ModelHarness::eventType(QStringLiteral("intro"), QStringLiteral("Intro Call")),
                               ModelHarness::eventType(QStringLiteral("deep"), QStringLiteral("Deep Dive")),
                               ModelHarness::eventType(QStringLiteral("long"), QStringLiteral("Long Talk"))};
        h->scriptRefresh(upcoming, {}, settings);
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        QTRY_VERIFY(!model->needsSignIn());
    }

    // `count` meetings left today, 50 minutes apart.
    QList<Booking> busyDay(int count) const
    {
        // Ids run b0, b1, …, and the third booking argument grows by 50 per meeting: 5, 55, 105,
        // and so on.
        QList<Booking> list;
        for (int i = 0; i < count; ++i)
            list.append(h->booking(QStringLiteral("b%1").arg(i), QStringLiteral("intro"), 5 + 50 * i, 30,
                                   BookingStatus::confirmed, QStringLiteral("Guest %1 Example").arg(i)));
        return list;
    }

    // The popover beside an icon on a panel at the top of `screen`.
    TrayPopover *showOn(TrayController &tray, const QRect &screen)
    {
        // The anchor is a 22 px icon 1000 px in from the screen's left edge and 2 px below its
        // top. On ShortScreen that gives x 2440, y 2.
        TrayPopover *popover = tray.popover();
        popover->showAt(QRect(screen.left() + 1000, screen.top() + 2, 22, 22));
        // Returns nullptr when the window never shows, so callers must QVERIFY the result.
        if (!QTest::qWaitForWindowExposed(popover))
            return nullptr;
        // Gives the popover's layouts a moment to settle before sizes are read.
        QTest::qWait(50);
        return popover;
    }

protected:
    void setUp() override { windows = std::make_unique<WindowManager>(model.get()); }
    void tearDown() override
    {
        // Settling is checked only after windows.reset(), so the WindowManager is released even
        // when settling fails and QVERIFY returns early.
        const bool settled = settle();
        windows.reset();
        QVERIFY(settled);
    }

private Q_SLOTS:
    // Runs before the other tests, which use screenOf(...) without a null check.
    void screensAreThere()
    {
        QVERIFY(screenOf(TallScreen));
        QVERIFY(screenOf(ShortScreen));
    }

    void busyDayFitsTheScreen_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<int>("meetings");
        QTest::addColumn<bool>("banner");
        // The 12-meeting row still overflows 768 px, and the banner row adds an offline banner on
        // top of 16.
        QTest::newRow("16 on 900 px") << TallScreen << 16 << false;
        QTest::newRow("16 on 768 px") << ShortScreen << 16 << false;
        QTest::newRow("12 on 768 px") << ShortScreen << 12 << false;
        QTest::newRow("16 and a banner on 768 px") << ShortScreen << 16 << true;
    }
    // Header, next meeting, links, Share times and the footer all show, and
    // today's list scrolls to reach the rest.
    void busyDayFitsTheScreen()
    {
        QFETCH(QRect, screen);
        QFETCH(int, meetings);
        QFETCH(bool, banner);
        load(busyDay(meetings));
        QCOMPARE(model->today().size(), meetings);
        if (banner)
            model->handle(std::make_exception_ptr(APIError::offline()), false);
        TrayController tray(model.get(), windows->commands(), false);
        TrayPopover *popover = showOn(tray, screen);
        QVERIFY(popover);
        const QRect area = screenOf(screen)->availableGeometry();
        const QString where = QDebug::toString(popover->frameGeometry());
        // The height must fit at once. The position is retried with QTRY, because the popover may
        // still be moved onto the screen.
        QVERIFY2(popover->height() <= area.height(), qPrintable(where));
        QTRY_VERIFY2(area.contains(popover->frameGeometry()), qPrintable(where));
        // Every fixed part of the popover must lie wholly inside it. The name doubles as the
        // failure message.
        for (const char *name : {"popoverHeader", "popoverNextMeeting", "popoverLinks", "popoverShare",
                                 "popoverFooter", "popoverOpen", "popoverSettings", "popoverQuit"})
            QVERIFY2(wholeIn(popover, popover->findChild<QWidget *>(QLatin1String(name))), name);
        if (banner) {
            const auto views = popover->findChild<BannerStack *>(QStringLiteral("popoverBanners"))->views();
            QCOMPARE(views.size(), 1);
            QTRY_VERIFY(wholeIn(popover, views.first()));
        }

        auto *today = popover->findChild<QScrollArea *>(QStringLiteral("popoverTodayScroll"));
        QVERIFY(wholeIn(popover, today));
        QVERIFY2(today->verticalScrollBar()->maximum() > 0, "today's list does not scroll");
        // At least two meetings in view.
        const int row = popover->findChild<QWidget *>(QStringLiteral("popoverTimeline"))->height() / meetings;
        QVERIFY2(today->height() >= 2 * row, qPrintable(QStringLiteral("%1 px for rows of %2").arg(today->height()).arg(row)));
        // The last meeting is reached by scrolling.
        today->verticalScrollBar()->setValue(today->verticalScrollBar()->maximum());
        const QWidget *timeline = today->widget();
        QCOMPARE(timeline->mapTo(today->viewport(), QPoint(0, timeline->height())).y(), today->viewport()->height());
    }

    // A quiet day takes only the height it needs.
    void quietDayTakesItsOwnHeight()
    {
        load(busyDay(2));
        TrayController tray(model.get(), windows->commands(), false);
        TrayPopover *popover = showOn(tray, ShortScreen);
        QVERIFY(popover);
        auto *today = popover->findChild<QScrollArea *>(QStringLiteral("popoverTodayScroll"));
        // Two meetings leave no scroll range. The scroll area is exactly as tall as its content.
        QCOMPARE(today->verticalScrollBar()->maximum(), 0);
        QCOMPARE(today->height(), today->widget()->height());
        // The popover has no spare height: it is as tall as its layout needs at its current width.
        QCOMPARE(popover->height(), popover->layout()->totalHeightForWidth(popover->width()));
    }

    void confirmationStandsBesideTheServicesState_data()
    {
        QTest::addColumn<bool>("expired");
        QTest::addColumn<QString>("button");
        // Each error kind pairs with the banner button that offers its way out.
        QTest::newRow("offline") << false << "bannerRetry";
        QTest::newRow("session expired") << true << "bannerSignIn";
    }
    // Copying a link while offline, or with the session expired, confirms the
    // copy beside the state and its way out, never in place of them.
    void confirmationStandsBesideTheServicesState()
    {
        QFETCH(bool, expired);
        QFETCH(QString, button);
        load(busyDay(16));
        if (expired)
            model->handle(std::make_exception_ptr(APIError::unauthorized()), false);
        else
            model->handle(std::make_exception_ptr(APIError::offline()), false);
        TrayController tray(model.get(), windows->commands(), false);
        TrayPopover *popover = showOn(tray, ShortScreen);
        QVERIFY(popover);
        auto *stack = popover->findChild<BannerStack *>(QStringLiteral("popoverBanners"));
        QCOMPARE(stack->views().size(), 1);
        // The banner's message is taken before the click, so the check after it can prove the
        // banner was not replaced.
        const QString state = stack->views().first()->banner().message;

        // The first link cell copies the "intro" event type's link, whose title is Intro Call,
        // hence the expected caption.
        popover->linkCells().first()->click();
        auto *caption = popover->findChild<QLabel *>(QStringLiteral("popoverCaption"));
        QVERIFY(caption->isVisibleTo(popover));
        QCOMPARE(caption->text(), QStringLiteral("Copied link for Intro Call"));
        // The state stays, with its way out.
        QCOMPARE(stack->views().size(), 1);
        QCOMPARE(stack->views().first()->banner().message, state);
        QVERIFY(stack->views().first()->findChild<QPushButton *>(button)->isVisibleTo(popover));
        // And all of it on screen.
        QTRY_VERIFY(wholeIn(popover, caption));
        QVERIFY(wholeIn(popover, stack->views().first()));
        QVERIFY(wholeIn(popover, popover->findChild<QWidget *>(QStringLiteral("popoverFooter"))));
        // Even with both the caption and the banner showing, the popover still fits ShortScreen's
        // free area.
        QVERIFY(screenOf(ShortScreen)->availableGeometry().contains(popover->frameGeometry()));
    }

    // At 14 points the popover grows with the font: the date and a banner's
    // text read whole.
    void largerFontWidensIt()
    {
        const QFont desktopFont = QApplication::font();
        // The guard restores the desktop font even when a check returns early, so later tests keep
        // the normal size.
        const auto restoreFont = qScopeGuard([desktopFont] { QApplication::setFont(desktopFont); });
        QFont font = desktopFont;
        font.setPointSizeF(14);
        QApplication::setFont(font);
        // A long weekday.
        h->clock->set(QDateTime(QDate(2025, 9, 24), QTime(9, 0), Qt::UTC));
        load(busyDay(3));
        model->setBanner(Banner{QStringLiteral("The booking with Hugo Fernández was changed on the web; "
                                               "your change to it was not sent."),
                                Banner::Kind::error, true});
        TrayController tray(model.get(), windows->commands(), false);
        TrayPopover *popover = showOn(tray, TallScreen);
        QVERIFY(popover);

        auto *date = popover->findChild<QLabel *>(QStringLiteral("popoverDate"));
        // The date reads weekday, short month, day, which is why a long weekday widens it.
        QCOMPARE(date->text(), QStringLiteral("Wednesday, Sep 24"));
        QVERIFY2(date->width() >= date->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 of %2").arg(date->width()).arg(date->sizeHint().width())));
        QVERIFY(wholeIn(popover, date));
        // The widening is measured against TrayPopover::baseWidth, the width at the normal font.
        QVERIFY(popover->width() > TrayPopover::baseWidth);
        for (auto *button : popover->findChild<QWidget *>(QStringLiteral("popoverFooter"))->findChildren<QToolButton *>())
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->objectName()));
        // Today's times keep their hours.
        const auto times = popover->findChildren<QLabel *>(QStringLiteral("timelineTime"));
        // Three labels, one per meeting from busyDay(3).
        QCOMPARE(times.size(), 3);
        for (const QLabel *time : times)
            QVERIFY2(time->fontMetrics().horizontalAdvance(time->text()) <= time->contentsRect().width(),
                     qPrintable(time->text()));

        const auto views = popover->findChild<BannerStack *>(QStringLiteral("popoverBanners"))->views();
        QCOMPARE(views.size(), 1);
        // Whole: not cut after its second line.
        const auto *message = views.first()->findChild<QLabel *>(QStringLiteral("bannerMessage"));
        // QTRY waits for the label to take the banner's full message before heights are compared.
        QTRY_COMPARE(message->text(), views.first()->banner().message);
        // The label must be at least as tall as its wrapped text needs at its current width, so no
        // line is cut off.
        QVERIFY(message->height() >= message->heightForWidth(message->width()));
        QVERIFY(wholeIn(popover, views.first()));
    }
};

int main(int argc, char **argv)
{
    // The temporary directory lives until main returns, so the config file exists for the whole
    // run.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    // Without the screen config the tests cannot run, so main exits with 1.
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    // Builds one screen entry at 96 dpi with a device pixel ratio of 1, so logical pixels equal
    // the rectangles above.
    const auto screen = [](const QRect &r, const char *name) {
        return QStringLiteral(R"({"name": "%1", "x": %2, "y": %3, "width": %4, "height": %5,)"
                              R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
            .arg(QLatin1String(name))
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height());
    };
    file.write(QStringLiteral(R"({"screens": [%1, %2]})")
                   .arg(screen(TallScreen, "tall"), screen(ShortScreen, "short"))
                   .toUtf8());
    file.close();
    // Set before QApplication is built, because the platform plugin and its screens are chosen
    // during construction.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // The test object is created only after the application exists, because its fixture and
    // widgets need it.
    TestTrayPopoverSize test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_traypopoversize.moc"
