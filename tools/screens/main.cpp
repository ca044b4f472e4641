// Saves a PNG of every page and window of the app, on the demo data of the
// loopback fake service, at the default and the minimum window size, in a
// light and a dark palette.
//
//   brindaro-screens <folder>      (run with QT_QPA_PLATFORM=offscreen)
#include "network/NetworkTransport.h"
#include "support/DarkPalette.h"
#include "support/FakeService.h"
#include "support/ModelHarness.h"
#include "ui/bookings/BookingDetail.h"
#include "ui/bookings/BookingsView.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/polls/PollCard.h"
#include "ui/polls/PollsView.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/shell/WindowManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// Together with g_theme, sets the file names that save writes. main sets both: g_folder once, and
// g_theme again before each theme is shot.
QString g_folder;
QString g_theme;

// QTest::qWait keeps processing events while it waits, so pending layouts, repaints and model
// updates land before a grab.
void settle(int ms = 250)
{
    QTest::qWait(ms);
}

// Writes the image to <folder>/<theme>-<name>.png and prints that path on stdout. For example,
// with the default folder, the dark theme and the name "main-palette-940x620", the file is
// "screens/dark-main-palette-940x620.png".
void save(QWidget *widget, const QString &name)
{
    settle();
    const QString path = g_folder + QLatin1Char('/') + g_theme + QLatin1Char('-') + name + QStringLiteral(".png");
    widget->grab().save(path);
    QTextStream(stdout) << path << Qt::endl;
}


// The first size is the default window size and the last is the minimum. Code further down relies
// on this order through sizes.first() and sizes.last().
const QList<QSize> sizes = {QSize(1180, 760), QSize(940, 620)};

// Appends the size to a name, so sized("main-palette", QSize(1180, 760)) gives
// "main-palette-1180x760".
QString sized(const QString &name, QSize size)
{
    return name + QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
}

// Saves one picture per entry in sizes. The window is left at the last size, the minimum.
void shootWindow(QWidget *window, const QString &name)
{
    for (const QSize size : sizes) {
        window->resize(size);
        save(window, sized(name, size));
    }
}

// A dialog that does not become visible within qWaitFor's default timeout is skipped and no file
// is written. adjustSize gives the dialog its natural size before the grab.
void shootDialog(QWidget *dialog, const QString &name)
{
    if (!QTest::qWaitFor([dialog] { return dialog->isVisible(); }))
        return;
    dialog->adjustSize();
    save(dialog, name);
}

// Builds a fresh AppModel against the service for each theme and drives it through each scene,
// saving pictures as it goes. Returns false only when the first refresh brings neither upcoming
// bookings nor polls, or when loading does not end within 10 seconds. main treats either case as
// the service giving no data.
bool shootTheme(FakeService &service)
{
    const QUrl server = service.baseUrl();
    const QString token = service.token();
    ModelHarness h;
    h.tokens = std::make_shared<InMemoryTokenStore>(token);
    AppModel::Services services = h.services();
    services.transports = std::make_shared<FixedTransportFactory>(NetworkTransport::shared());
    services.clock = Clock::system();
    services.settings->setValue(QStringLiteral("serverURL"), server.toString());
    AppModel model(services);
    ModelTest::run(model.refresh(false));
    if (model.snapshot().upcoming.isEmpty() && model.snapshot().polls.isEmpty())
        return false;

    WindowManager windows(&model);
    auto *main = qobject_cast<MainWindow *>(windows.open(QStringLiteral("main")));
    // Waits up to 10 seconds for the window's first load, so the section pictures show data rather
    // than a loading state.
    if (!QTest::qWaitFor([&model] { return !model.loading(); }, 10000))
        return false;
    for (const AppSection section : AppSection::allCases()) {
        model.setSection(section);
        QTest::qWait(100);
        shootWindow(main, QStringLiteral("main-") + section.rawValue());
    }

    // An edit the service refused: its banner offers Retry and Discard Changes.
    model.setSection(AppSection::availability);
    // Arms one 422 so that the save this edit starts is refused. If the admin call fails, the
    // whole unsaved-edit scene is skipped.
    if (service.admin(QStringLiteral("faults?status=422&count=1"))) {
        model.editSettings([](HostSettings &s) { s.minNoticeMinutes += 15; });
        if (QTest::qWaitFor([&model] { return model.unsavedChangesBanner().has_value(); }, 5000))
            shootWindow(main, QStringLiteral("main-availability-unsaved"));
        // Its Retry on a slow service: the kept edit stays in view, saying it is being saved.
        if (service.admin(QStringLiteral("faults?latency=3000"))) {
            // With a 3-second latency armed, the retried save stays pending long enough for
            // saving() to be seen and photographed.
            model.retryUnsavedChanges();
            if (QTest::qWaitFor([&model] { return model.saving(); }, 5000))
                shootWindow(main, QStringLiteral("main-availability-saving"));
            (void)QTest::qWaitFor([&model] { return !model.hasUnsavedChanges(); }, 10000);
            service.admin(QStringLiteral("reset"));
        }
        // Runs even when no banner appeared, so the later scenes start without a kept edit.
        model.discardUnsavedChanges();
        (void)QTest::qWaitFor([&model] { return !model.loading(); }, 5000);
    }

    // A booking picked, then its cancel confirmation.
    model.setSection(AppSection::bookings);
    if (!model.snapshot().upcoming.isEmpty()) {
        // Picking the first upcoming booking opens its detail pane, which the next picture shows.
        model.setSelectedBooking(model.snapshot().upcoming.first().id);
        shootWindow(main, QStringLiteral("main-bookings-detail"));
        // The button is looked up by object name and clicked only when enabled. A missing or
        // disabled button skips the confirmation picture.
        if (auto *cancel = main->findChild<QAbstractButton *>(QStringLiteral("cancelButton")); cancel && cancel->isEnabled()) {
            cancel->click();
            if (auto *box = main->findChild<QMessageBox *>()) {
                shootDialog(box, QStringLiteral("confirm-cancel-booking"));
                // Rejecting the box dismisses the confirmation without confirming it, so the
                // booking is not cancelled.
                box->reject();
            }
        }
    }

    // The event type editor with a question added.
    model.setSection(AppSection::types);
    // The question editor is shot only at the minimum size, which is why the name below uses
    // sizes.last().
    main->resize(sizes.last());
    settle();
    QWidget *types = main->currentPage();
    // No picture is saved if the field is missing. The add button is optional: without it the
    // picture shows the typed text only.
    if (auto *field = types->findChild<QLineEdit *>(QStringLiteral("questionField"))) {
        field->setText(QStringLiteral("Anything we should prepare?"));
        if (auto *add = types->findChild<QAbstractButton *>(QStringLiteral("addQuestion")))
            add->click();
        save(main, sized(QStringLiteral("main-types-question"), sizes.last()));
    }

    // Delete Poll's confirmation, and the new poll sheet.
    model.setSection(AppSection::polls);
    QTest::qWait(100);
    if (auto *page = qobject_cast<PollsView *>(main->currentPage()); page && !page->cards().isEmpty()) {
        // Emits the card's signal directly instead of clicking it. The page then exposes the box
        // it raised through confirmation().
        Q_EMIT page->cards().first()->deleteRequested();
        if (QMessageBox *box = page->confirmation()) {
            shootDialog(box, QStringLiteral("confirm-delete-poll"));
            box->reject();
        }
    }
    // Returns to the default size, because the earlier scenes left the window at the minimum.
    main->resize(sizes.first());
    windows.commands()->action(Command::newPoll)->trigger();
    if (QDialog *sheet = main->newPollSheet()) {
        save(sheet, QStringLiteral("sheet-new-poll"));
        sheet->reject();
    }

    // The command palette over the today page.
    model.setSection(AppSection::today);
    // The palette is opened by one trigger and closed by the second, once both sizes are saved.
    windows.commands()->action(Command::palette)->trigger();
    shootWindow(main, QStringLiteral("main-palette"));
    windows.commands()->action(Command::palette)->trigger();

    for (const QString &id : {QStringLiteral("share"), QStringLiteral("onboarding"), QStringLiteral("about")}) {
        QWidget *window = windows.open(id);
        if (!window)
            continue;
        // The about window is saved at its own size. share and onboarding are resized through both
        // sizes.
        if (id == QLatin1String("about")) {
            save(window, QStringLiteral("window-about"));
        } else {
            shootWindow(window, QStringLiteral("window-") + id);
        }
        window->close();
    }

    if (QWidget *settings = windows.open(QStringLiteral("settings"))) {
        // Only buttons whose object name starts with "tab:" count as tabs. mid(4) drops that
        // prefix, so a tab named "tab:General" is saved as "window-settings-general".
        for (QAbstractButton *tab : settings->findChildren<QAbstractButton *>()) {
            if (!tab->objectName().startsWith(QLatin1String("tab:")))
                continue;
            tab->click();
            save(settings, QStringLiteral("window-settings-") + tab->objectName().mid(4).toLower());
        }
        settings->close();
    }
    // A type the web deleted while the host renamed it, then two cancels the
    // service refused: three banners side by side. Then an edit the service
    // refused, which the Settings window shows beside the notice.
    model.setShowPalette(false);
    model.setSection(AppSection::bookings);
    // Reads the eventTypes array from the answer to an empty settings post. If there is no answer,
    // the array stays empty and the whole conflict scene below is skipped.
    const std::optional<QByteArray> document = service.adminAnswer(QStringLiteral("settings"), "{}");
    const QJsonArray webTypes =
        document ? QJsonDocument::fromJson(*document).object().value(QStringLiteral("eventTypes")).toArray()
                 : QJsonArray();
    // The scene needs two upcoming bookings for the two refused cancels, at least two web types so
    // that removing one still leaves one, and a draft of the settings to edit.
    if (model.snapshot().upcoming.size() >= 2 && webTypes.size() >= 2 && model.draftSettings()) {
        QJsonArray kept = webTypes;
        kept.removeFirst();
        service.admin(QStringLiteral("settings"),
                      QJsonDocument(QJsonObject{{QStringLiteral("eventTypes"), kept}}).toJson());
        // The type the web removes is the one renamed here. That overlap is what produces the
        // notice banner.
        const QString renamed = webTypes.first().toObject().value(QStringLiteral("id")).toString();
        model.editSettings([renamed](HostSettings &s) {
            for (EventType &type : s.eventTypes) {
                if (type.id == renamed)
                    type.title += QStringLiteral(" (new)");
            }
        });
        // Reports whether at least count banners have the given subject.
        const auto has = [&model](Banner::Subject subject, int count) {
            int n = 0;
            for (const BannerState::Entry &entry : model.banners())
                n += entry.banner.subject == subject ? 1 : 0;
            return n >= count;
        };
        (void)QTest::qWaitFor([&] { return has(Banner::Subject::notice, 1) && !model.saving(); }, 5000);
        // The two 503s hit POSTs only, so both cancels are refused while other requests still go
        // through.
        if (service.admin(QStringLiteral("faults?status=503&count=2&method=POST"))) {
            model.cancel(model.snapshot().upcoming.at(0));
            model.cancel(model.snapshot().upcoming.at(1));
            if (QTest::qWaitFor([&] { return has(Banner::Subject::action, 2) && !model.loading(); }, 5000))
                shootWindow(main, QStringLiteral("main-bookings-two-actions-and-notice"));
        }
        // The 422 hits PUTs only, so this settings save is refused without affecting other
        // requests.
        if (service.admin(QStringLiteral("faults?status=422&count=1&method=PUT"))) {
            model.editSettings([](HostSettings &s) { s.minNoticeMinutes += 15; });
            if (QTest::qWaitFor([&] { return model.unsavedChangesBanner() && !model.saving(); }, 5000)) {
                if (QWidget *settings = windows.open(QStringLiteral("settings"))) {
                    save(settings, QStringLiteral("window-settings-edit-and-notice"));
                    settings->close();
                }
            }
            model.discardUnsavedChanges();
        }
        // Clears the faults and restores the full list of web types. The refresh and dismissals
        // below then clear the model's banners, so the later pictures show none of this scene's
        // banners.
        service.admin(QStringLiteral("reset"));
        service.admin(QStringLiteral("settings"),
                      QJsonDocument(QJsonObject{{QStringLiteral("eventTypes"), webTypes}}).toJson());
        (void)QTest::qWaitFor([&model] { return !model.loading(); }, 5000);
        // The later pictures start from the service's demo data again.
        ModelTest::run(model.refresh(false));
        for (const BannerState::Entry &entry : model.banners())
            model.dismissBanner(entry.key);
    }

    // A cancel that failed offline, then a poll that finds the session expired:
    // both are said, and the banner offers Sign In.
    if (!model.snapshot().upcoming.isEmpty() && service.admin(QStringLiteral("faults?drop=1"))) {
        // With drop=1 armed, the next request's connection is closed without an answer, so the
        // cancel fails as it would offline.
        model.cancel(model.snapshot().upcoming.first());
        (void)QTest::qWaitFor([&model] { return model.banner().has_value(); }, 5000);
        if (service.admin(QStringLiteral("faults?status=401&count=1"))) {
            // The one 401 makes this poll find the session expired. The picture then shows it
            // beside the failed cancel.
            ModelTest::run(model.pollChanges(false));
            shootWindow(main, QStringLiteral("main-bookings-action-and-session"));
        }
        service.admin(QStringLiteral("reset"));
    }
    // Closes the window so that the next theme's run opens its own window on a fresh model.
    main->close();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A fixed locale keeps dates and numbers in the pictures the same whatever the machine's
    // settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Test mode moves the standard locations to test folders, so the run does not read or write
    // the user's real settings and data.
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = app.arguments();
    // The first argument names the output folder. Without it, pictures go to "screens" under the
    // current directory, created here if it does not exist.
    g_folder = args.size() > 1 ? args.at(1) : QStringLiteral("screens");
    QDir().mkpath(g_folder);

    FakeService service;
    if (!service.start()) {
        QTextStream(stderr) << "The fake service did not start.\n";
        return 1;
    }
    // The palette the app started with is kept so that the light pass uses it. Only the dark pass
    // swaps in darkPalette().
    const QPalette light = QApplication::palette();
    for (const QString &theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        g_theme = theme;
        QApplication::setPalette(theme == QLatin1String("dark") ? darkPalette() : light);
        // Stops at the first theme that gets no data, so a failed light pass produces no dark
        // pictures.
        if (!shootTheme(service)) {
            QTextStream(stderr) << "No data came from the fake service.\n";
            return 1;
        }
    }
    return 0;
}
