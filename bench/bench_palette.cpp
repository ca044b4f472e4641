// The command palette: one keystroke over 12 fixed entries, a join entry, 50
// active types and the 200 latest of 10,000 bookings (build, score, sort, top
// 12, subtitles of the rows shown), and scoring 5,000 titles. Target: 1 ms each.
#include <QApplication>

#include <benchmark/benchmark.h>

#include "WidgetBenchmarkMain.h"
#include "core/logic/Fuzzy.h"
#include "support/ModelHarness.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/palette/PaletteCommands.h"

namespace {

// Bookings and titles cycle through these seven names by index modulo 7, so the query "ana" hits
// Ana Ruiz on every seventh booking, for example h0, h7 and h14.
const QStringList kNames = {QStringLiteral("Ana Ruiz"),   QStringLiteral("Bo Chen"),    QStringLiteral("Chidi Okafor"),
                            QStringLiteral("Dana Whyte"), QStringLiteral("Eli Navarro"), QStringLiteral("Fatima Noor"),
                            QStringLiteral("Gus Lindqvist")};

// Built once before each benchmark's timed loop, so loading the model never counts toward a
// keystroke.
struct Loaded {
    ModelHarness h;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<CommandRegistry> commands;

    Loaded()
    {
        HostSettings settings = ModelHarness::hostSettings();
        // The harness's default event types are dropped so that exactly 50 are active. History
        // bookings use type i % 60, so indices 50 to 59 name types that are absent from these
        // settings.
        settings.eventTypes.clear();
        for (int i = 0; i < 50; ++i)
            settings.eventTypes.append(ModelHarness::eventType(QStringLiteral("type-%1").arg(i),
                                                               QStringLiteral("Meeting kind %1").arg(i)));
        QList<Booking> history;
        // The offset argument falls by 30 for each booking, so h0 sits nearest to now and h9999
        // farthest from it.
        for (int i = 0; i < 10000; ++i)
            history.append(h.booking(QStringLiteral("h%1").arg(i), QStringLiteral("type-%1").arg(i % 60), -30 * i, 30,
                                     BookingStatus::confirmed, kNames[i % kNames.size()]));
        QList<Booking> upcoming;
        // All 40 upcoming bookings are of type-1, and each carries a meeting link.
        for (int i = 0; i < 40; ++i)
            upcoming.append(h.booking(QStringLiteral("u%1").arg(i), QStringLiteral("type-1"), 60 + 90 * i, 30,
                                      BookingStatus::confirmed, kNames[i % kNames.size()],
                                      QStringLiteral("https://meet.example.com/%1").arg(i)));
        // The answers are scripted after the model exists and before the refresh that reads them.
        // The refresh then runs to completion, so every benchmark starts from a filled snapshot.
        model = h.make();
        h.scriptRefresh(upcoming, history, settings);
        h.scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        // The registry is built after the refresh, over the model that already holds the data.
        commands = std::make_unique<CommandRegistry>(model.get(), nullptr);
    }
};

void BM_Keystroke(benchmark::State &state)
{
    Loaded loaded;
    // Kept by the palette until the snapshot changes.
    const QList<Booking> latest = PaletteCommands::latestBookings(*loaded.model);
    const QString query = QStringLiteral("ana");
    for (auto _ : state) {
        // The whole table is rebuilt inside the loop, as on every keystroke; only the latest
        // bookings are carried over from before the loop.
        const QList<PaletteCommand> table =
            PaletteCommands::build(loaded.model.get(), loaded.commands.get(), latest, loaded.model->clock().now());
        // Scoring, sorting and the cut to the top rows all happen here; the subtitle loop below
        // then touches only the rows that survive.
        const QList<PaletteCommand> shown = PaletteCommands::results(table, query);
        for (const PaletteCommand &command : shown)
            benchmark::DoNotOptimize(PaletteCommands::subtitle(command));
    }
    // The entry count comes from one extra build after the timed loop, so it adds nothing to the
    // measured time.
    state.counters["entries"] = double(
        PaletteCommands::build(loaded.model.get(), loaded.commands.get(), latest, loaded.model->clock().now()).size());
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond);

void BM_BuildOnly(benchmark::State &state)
{
    Loaded loaded;
    const QList<Booking> latest = PaletteCommands::latestBookings(*loaded.model);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            PaletteCommands::build(loaded.model.get(), loaded.commands.get(), latest, loaded.model->clock().now()));
}
BENCHMARK(BM_BuildOnly)->Unit(benchmark::kMillisecond);

// Once per snapshot change, not per keystroke.
void BM_LatestBookings(benchmark::State &state)
{
    Loaded loaded;
    for (auto _ : state)
        benchmark::DoNotOptimize(PaletteCommands::latestBookings(*loaded.model));
}
BENCHMARK(BM_LatestBookings)->Unit(benchmark::kMillisecond);

// Booking titles hold an em dash; the second run shows the same titles with a hyphen.
void BM_Score5000(benchmark::State &state)
{
    // A range argument of 1 selects the em dash, and 0 selects a hyphen.
    const QString dash = state.range(0) ? QStringLiteral(" \u2014 ") : QStringLiteral(" - ");
    QStringList titles;
    for (int i = 0; i < 5000; ++i)
        titles.append(kNames[i % kNames.size()] + dash + QStringLiteral("Meeting kind %1").arg(i % 50));
    // The query has two words, so each title is scored against both a name and a meeting kind.
    const QString query = QStringLiteral("ana mk");
    for (auto _ : state) {
        for (const QString &title : titles)
            benchmark::DoNotOptimize(Fuzzy::score(query, title));
    }
}
// Arg(1), the em-dash titles, runs first, and Arg(0) runs second.
BENCHMARK(BM_Score5000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BRINDARO_WIDGET_BENCHMARK_MAIN()
