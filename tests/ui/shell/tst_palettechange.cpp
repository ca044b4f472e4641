// A desktop that turns dark at sunset changes the application's palette while
// the windows are open. Every page and window then looks as it would had it
// been opened in that palette, and again when the light comes back.
#include "core/models/SlotList.h"
#include "support/DarkPalette.h"
#include "support/ModelTestCase.h"
#include "ui/components/AppStyle.h"
#include "ui/components/Motion.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/settings/SettingsView.h"
#include "ui/shell/WindowManager.h"
#include "ui/tray/TrayController.h"
#include "ui/tray/TrayPopover.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {

// A picture of `widget` once it has stopped changing. The palette reaches
// the widgets in posted events, so the loop turns at least once.
QImage settled(QWidget *widget)
{
    // Both pictures start null, so the first comparison fails and at least two grabs are taken.
    // The loop ends when two grabs in a row match, or after three seconds, when the last grab is
    // used.
    QImage last;
    QImage now;
    (void)QTest::qWaitFor(
        [&] {
            last = now;
            now = widget->grab().toImage();
            return now == last;
        },
        3000);
    // Converted so the pixel comparison in difference() always sees one format.
    return now.convertToFormat(QImage::Format_RGB32);
}

// Empty when the pictures match; else how many pixels differ and where both
// pictures and the difference (marked red) were saved.
QString difference(const QImage &seen, const QImage &expected, const QString &name)
{
    // A size mismatch is reported at once, and no files are saved for it.
    if (seen.size() != expected.size())
        return QStringLiteral("%1: sizes differ").arg(name);
    // The copy is dimmed with translucent gray, so the red marks on differing pixels stand out.
    QImage marked = seen.copy();
    QPainter dim(&marked);
    dim.fillRect(marked.rect(), QColor(128, 128, 128, 160));
    dim.end();
    int count = 0;
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
            // Exact ARGB equality with no tolerance; a single changed pixel counts.
            if (seen.pixel(x, y) != expected.pixel(x, y)) {
                ++count;
                marked.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    }
    if (count == 0)
        return {};
    // The folder under the temp directory is created if it is missing.
    const QString folder = QDir::temp().filePath(QStringLiteral("brindaro-palettechange"));
    QDir().mkpath(folder);
    // Each run of non-alphanumeric characters becomes one hyphen, so "settings:2 to light" gives
    // "settings-2-to-light".
    const QString file = folder + QLatin1Char('/')
                         + QString(name).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    seen.save(file + QStringLiteral("-seen.png"));
    expected.save(file + QStringLiteral("-expected.png"));
    marked.save(file + QStringLiteral("-differs.png"));
    return QStringLiteral("%1: %2 pixels differ from a start in that palette; see %3-*.png").arg(name).arg(count).arg(file);
}

// Four open times this afternoon.
QByteArray timesToShare()
{
    SlotList times;
    times.type = QStringLiteral("intro");
    times.mode = QStringLiteral("ranked");
    // Hours 13 to 16 give four half-hour slots on a fixed UTC date, so each run shares the same
    // times.
    for (int hour = 13; hour <= 16; ++hour) {
        const QDateTime start(QDate(2025, 3, 4), QTime(hour, 0), Qt::UTC);
        times.slots.append(Slot(start, start.addSecs(1800), hour));
    }
    return ModelHarness::json(times.toJson());
}

} // namespace

class TestPaletteChange : public ModelTestCase {
    Q_OBJECT

    QPalette m_light;

    void setUp() override
    {
        // A static local runs its initializer once per process, so the style, the cursor flash and
        // the motion setting are applied on the first setUp and stay for every row.
        static const bool styled = [] {
            QApplication::setStyle(new AppStyle);
            // A caret that does not blink, and nothing caught mid-fade.
            QApplication::setCursorFlashTime(0);
            Motion::setEnabled(false);
            return true;
        }();
        Q_UNUSED(styled);
        // Captured before any row changes the palette. tearDown restores it, so each row starts
        // light.
        m_light = QApplication::palette();
        load();
    }
    void tearDown() override { QApplication::setPalette(m_light); }

    // Something on every page: a meeting under way, one pending, one
    // cancelled, a no-show, a poll, focus time, times to share.
    void load()
    {
        HostSettings settings = ModelHarness::hostSettings();
        settings.eventTypes.append(ModelHarness::eventType(QStringLiteral("demo"), QStringLiteral("Product Demo"), true,
                                                           QStringLiteral("#34C759")));
        // Weekdays 1 to 5 get two ranges in minutes from midnight: 540 to 720 and 780 to 1020.
        for (int day = 1; day <= 5; ++day)
            settings.availability.append(DayAvailability(day, {TimeRange(9 * 60, 12 * 60), TimeRange(13 * 60, 17 * 60)}));
        // On day 3 the focus block covers 840 to 960, inside the afternoon range.
        settings.focusBlocks.append(
            FocusBlock(QStringLiteral("f1"), 3, TimeRange(14 * 60, 16 * 60), QStringLiteral("Writing")));
        const QString meet = QStringLiteral("https://meet.google.com/abc-defg-hij");
        Booking noShow = h->booking(QStringLiteral("h2"), QStringLiteral("demo"), -3000, 30, BookingStatus::confirmed,
                                    QStringLiteral("Eve Gray"));
        noShow.noShow = true;
        const QList<Booking> upcoming{
            h->booking(QStringLiteral("b1"), QStringLiteral("intro"), -10, 30, BookingStatus::confirmed,
                       QStringLiteral("Ann Lee"), meet),
            h->booking(QStringLiteral("b2"), QStringLiteral("deep"), 300, 60, BookingStatus::pending,
                       QStringLiteral("Bo Chen")),
            h->booking(QStringLiteral("b3"), QStringLiteral("demo"), 1500, 30, BookingStatus::confirmed,
                       QStringLiteral("Cy Diaz"), meet),
            h->booking(QStringLiteral("b4"), QStringLiteral("intro"), 1600, 30, BookingStatus::cancelled,
                       QStringLiteral("Di Hart"))};
        const QList<Booking> history{h->booking(QStringLiteral("h1"), QStringLiteral("intro"), -1500, 30,
                                                BookingStatus::confirmed, QStringLiteral("Dee Fox")),
                                     noShow,
                                     h->booking(QStringLiteral("h3"), QStringLiteral("deep"), -4500, 60,
                                                BookingStatus::rejected, QStringLiteral("Fay Ito"))};
        Poll poll;
        poll.id = QStringLiteral("p1");
        poll.title = QStringLiteral("Team offsite");
        poll.minutes = 45;
        poll.voters = {QStringLiteral("Gus"), QStringLiteral("Hal")};
        poll.options = {{h->now().addDays(2), 2}, {h->now().addDays(3), 1}};

        // Each sync endpoint gets a canned answer before the refresh below asks for it.
        h->transport->respond("GET", QStringLiteral("sync/me"), 200, ModelHarness::accountJson());
        h->transport->keepDocument(QStringLiteral("sync/settings"), ModelHarness::json(settings.toJson()));
        h->transport->respond("GET", QStringLiteral("sync/bookings"), 200,
                              ModelHarness::list(QStringLiteral("bookings"), upcoming));
        h->transport->respond("GET", QStringLiteral("sync/history"), 200,
                              ModelHarness::list(QStringLiteral("bookings"), history));
        h->transport->respond("GET", QStringLiteral("sync/polls"), 200,
                              ModelHarness::json(QJsonObject{{QStringLiteral("polls"), QJsonArray{poll.toJson()}}}));
        h->transport->respond("GET", QStringLiteral("sync/google"), 200, R"({"connected":true})");
        // Slots are answered with respondAlways, because each row opens the share window twice,
        // once per starting palette.
        h->transport->respondAlways("GET", QStringLiteral("sync/slots"), 200, timesToShare());
        h->scriptEmptyChanges();
        // The refresh is driven to completion here, and the first load must be done before any
        // window opens.
        ModelTest::run(model->refresh(false));
        QVERIFY(model->firstLoadDone());
        h->settings->setValue(OnboardingView::onboardedKey(), true);
    }

    // Opens what `scene` names: "main:<section>" or "main:detail", "main:banner",
    // "main:palette" over Today; "settings:<tab>", "onboarding:<step>",
    // "share" with times picked, "tray", or a window by its id.
    QWidget *open(const QString &scene, WindowManager &windows, std::unique_ptr<TrayController> &tray)
    {
        // Section 0 is the text before the first colon, and section 1 is everything after it, so
        // "settings:3" gives "settings" and "3", and "share" gives "share" and "".
        const QString what = scene.section(QLatin1Char(':'), 0, 0);
        const QString detail = scene.section(QLatin1Char(':'), 1);
        if (what == QLatin1String("main")) {
            const bool bookingDetail = detail == QLatin1String("detail");
            // The selection is set or cleared on every main scene, so one row's state does not
            // carry into the next.
            model->setSelectedBooking(bookingDetail ? std::optional<QString>(QStringLiteral("b1")) : std::nullopt);
            // A detail that is not a section name, such as "banner" or "palette", falls back to
            // Today.
            model->setSection(bookingDetail ? AppSection(AppSection::bookings)
                                            : AppSection::fromRawValue(detail).value_or(AppSection::today));
            model->setBanner(detail == QLatin1String("banner")
                                 ? std::optional<AppModel::Banner>(AppModel::Banner{
                                       QStringLiteral("Server error (503)."), AppModel::Banner::Kind::error, true})
                                 : std::nullopt);
            QWidget *window = windows.open(what);
            // The palette overlay is set after the window opens. pictures() turns it off again
            // after closing.
            model->setShowPalette(detail == QLatin1String("palette"));
            return window;
        }
        if (what == QLatin1String("settings")) {
            auto *settings = qobject_cast<SettingsView *>(windows.open(what));
            settings->select(detail.toInt());
            return settings;
        }
        if (what == QLatin1String("onboarding")) {
            auto *onboarding = qobject_cast<OnboardingView *>(windows.open(what));
            // "onboarding:2" calls advance twice, so step 0 is the first screen.
            for (int step = 0; step < detail.toInt(); ++step)
                onboarding->advance();
            return onboarding;
        }
        if (what == QLatin1String("tray")) {
            // tray belongs to the caller, so the popover lives until pictures() returns. It is
            // shown against a fixed icon rectangle so its position repeats.
            tray = std::make_unique<TrayController>(model.get(), windows.commands(), false);
            tray->popover()->showAt(QRect(900, 2, 22, 22));
            return tray->popover();
        }
        // Any other name, such as "share" or "about", is opened as a window id.
        QWidget *window = windows.open(what);
        if (what == QLatin1String("share")) {
            auto *suggest = window->findChild<QPushButton *>(QStringLiteral("suggestBest"));
            // Waits until the button is enabled, which needs the slots served in load; on timeout
            // the null return makes pictures() return no pictures.
            if (!QTest::qWaitFor([suggest] { return suggest->isEnabled(); }))
                return nullptr;
            // Clicking it picks times, so the share window is pictured with a selection.
            suggest->click();
        }
        return window;
    }

    // Pictures of what `scene` names, opened in `start`: as it opens, then
    // after each switch to one of `then` while it shows.
    QList<QImage> pictures(const QString &scene, const QPalette &start, const QList<QPalette> &then)
    {
        // Set before the window is created, so the window opens in start.
        QApplication::setPalette(start);
        // A fresh window manager for each call means the second call opens new windows rather than
        // reusing the first call's.
        WindowManager windows(model.get());
        std::unique_ptr<TrayController> tray;
        QWidget *shown = open(scene, windows, tray);
        // An empty list here makes the size checks in the test function fail.
        if (!shown || !QTest::qWaitForWindowExposed(shown))
            return {};
        // One picture in the starting palette, then one after each switch: two switches give three
        // pictures.
        QList<QImage> taken{settled(shown)};
        for (const QPalette &palette : then) {
            QApplication::setPalette(palette);
            taken.append(settled(shown));
        }
        shown->close();
        model->setShowPalette(false);
        return taken;
    }

private Q_SLOTS:
    void everyWindowFollowsAPaletteChange_data()
    {
        QTest::addColumn<QString>("scene");
        // One row for each section.
        for (const AppSection section : AppSection::allCases())
            QTest::newRow(qPrintable(section.rawValue())) << QStringLiteral("main:") + section.rawValue();
        QTest::newRow("booking detail") << QStringLiteral("main:detail");
        QTest::newRow("banner") << QStringLiteral("main:banner");
        QTest::newRow("command palette") << QStringLiteral("main:palette");
        QTest::newRow("share times") << QStringLiteral("share");
        // Rows for settings tabs 0 to 5.
        for (int tab = 0; tab < 6; ++tab)
            QTest::addRow("settings %d", tab) << QStringLiteral("settings:%1").arg(tab);
        // One row for each onboarding step.
        for (int step = 0; step < OnboardingView::steps; ++step)
            QTest::addRow("onboarding %d", step) << QStringLiteral("onboarding:%1").arg(step);
        QTest::newRow("about") << QStringLiteral("about");
        QTest::newRow("tray popover") << QStringLiteral("tray");
    }
    void everyWindowFollowsAPaletteChange()
    {
        QFETCH(QString, scene);
        const QPalette dark = darkPalette();
        // Light, switched to dark, and back to light.
        const QList<QImage> switched = pictures(scene, m_light, {dark, m_light});
        // The reference: the same scene opened directly in dark.
        const QList<QImage> openedDark = pictures(scene, dark, {});
        QCOMPARE(switched.size(), 3);
        QCOMPARE(openedDark.size(), 1);
        // The picture after switching to dark must match the scene opened in dark, pixel for
        // pixel.
        const QString toDark = difference(switched.at(1), openedDark.first(), scene + QStringLiteral(" to dark"));
        QVERIFY2(toDark.isEmpty(), qPrintable(toDark));
        // After switching back, the picture must match the first light picture.
        const QString toLight = difference(switched.at(2), switched.at(0), scene + QStringLiteral(" to light"));
        QVERIFY2(toLight.isEmpty(), qPrintable(toLight));
    }
};

QTEST_MAIN(TestPaletteChange)
#include "tst_palettechange.moc"
