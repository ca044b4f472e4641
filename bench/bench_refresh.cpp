// One refresh against the fake service with every answer delayed 100 ms: the
// six requests overlap, so a refresh should cost about one request's time.
#include "network/NetworkTransport.h"
#include "support/ModelHarness.h"

#include "support/FakeService.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {
// Each of the six requests of a refresh on its own, errors swallowed.
QCoro::Task<void> oneRequest(BrindaroAPI api, int which)
{
    try {
        switch (which) {
        case 0: co_await api.me(); break;
        case 1: co_await api.settings(); break;
        case 2: co_await api.upcoming(); break;
        case 3: co_await api.history(QDateTime::currentDateTimeUtc().addDays(-180)); break;
        case 4: co_await api.polls(); break;
        default: co_await api.google(); break;
        }
    } catch (...) {
    }
}

const char *const names[] = {"me", "settings", "bookings", "history", "polls", "google"};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    FakeService service;
    if (!service.start({QStringLiteral("--latency"), QStringLiteral("100")})) {
        std::fprintf(stderr, "fake service did not start\n");
        return 1;
    }
    ModelHarness h;
    h.tokens = std::make_shared<InMemoryTokenStore>(service.token());
    AppModel::Services services = h.services();
    services.transports = std::make_shared<FixedTransportFactory>(NetworkTransport::shared());
    services.clock = Clock::system();
    services.settings->setValue(QStringLiteral("serverURL"), service.baseUrl().toString());
    AppModel model(services);

    // Warm up the connections and prime the tracker, so later refreshes make no priming poll.
    ModelTest::run(model.refresh(true));
    if (!model.lastRefresh()) {
        std::fprintf(stderr, "warm-up refresh failed\n");
        return 1;
    }

    QElapsedTimer timer;
    double slowest = 0;
    double meAlone = 0;
    for (int which = 0; which < 6; ++which) {
        timer.restart();
        for (int i = 0; i < rounds; ++i)
            QCoro::waitFor(oneRequest(model.api(), which));
        const double ms = double(timer.nsecsElapsed()) / 1e6 / rounds;
        std::printf("%-9s alone: %6.1f ms\n", names[which], ms);
        slowest = std::max(slowest, ms);
        if (which == 0)
            meAlone = ms;
    }

    timer.restart();
    for (int i = 0; i < rounds; ++i)
        ModelTest::run(model.refresh(true));
    const double refresh = double(timer.nsecsElapsed()) / 1e6 / rounds;

    std::printf("one refresh (six requests): %.1f ms\n", refresh);
    std::printf("ratio to the slowest request alone: %.2f (limit 1.30)\n", refresh / slowest);
    std::printf("ratio to the smallest request (me) alone: %.2f\n", refresh / meAlone);
    return refresh / slowest <= 1.3 ? 0 : 2;
}
