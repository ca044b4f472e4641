// Dragging one block across its day column on a full week (7 × 6 ranges, 20
// focus blocks), offscreen, with the repaint each move causes. Target: 2 ms per move event.
#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include "support/ModelHarness.h"
#include "ui/availability/AvailabilityView.h"
#include "ui/availability/Block.h"
#include "ui/availability/DayColumn.h"
#include "ui/availability/WeekGrid.h"
#include "WidgetBenchmarkMain.h"

namespace {

// The number of pointer moves in one drag. ms_per_move divides the timed total by it.
constexpr int kMoves = 200;

// Each of the seven days gets six one-hour ranges starting every 150: 360–420, 510–570, up to
// 1110–1170. The focus blocks start at 390, 690 or 990, last 45, and go to day i % 7 + 1.
HostSettings fullWeek()
{
    HostSettings s = ModelHarness::hostSettings();
    for (qint64 day = 1; day <= 7; ++day) {
        QList<TimeRange> ranges;
        for (int i = 0; i < 6; ++i)
            ranges.append(TimeRange(360 + i * 150, 420 + i * 150));
        s.availability.append(DayAvailability(day, ranges));
    }
    for (int i = 0; i < 20; ++i) {
        const qint64 start = 390 + (i % 3) * 300;
        s.focusBlocks.append(FocusBlock(QStringLiteral("f%1").arg(i), i % 7 + 1, TimeRange(start, start + 45),
                                        QStringLiteral("Focus %1").arg(i)));
    }
    return s;
}

void BM_DragBlock(benchmark::State &state)
{
    ModelHarness h;
    auto model = h.make();
    h.scriptRefresh({}, {}, fullWeek());
    h.scriptEmptyChanges();
    ModelTest::run(model->refresh(false));
    AvailabilityView view(model.get());
    view.resize(1180, 1400);
    view.show();
    QCoreApplication::processEvents();
    // The drag always uses the first block of column 3, found after the view has been shown and
    // laid out.
    DayColumn *column = view.findChild<WeekGrid *>()->column(3);
    Block *block = column->blocks().first();
    QWindow *window = view.windowHandle();
    const QPoint from = column->mapTo(&view, block->geometry().center());
    // Spreads the moves from the block's centre down to columnHeight. If the centre sits at y 400
    // and columnHeight is 1400, each move goes about 5 pixels lower.
    const double step = double(AvailabilityLogic::columnHeight - block->geometry().center().y()) / kMoves;
    double total = 0;
    for (auto _ : state) {
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        QElapsedTimer timer;
        timer.start();
        for (int i = 1; i <= kMoves; ++i) {
            QTest::mouseMove(window, from + QPoint(0, int(i * step)));
            QCoreApplication::processEvents();
        }
        // Only the moves and their repaints are timed. The press, the move back and the release
        // fall outside the timer.
        total += double(timer.nsecsElapsed()) / 1e6;
        if (!block->preview())
            state.SkipWithError("the block did not follow the pointer");
        // Back where it started: the release reports nothing, so every round drags the same block.
        QTest::mouseMove(window, from);
        QTest::mouseRelease(window, Qt::LeftButton, {}, from);
        QCoreApplication::processEvents();
    }
    // Checked once after all rounds: the column's first block must still be the same object, so
    // the drags updated it rather than replacing it.
    if (column->blocks().first() != block)
        state.SkipWithError("the drag rebuilt the block");
    // Total milliseconds divided by rounds, then by moves per round.
    state.counters["ms_per_move"] = total / double(state.iterations()) / kMoves;
}
BENCHMARK(BM_DragBlock)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BRINDARO_WIDGET_BENCHMARK_MAIN()
