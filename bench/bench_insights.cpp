// The insights page's redraw over 10,000 bookings: the core computation, and
// the page's tiles, charts and legend updated from a computed value (≤ 8 ms).
#include <QApplication>

#include <benchmark/benchmark.h>

#include "core/logic/Insights.h"
#include "support/ModelHarness.h"
#include "ui/insights/InsightsView.h"
#include "WidgetBenchmarkMain.h"

namespace {

const QDateTime kNow(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);

QList<Booking> makeBookings(int count, int shift)
{
    static const char *types[] = {"intro", "demo", "review", "support", "gone"};
    QList<Booking> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        Booking b;
        b.id = QStringLiteral("bk_%1").arg(i);
        b.type = QLatin1String(types[(i + shift) % 5]);
        // Spread over the last six months and the weeks ahead, at varied hours.
        b.start = kNow.addSecs(qint64(count / 5 - i) * 23 * 60 + shift * 3600);
        b.end = b.start.addSecs(30 * 60);
        b.name = QStringLiteral("Guest %1").arg(i);
        b.status = i % 11 == 0 ? BookingStatus::cancelled : (i % 7 == 0 ? BookingStatus::pending : BookingStatus::confirmed);
        if (i % 13 == 0)
            b.noShow = true;
        list.append(b);
    }
    return list;
}

const Insights::Calendar &calendar()
{
    static const Insights::Calendar c{QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()};
    return c;
}

void BM_InsightsCompute(benchmark::State &state)
{
    const QList<Booking> bookings = makeBookings(10000, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Insights::compute(bookings, kNow, 12, calendar()));
}
BENCHMARK(BM_InsightsCompute)->Unit(benchmark::kMillisecond);

// Two computed values that differ everywhere, shown in turn, so every update changes every part.
void BM_InsightsPageUpdate(benchmark::State &state)
{
    ModelHarness h;
    auto model = h.make();
    InsightsView page(model.get());
    page.resize(1000, 900);
    page.show();
    const Insights a = Insights::compute(makeBookings(10000, 0), kNow, 12, calendar());
    const Insights b = Insights::compute(makeBookings(9000, 3), kNow, 12, calendar());
    bool flip = false;
    for (auto _ : state) {
        page.showInsights(flip ? a : b);
        flip = !flip;
        // Let the charts lay out their new data and repaint, as the event loop would before the next frame.
        QCoreApplication::processEvents();
        page.repaint();
    }
}
BENCHMARK(BM_InsightsPageUpdate)->Unit(benchmark::kMillisecond);

} // namespace

BRINDARO_WIDGET_BENCHMARK_MAIN()
