// The stored settings file as the app reads it at start. Every preference
// reads as a value of its kind; the older server key moves over only as an
// https address; the address in use is always one the token may be sent to;
// and what the start writes back reads back the same.
#include "app/ServiceAddresses.h"
#include "app/services/DesktopServices.h"
#include "app/services/StoredSettings.h"
#include "app/services/Updater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QString settingsFile()
{
    // In memory where the system offers it: a file is written and read again for every input.
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/brindaro-fuzz-XXXXXX")
                                                                          : QString());
    return folder.filePath(QStringLiteral("Brindaro.conf"));
}

// Plain http reaches this computer only.
bool tokenMayGo(const QUrl &base)
{
    if (!DesktopServices::isWebAddress(base))
        return false;
    if (base.scheme() == QLatin1String("https"))
        return true;
    const QString host = base.host();
    return host == QLatin1String("localhost") || host == QLatin1String("::1") || host.startsWith(QLatin1String("127."))
        || host.startsWith(QLatin1String("::ffff:127."));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Timers of the updater want an application.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = settingsFile();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QString serverURL;
    {
        auto settings = std::make_shared<QSettings>(path, QSettings::IniFormat);
        StoredSettings stored(settings);
        (void)stored.menuBarShowsNext();
        (void)stored.notifyBookings();
        (void)stored.notifyReminders();
        (void)stored.reminderMinutes();
        (void)stored.signOutPending();
        (void)settings->value(QStringLiteral("onboarded.v2"), false).toBool();

        // As the model starts: the older key wins when it is an https address.
        const QString legacy = stored.legacyServerURL();
        if (legacy.startsWith(QLatin1String("https://"))) {
            stored.setServerURL(legacy);
            if (stored.serverURL() != legacy)
                abort();
        }
        serverURL = stored.serverURL();
        if (!tokenMayGo(ServiceAddresses::baseURL(serverURL)))
            abort();

        Updater::Options options;
        options.feed = QUrl(QStringLiteral("https://updates.example/feed.json"));
        Updater updater(nullptr, settings, Clock::system(), options);
        (void)updater.automatic();
        if (const auto last = updater.lastCheck(); last && !last->isValid())
            abort();
    }
    // Written at the end of the start, read at the next.
    if (StoredSettings(std::make_shared<QSettings>(path, QSettings::IniFormat)).serverURL() != serverURL)
        abort();
    return 0;
}
