#include "app/AppModel.h"
#include "app/services/InstanceLock.h"
#include "app/services/KeyringTokenStore.h"
#include "app/services/Notifier.h"
#include "app/services/QuitSignals.h"
#include "app/services/SingleInstance.h"
#include "app/services/StartupPhases.h"
#include "app/services/TrayHost.h"
#include "app/services/Updater.h"
#include "core/BuildInfo.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/AppStyle.h"
#include "ui/shell/AppDelegate.h"
#include "ui/shell/UpdateNotice.h"
#include "ui/shell/WindowManager.h"
#include "ui/tray/TrayController.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QFileInfo>
#include <QSettings>

#include <chrono>
#include <cstdio>
#include <future>

#include <memory>

int main(int argc, char **argv)
{
    StartupPhases::mark("main");
    QCoreApplication::setOrganizationName(QStringLiteral("Brindaro"));
    QCoreApplication::setApplicationName(QStringLiteral("Brindaro"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(BuildInfo::version));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Companion for your Brindaro booking page."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption server(QStringLiteral("server"),
                                    QStringLiteral("Use this service address from now on (stored as the server URL)."),
                                    QStringLiteral("url"));
    // A separate keyring service keeps a demo's or a test account's token apart from the real one.
    const QCommandLineOption keyringService(QStringLiteral("keyring-service"),
                                            QStringLiteral("Keyring service name of the token items (default %1).")
                                                .arg(QString::fromLatin1(KeyringTokenStore::serviceName)),
                                            QStringLiteral("name"), QString::fromLatin1(KeyringTokenStore::serviceName));
    // Bound to a key in the desktop's settings, this opens Share Times wherever the global key cannot be grabbed.
    const QCommandLineOption share(QStringLiteral("share"),
                                   QStringLiteral("Open Share Times (in the running Brindaro, if there is one)."));
    parser.addOptions({server, keyringService, share});
    {
        // Help and version need no display, so they are answered before the
        // application that opens one. With an option only Qt's GUI knows, the
        // full pass below decides.
        QCoreApplication bare(argc, argv);
        if (parser.parse(QCoreApplication::arguments())) {
            if (parser.isSet(help))
                parser.showHelp();
            if (parser.isSet(version))
                parser.showVersion();
        }
    }

    QApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Brindaro"));
    QGuiApplication::setDesktopFileName(QStringLiteral("brindaro"));
    parser.process(app);
    QApplication::setStyle(new AppStyle);
    StartupPhases::mark("application");

    // A second start hands its wish to the running one and ends.
    SingleInstance instance(QDBusConnection::sessionBus(),
                            SingleInstance::serviceName(parser.value(keyringService),
                                                        QFileInfo(QSettings().fileName()).absolutePath()));
    const SingleInstance::Role role = instance.claim(parser.isSet(share), SingleInstance::tokenFromEnvironment());
    if (role == SingleInstance::Role::forwarded)
        return 0;
    // A running one that did not answer, or that listens on another session's
    // bus, still holds the data folder: never run beside it, and leave at once,
    // without having changed anything on disk or begun anything for a run this
    // start will not have, saying how to reach it instead. Taking the lock waits
    // for a write to reach the disk, so it runs beside the set-up below, up to
    // the model, whose stored settings may be written from then on. The cache
    // decodes on a thread of its own from the moment the folder is held, beside
    // the set-up up to the main window; the model takes it just before it shows.
    struct Held {
        InstanceLock::Outcome outcome;
        AppModel::CacheLoad cache;
    };
    const QString dataFolder = AppModel::defaultDataFolder();
    InstanceLock lock(dataFolder);
    std::future<Held> locking = std::async(std::launch::async, [&lock, dataFolder] {
        const InstanceLock::Outcome outcome = lock.tryLock();
        if (outcome == InstanceLock::Outcome::heldByAnother)
            return Held{outcome, {}};
        return Held{outcome, AppModel::loadCacheInBackground(dataFolder)};
    });
    StartupPhases::mark("single instance");

    auto notifier = std::make_shared<Notifier>();
    auto wake = WakeSource::system();
    // Reminders that came due while the computer slept go out on wake.
    QObject::connect(wake.get(), &WakeSource::woke, notifier.get(), &Notifier::rearm);

    // Declared after the application object, so it goes first: the decode
    // thread may wait in Qt's thread pool, which the application takes down.
    const Held held = locking.get();
    if (held.outcome == InstanceLock::Outcome::heldByAnother) {
        std::fprintf(stderr, "%s\n", qPrintable(SingleInstance::refusedStartText(role, lock.holder())));
        return 1;
    }
    StartupPhases::mark("data folder locked");

    auto tokens = std::make_shared<KeyringTokenStore>(
        std::make_unique<QtKeychainBackend>(parser.value(keyringService)));
    // Read in the background once the first frame is out (the model's start):
    // the window shows the cached content at once, and a locked keyring only
    // delays signing in. After the wait the sign-in page shows; an unlock that
    // comes later still signs the host in.
    tokens->loadLater(std::chrono::seconds(5));

    AppModel::Services services;
    services.tokens = tokens;
    services.notifications = notifier;
    services.desktop = DesktopServices::system();
    services.wake = wake;
    services.transports = TransportFactory::system();
    services.cached = held.cache.snapshot;
    services.cachedHistory = held.cache.history;
    AppModel model(std::move(services));
    if (parser.isSet(server))
        model.setServerURL(parser.value(server));

    Updater updater(TransportFactory::system(), std::make_shared<QSettings>());
    UpdateNotice updateNotice(&updater, DesktopServices::system(), QString::fromLatin1(BuildInfo::version));

    WindowManager windows(&model);
    // The settings and onboarding windows use the one updater and notifier.
    windows.settingsServices().updater = &updater;
    windows.settingsServices().notifications = notifier.get();
    windows.commands()->setUpdater(&updater);
    AppDelegate delegate(&windows, model.desktopServices(), std::make_shared<QSettings>());
    QObject::connect(&instance, &SingleInstance::activateRequested, &delegate, &AppDelegate::activate);
    QObject::connect(&instance, &SingleInstance::shareRequested, &delegate, &AppDelegate::share);
    // The tray and the global key come right after the main window's first
    // frame. The tray host may start after Brindaro, as at login.
    TrayHost trayHost(QDBusConnection::sessionBus());
    StartupPhases::mark("services");
    std::unique_ptr<TrayController> tray;
    QObject::connect(&windows, &WindowManager::mainAppeared, &app, [&] {
        if (tray)
            return;
        tray = std::make_unique<TrayController>(&model, windows.commands(), false);
        tray->followHost(&trayHost);
        delegate.finishLaunching(notifier.get(), AppDelegate::systemHotKey());
    });

    // Built while the cache still decodes, shown only once it is adopted, so the
    // first frame already holds the cached content.
    windows.create(QStringLiteral("main"));
    StartupPhases::mark("window built");
    model.adoptCache();
    StartupPhases::mark("cache adopted");
    windows.open(QStringLiteral("main"));
    StartupPhases::mark("shown");
    if (parser.isSet(share))
        windows.open(QStringLiteral("share"));
    QuitSignals::install();
    const int status = app.exec();
    // An edit in its pause or kept from a failed save goes out now, once, and
    // one on the wire is waited for; one that does not get through stays on
    // disk for the next start.
    model.finishPendingSaves(std::chrono::seconds(3));
    return status;
}
