// Signs in to a running fake service, opens every window and section of the
// application offscreen and saves each as a PNG; scripts/screens runs it.
#include "app/AppModel.h"
#include "app/services/DesktopServices.h"
#include "app/services/NotificationCenter.h"
#include "app/services/TokenStore.h"
#include "app/services/TransportFactory.h"
#include "app/services/WakeSource.h"
#include "ui/settings/SettingsView.h"
#include "ui/shell/WindowManager.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// The token the fake service was started with, for this run only.
class RunTokenStore : public TokenStore {
public:
    RunTokenStore(const QString &token, const QString &server)
    {
        m_items.insert(QStringLiteral("api-token"), token);
        m_items.insert(QStringLiteral("api-server"), server);
    }
    std::optional<QString> read(const QString &account) override
    {
        const QString value = m_items.value(account);
        return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    }
    bool write(const QString &value, const QString &account) override
    {
        m_items.insert(account, value);
        return true;
    }

private:
    QHash<QString, QString> m_items;
};

// Nothing reaches the desktop's notification server from a picture run.
class SilentNotifications : public NotificationCenter {
public:
    QCoro::Task<bool> requestAuthorization() override { co_return false; }
    QCoro::Task<bool> authorized() override { co_return false; }
    void announce(const ChangeEvent &, const QString &) override {}
    void scheduleReminders(const QList<Booking> &, int, const QHash<QString, QString> &) override {}
    void removeAllPending() override {}
};

// Runs the event loop for `ms`, or until `done` holds.
void settle(int ms, const std::function<bool()> &done = {})
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && !(done && done())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

bool save(QWidget *window, const QDir &out, const QString &name)
{
    // Layouts, fetched content and transitions come to rest first.
    settle(600);
    const QString path = out.filePath(name + QStringLiteral(".png"));
    if (!window || !window->grab().save(path)) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brindaro"));
    QCoreApplication::setApplicationName(QStringLiteral("Brindaro"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Saves a picture of every Brindaro window."));
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Address of the fake service."),
                                    QStringLiteral("url"));
    const QCommandLineOption token(QStringLiteral("token"), QStringLiteral("Token the fake service accepts."),
                                   QStringLiteral("token"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the pictures."),
                                 QStringLiteral("folder"), QStringLiteral("screens"));
    parser.addOptions({server, token, out});
    parser.process(app);
    if (!parser.isSet(server) || !parser.isSet(token)) {
        std::fprintf(stderr, "--server and --token are needed\n");
        return 2;
    }
    QDir folder(parser.value(out));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder.path()));
        return 1;
    }

    // Settings and data of this run stay apart from the host's own.
    QTemporaryDir home;
    AppModel::Services services;
    services.tokens = std::make_shared<RunTokenStore>(parser.value(token), parser.value(server));
    services.notifications = std::make_shared<SilentNotifications>();
    services.desktop = DesktopServices::system();
    services.wake = std::make_shared<WakeSource>();
    services.transports = TransportFactory::system();
    services.settings = std::make_shared<QSettings>(home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    services.dataFolder = home.filePath(QStringLiteral("Brindaro"));
    AppModel model(std::move(services));
    model.setServerURL(parser.value(server));

    WindowManager windows(&model);
    QWidget *main = windows.open(QStringLiteral("main"));
    model.start();
    settle(20000, [&] { return model.firstLoadDone() && !model.loading(); });
    if (!model.firstLoadDone()) {
        std::fprintf(stderr, "the fake service at %s gave no data\n", qPrintable(parser.value(server)));
        return 1;
    }

    bool ok = true;
    for (const AppSection section : AppSection::allCases()) {
        model.setSection(section);
        ok &= save(main, folder, QStringLiteral("main-") + section.rawValue());
    }
    for (const QString &id : {QStringLiteral("share"), QStringLiteral("onboarding"), QStringLiteral("about")})
        ok &= save(windows.open(id), folder, id);
    if (auto *settings = qobject_cast<SettingsView *>(windows.open(QStringLiteral("settings")))) {
        for (int i = 0; i < settings->count(); ++i) {
            settings->select(i);
            ok &= save(settings, folder, QStringLiteral("settings-") + settings->title(i).toLower());
        }
    }
    return ok ? 0 : 1;
}
