// Writes the 10,000-booking cache into a data folder (default: the app's own),
// and with --token also the keyring items of a signed-in host for that address.
#include "LargeSnapshot.h"

#include "app/services/KeyringTokenStore.h"
#include "app/services/SecretBackend.h"
#include "core/logic/SnapshotCache.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("data folder"), QStringLiteral("path"));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("token for this address"),
                                    QStringLiteral("url"));
    const QCommandLineOption service(QStringLiteral("keyring-service"), QStringLiteral("keyring service"),
                                     QStringLiteral("name"), QString::fromLatin1(KeyringTokenStore::serviceName));
    parser.addOptions({folder, server, service});
    parser.process(app);

    // Without --folder, the cache goes to "Brindaro" under the generic data location.
    const QString dir = parser.isSet(folder)
        ? parser.value(folder)
        : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Brindaro");
    // Built around the current UTC time, so the split between upcoming and past is relative to
    // when the tool runs.
    const Snapshot snapshot = LargeSnapshot::make(QDateTime::currentDateTimeUtc());
    // Exits with 1 if the cache cannot be saved, before touching the keyring.
    if (!SnapshotCache(dir).save(snapshot)) {
        std::fprintf(stderr, "could not write the cache in %s\n", qPrintable(dir));
        return 1;
    }
    if (parser.isSet(server)) {
        // The keyring service comes from --keyring-service, defaulting to
        // KeyringTokenStore::serviceName.
        KeyringTokenStore tokens(std::make_unique<QtKeychainBackend>(parser.value(service)));
        tokens.load();
        // Writes two items, the fixed token and the --server address. Because of ||, a failed
        // first write skips the second, and either failure exits with 1.
        if (!tokens.write(QStringLiteral("bench-token"), QStringLiteral("api-token"))
            || !tokens.write(parser.value(server), QStringLiteral("api-server"))) {
            std::fprintf(stderr, "could not write the token\n");
            return 1;
        }
    }
    return 0;
}
