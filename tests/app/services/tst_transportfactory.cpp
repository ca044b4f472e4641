/*
 * Checks that a transport factory built from a list of module paths loads the network module only
 * when its transport is first requested and hands back one shared transport. It also checks that
 * real requests and cancellation go through that transport, and that a module that can't be found
 * becomes a transport error on each request. The two coroutine helpers turn thrown errors into
 * plain values, so outcomes can be compared after QCoro::waitFor.
 */
#include "app/services/TransportFactory.h"

#include "core/api/APIError.h"
#include "core/api/BrindaroAPI.h"
#include "support/FakeService.h"

#include <QFile>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Outcome of one send, filled by whichever branch of sendCatching ran; the other fields keep their
// defaults.
struct Sent {
    std::optional<HTTPResponse> response;
    QString transportError;
    bool cancelled = false;
};

QCoro::Task<Sent> sendCatching(std::shared_ptr<HTTPTransport> transport, HTTPRequest request, CancelToken cancel)
{
    Sent sent;
    try {
        sent.response = co_await transport->send(std::move(request), std::move(cancel));
    } catch (const TransportError &error) {
        sent.transportError = error.reason();
    } catch (const CancelledError &) {
        sent.cancelled = true;
    }
    co_return sent;
}

QCoro::Task<std::optional<Account>> meCatching(BrindaroAPI api)
{
    try {
        co_return co_await api.me();
    } catch (...) {
        co_return std::nullopt;
    }
}

// Reads this process's memory map, so it only shows whether a library whose path contains that
// name is mapped right now; it is also false when the map can't be opened.
bool moduleMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("brindaro-network.so");
}

} // namespace

// The transport of the running app comes from the network module, loaded at
// the first request; here over real HTTP to the fake service on loopback.
class TestTransportFactory : public QObject {
    Q_OBJECT

    FakeService m_service;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_service.start()); }

    void loadsTheModuleAtTheFirstRequest()
    {
        // The first path does not exist, so loading has to fall through to the build's module;
        // nothing may be mapped before transport() is called.
        const auto factory = TransportFactory::fromModule(
            {QStringLiteral("/nonexistent/brindaro-network.so"), QStringLiteral(BRINDARO_NETWORK_MODULE)});
        QVERIFY(!moduleMapped());
        const std::shared_ptr<HTTPTransport> transport = factory->transport();
        QVERIFY(moduleMapped());
        QCOMPARE(factory->transport(), transport); // one transport for the process

        const QString token = m_service.token();
        BrindaroAPI api(m_service.baseUrl(), [token] { return token; }, transport);
        const std::optional<Account> account = QCoro::waitFor(meCatching(api));
        QVERIFY(account.has_value());
        QVERIFY(!account->email.isEmpty());

        // Cancelling reaches the reply inside the module.
        QVERIFY(m_service.admin(QStringLiteral("faults?latency=3000")));
        HTTPRequest slow;
        slow.url = m_service.baseUrl().resolved(QUrl(QStringLiteral("/sync/me")));
        CancelToken cancel;
        QElapsedTimer clock;
        clock.start();
        auto task = sendCatching(transport, slow, cancel);
        // The service delays replies by 3000 ms; cancelling at 100 ms and needing under 2000 ms
        // elapsed shows the cancel ended the request instead of waiting for the reply.
        QTimer::singleShot(100, [cancel] { cancel.cancel(); });
        const Sent sent = QCoro::waitFor(std::move(task));
        QVERIFY(sent.cancelled);
        QVERIFY(clock.elapsed() < 2000);
        QVERIFY(m_service.admin(QStringLiteral("reset")));
    }

    void missingModuleFailsEveryRequestAsTransport()
    {
        const auto factory = TransportFactory::fromModule({QStringLiteral("/nonexistent/brindaro-network.so")});
        HTTPRequest request;
        request.url = m_service.baseUrl();
        const Sent sent = QCoro::waitFor(sendCatching(factory->transport(), request, CancelToken()));
        QVERIFY(!sent.response);
        // With only a missing path, the error has to name the module it could not load.
        QVERIFY(sent.transportError.contains(QLatin1String("brindaro-network.so")));
    }
};

QTEST_GUILESS_MAIN(TestTransportFactory)
#include "tst_transportfactory.moc"
