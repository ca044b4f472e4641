// The quick share window with an answer of 10,000 open times: from the answer
// on the wire to the day sections drawn. Target: 50 ms.
#include <QApplication>

#include <benchmark/benchmark.h>

#include "support/ModelHarness.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/quickshare/QuickShareLogic.h"
#include "ui/quickshare/QuickShareState.h"
#include "ui/quickshare/QuickShareView.h"
#include "WidgetBenchmarkMain.h"

namespace {

const QDateTime kStart(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC);

QList<Slot> makeSlots(int count)
{
    QList<Slot> slots;
    slots.reserve(count);
    // Two minutes apart: about 720 a day over 14 days, scores all over the place.
    for (int i = 0; i < count; ++i)
        slots.append(Slot(kStart.addSecs(qint64(i) * 120), kStart.addSecs(qint64(i) * 120 + 1800), (i * 37) % 101 - 10));
    return slots;
}

QByteArray answer(const QList<Slot> &slots)
{
    SlotList list;
    list.type = QStringLiteral("intro");
    list.mode = QStringLiteral("ranked");
    list.slots = slots;
    return ModelHarness::json(list.toJson());
}

// Grouping and stars alone.
void BM_DaysAndStars(benchmark::State &state)
{
    const QList<Slot> slots = makeSlots(10000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(QuickShareLogic::byDay(slots, QTimeZone::utc()));
        benchmark::DoNotOptimize(QuickShareLogic::bestIDs(slots, QTimeZone::utc()));
    }
}
BENCHMARK(BM_DaysAndStars)->Unit(benchmark::kMillisecond);

// A load answered at once: decoding, rebuilding the sections and one paint.
void BM_LoadAndRender(benchmark::State &state)
{
    ModelHarness h;
    auto model = h.make();
    h.scriptRefresh();
    h.scriptEmptyChanges();
    ModelTest::run(model->refresh(false));
    const QByteArray body = answer(makeSlots(10000));
    h.transport->respondAlways("GET", QStringLiteral("sync/slots"), 200, body);
    CommandRegistry commands(model.get(), nullptr);
    QuickShareView view(model.get(), &commands);
    view.resize(560, 560);
    view.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        view.state()->load();
        while (view.state()->loading())
            QCoreApplication::processEvents();
        view.grab();
    }
}
BENCHMARK(BM_LoadAndRender)->Unit(benchmark::kMillisecond);

} // namespace

BRINDARO_WIDGET_BENCHMARK_MAIN()
