/*
 * Loads the shared HTTP transport from a network plugin on first use. system() fixes the candidate
 * paths once per process, and transport() tries them in order under a mutex. The result is cached
 * for the life of the factory. If no candidate loads, every request gets an UnavailableTransport
 * that fails with the collected reason, so the app sees a connection failure instead of crashing.
 */
#include "app/services/TransportFactory.h"

#include "app/services/NetworkModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QPluginLoader>

namespace {

const QString kModuleFile = QStringLiteral("brindaro-network.so");

// What every request meets when the network module cannot be loaded: a
// failure of the connection, shown as being offline, never a crash.
class UnavailableTransport final : public HTTPTransport {
public:
    explicit UnavailableTransport(QString reason) : m_reason(std::move(reason)) {}

    // The unreachable co_return makes this a coroutine, so the throw reaches the caller when the
    // task is awaited, as another transport's failure would.
    QCoro::Task<HTTPResponse> send(HTTPRequest, CancelToken cancel) override
    {
        cancel.check();
        throw TransportError(m_reason);
        co_return HTTPResponse{};
    }

private:
    QString m_reason;
};

class ModuleTransportFactory final : public TransportFactory {
public:
    explicit ModuleTransportFactory(QStringList candidates) : m_candidates(std::move(candidates)) {}

    std::shared_ptr<HTTPTransport> transport() override
    {
        // The mutex makes concurrent first calls load only once. The fallback transport is cached
        // too, so a failed load is not retried.
        QMutexLocker lock(&m_mutex);
        if (!m_transport)
            m_transport = load();
        return m_transport;
    }

private:
    std::shared_ptr<HTTPTransport> load() const
    {
        QStringList failures;
        // A missing file adds no failure text. If both candidates are absent, failures stays empty
        // and the reason says the module is missing. If one exists but fails, its loader error is
        // reported.
        for (const QString &path : m_candidates) {
            if (!QFileInfo::exists(path))
                continue;
            // Never unloaded: the transport and its connections last as long as the process.
            QPluginLoader loader(path);
            if (auto *module = qobject_cast<NetworkModule *>(loader.instance()))
                return module->transport();
            failures << loader.errorString();
        }
        const QString reason = failures.isEmpty()
            ? QCoreApplication::translate("TransportFactory", "The network module %1 is missing.").arg(kModuleFile)
            : QCoreApplication::translate("TransportFactory", "The network module could not be loaded: %1")
                  .arg(failures.join(QStringLiteral("; ")));
        qWarning("%s", qPrintable(reason));
        return std::make_shared<UnavailableTransport>(reason);
    }

    QStringList m_candidates;
    QMutex m_mutex;
    std::shared_ptr<HTTPTransport> m_transport;
};

} // namespace

std::shared_ptr<TransportFactory> TransportFactory::system()
{
    // This function-local static is built once, thread-safely, so the candidate list is fixed at
    // the first call.
    static const std::shared_ptr<TransportFactory> factory = [] {
        const QDir here(QCoreApplication::applicationDirPath());
        return fromModule({here.filePath(kModuleFile),
                           here.filePath(QStringLiteral(BRINDARO_INSTALLED_MODULE_DIR "/") + kModuleFile)});
    }();
    return factory;
}

std::shared_ptr<TransportFactory> TransportFactory::fromModule(QStringList candidates)
{
    return std::make_shared<ModuleTransportFactory>(std::move(candidates));
}
