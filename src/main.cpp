#include "app/AppModel.h"
#include "app/services/KeyringTokenStore.h"
#include "app/services/Notifier.h"
#include "app/services/Updater.h"
#include "core/BuildInfo.h"
#include "core/api/NetworkTransport.h"
#include "ui/shell/UpdateNotice.h"
#include "ui/shell/WindowManager.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>

#include <chrono>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brindaro"));
    QCoreApplication::setApplicationName(QStringLiteral("Brindaro"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(BuildInfo::version));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Brindaro"));
    QGuiApplication::setDesktopFileName(QStringLiteral("brindaro"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Companion for your Brindaro booking page."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption server(QStringLiteral("server"),
                                    QStringLiteral("Use this service address from now on (stored as the server URL)."),
                                    QStringLiteral("url"));
    // A separate keyring service keeps a demo's or a test account's token apart from the real one.
    const QCommandLineOption keyringService(QStringLiteral("keyring-service"),
                                            QStringLiteral("Keyring service name of the token items (default %1).")
                                                .arg(QString::fromLatin1(KeyringTokenStore::serviceName)),
                                            QStringLiteral("name"), QString::fromLatin1(KeyringTokenStore::serviceName));
    parser.addOptions({server, keyringService});
    parser.process(app);

    auto tokens = std::make_shared<KeyringTokenStore>(
        std::make_unique<QtKeychainBackend>(parser.value(keyringService)));
    // Read in the background: the window shows the cached content at once, and a
    // locked keyring only delays signing in. After the wait the sign-in page shows;
    // an unlock that comes later still signs the host in.
    tokens->loadInBackground(std::chrono::seconds(5));

    auto notifier = std::make_shared<Notifier>();
    auto wake = WakeSource::system();
    // Reminders that came due while the computer slept go out on wake.
    QObject::connect(wake.get(), &WakeSource::woke, notifier.get(), &Notifier::rearm);

    AppModel::Services services;
    services.tokens = tokens;
    services.notifications = notifier;
    services.desktop = DesktopServices::system();
    services.wake = wake;
    services.transports = TransportFactory::system();
    AppModel model(std::move(services));
    if (parser.isSet(server))
        model.setServerURL(parser.value(server));

    Updater updater(NetworkTransport::shared(), std::make_shared<QSettings>());
    UpdateNotice updateNotice(&updater, DesktopServices::system(), QString::fromLatin1(BuildInfo::version));

    WindowManager windows(&model);
    windows.open(QStringLiteral("main"));
    return app.exec();
}
