// Cost of reading the cache file: typed Snapshot decoding against a bare
// QJsonDocument::fromJson of the same bytes (target: at most 0.8 times the
// bare parse), and the tree reader it replaced.

#include "LargeSnapshot.h"

#include "app/AppModel.h"
#include "core/api/FastDecode.h"
#include "core/api/JSON.h"
#include "core/logic/SnapshotCache.h"
#include "core/models/Snapshot.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <future>
#include <vector>

namespace {

// Builds a snapshot of one account, 8 event types, weekday hours, 20 polls and the given number of
// bookings, then encodes it. Optional booking fields appear on different residues of i, so every
// combination of present and absent fields occurs in the document.
QByteArray makeDocument(int bookings)
{
    const QDateTime base = QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC);
    const QStringList statuses{QStringLiteral("confirmed"), QStringLiteral("pending"), QStringLiteral("cancelled"),
                               QStringLiteral("rejected")};
    Snapshot snapshot;
    snapshot.savedAt = base;

    Account account;
    account.id = 42;
    account.email = QStringLiteral("host@example.com");
    account.name = QStringLiteral("Host Person");
    account.handle = QStringLiteral("host");
    snapshot.account = account;

    HostSettings settings;
    settings.timezone = QStringLiteral("Europe/Berlin");
    for (int i = 0; i < 8; ++i) {
        settings.eventTypes.append(EventType(EventType::newID(), QStringLiteral("type-%1").arg(i),
                                             QStringLiteral("Meeting %1").arg(i), 30, 5, 5, QStringLiteral("#0A84FF"),
                                             true, QStringLiteral("A meeting"), MeetingLocation::meet, QString(),
                                             {QStringLiteral("What is it about?")}));
    }
    // Days 2 to 6 each get two ranges, 540 to 720 and 780 to 1020.
    for (int day = 2; day <= 6; ++day)
        settings.availability.append(DayAvailability(day, {TimeRange(540, 720), TimeRange(780, 1020)}));
    snapshot.settings = settings;

    for (int i = 0; i < bookings; ++i) {
        // Bookings are one hour apart and centred on base. With 10,000 bookings, i=0 starts 5,000
        // hours before base and i=9999 starts 4,999 hours after it. Every third booking gets 250
        // ms added, so fractional seconds are exercised.
        const QDateTime start = base.addSecs(qint64(i - bookings / 2) * 3600).addMSecs(i % 3 == 0 ? 250 : 0);
        // The id is zero-padded to six digits, so i=42 gives bk000042.
        Booking b(QStringLiteral("bk%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("type-%1").arg(i % 8), start,
                  start.addSecs(1800), QStringLiteral("Guest %1").arg(i), QStringLiteral("g%1@example.org").arg(i),
                  QStringLiteral("America/New_York"),
                  i % 2 ? std::optional<QString>(QStringLiteral("Plan for week %1").arg(i % 52)) : std::nullopt,
                  BookingStatus::fromRawValue(statuses[i % 4]).value_or(BookingStatus::unknown),
                  QStringLiteral("https://meet.example.com/m-%1").arg(i), start.addDays(-3),
                  i % 4 == 0 ? std::optional<QDateTime>(start.addDays(-1)) : std::nullopt,
                  i % 5 == 0 ? std::optional<bool>(true) : std::nullopt,
                  i % 4 == 1 ? std::optional<QList<Answer>>({{QStringLiteral("Topic?"), QStringLiteral("Roadmap")}})
                             : std::nullopt);
        // Each booking is set inCalendar before it is appended. The line below sends i % 3 == 0 to
        // upcoming and the rest to history, which gives 3,334 and 6,666 bookings for 10,000.
        b.inCalendar = true;
        (i % 3 == 0 ? snapshot.upcoming : snapshot.history).append(b);
    }
    for (int i = 0; i < 20; ++i) {
        Poll poll;
        poll.id = QStringLiteral("poll%1").arg(i);
        poll.title = QStringLiteral("Team sync %1").arg(i);
        poll.minutes = 45;
        poll.voters = {QStringLiteral("Ann"), QStringLiteral("Bo")};
        // Each poll has two options, on day i with 2 votes and on day i+1 with 1 vote.
        poll.options = {{base.addDays(i), 2}, {base.addDays(i + 1), 1}};
        snapshot.polls.append(poll);
    }
    return JSON::encode(snapshot.toJson());
}

const QByteArray &document()
{
    // The document is built once on first use. It is then shared by both registered benchmarks and
    // by main, so its construction never lands inside a timed loop.
    static const QByteArray bytes = makeDocument(10000);
    return bytes;
}

void BM_BareParse(benchmark::State &state)
{
    const QByteArray &bytes = document();
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(doc);
    }
    // Reporting the bytes per iteration lets the benchmark library print a throughput figure for
    // comparison with the typed decode.
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}

void BM_TypedDecode(benchmark::State &state)
{
    const QByteArray &bytes = document();
    for (auto _ : state) {
        Snapshot snapshot = JSON::decode<Snapshot>(bytes);
        benchmark::DoNotOptimize(snapshot);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}

BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedDecode)->Unit(benchmark::kMillisecond);

// Thread CPU time: the figures stay comparable on a busy machine.
double cpuMs()
{
    // Only the calling thread is counted, so work done on other threads never shows up in these
    // figures.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

template <class F> double timeMs(F &&run)
{
    const double begin = cpuMs();
    run();
    return cpuMs() - begin;
}

// The vector is taken by copy so the caller's samples stay in order. The counts used, 21 and 41,
// are odd, so the result is the exact middle sample.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// From the start of the cache load to the model holding what the first frame
// shows, on the wall clock: the whole snapshot decoded first, against the
// history left for after the first frame.
void decodeToFirstAdoption()
{
    // The snapshot is saved once into a temporary folder, so every round of both strategies reads
    // the same file.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Brindaro"));
    const Snapshot large = LargeSnapshot::make(QDateTime::currentDateTimeUtc().addSecs(-3600));
    SnapshotCache(folder).save(large);
    // The timer stops once adoptCache returns. Resuming and waiting on the history comes after
    // that, so deferred history decoding falls outside the figure but is finished before the next
    // round starts.
    const auto adopt = [&](const std::function<AppModel::CacheLoad()> &begin) {
        QElapsedTimer timer;
        timer.start();
        AppModel::CacheLoad load = begin();
        AppModel::Services services;
        services.dataFolder = folder;
        services.settings = std::make_shared<QSettings>(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
        services.cached = load.snapshot;
        services.cachedHistory = load.history;
        AppModel model(services);
        model.adoptCache();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        load.history.resume();
        load.history.waitForFinished();
        return ms;
    };
    std::vector<double> whole, split, wholeCpu, splitCpu, historyCpu;
    // The raw cache bytes are read once for the CPU-only measurements, so file input stays out of
    // those timings.
    const QByteArray bytes = [&] {
        QFile file(SnapshotCache(folder).filePath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    for (int i = 0; i < 21; ++i) {
        whole.push_back(adopt([&] {
            // Wrapping a full load in a shared future, with empty history parts, makes the
            // whole-snapshot path look to adopt like any other cache load.
            return AppModel::CacheLoad{
                std::async(std::launch::async, [folder] { return SnapshotCache(folder).load(); }).share(), {}, {}};
        }));
        split.push_back(adopt([&] { return AppModel::loadCacheInBackground(folder); }));
        wholeCpu.push_back(timeMs([&] { benchmark::DoNotOptimize(JSON::decode<Snapshot>(bytes)); }));
        FastDecode::SnapshotParts parts;
        // The parts from this decode feed the history timing on the next line, which measures the
        // second half of the split.
        splitCpu.push_back(timeMs([&] { parts = FastDecode::snapshotWithoutHistory(bytes); }));
        historyCpu.push_back(timeMs([&] { benchmark::DoNotOptimize(FastDecode::history(parts)); }));
    }
    std::printf("cache of %lld upcoming + %lld past bookings, %lld bytes\n", qint64(large.upcoming.size()),
                qint64(large.history.size()), qint64(bytes.size()));
    std::printf("decode CPU, median of 21: whole snapshot %.2f ms; without history %.2f ms, then history %.2f ms\n",
                median(wholeCpu), median(splitCpu), median(historyCpu));
    std::printf("load start to first adoption (wall), median of 21: whole snapshot first %.2f ms; history after "
                "the first frame %.2f ms\n",
                median(whole), median(split));
}

} // namespace

int main(int argc, char **argv)
{
    // Initialize runs before QCoreApplication sees argv, so the benchmark library takes its own
    // flags off the command line first.
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    // Test mode keeps QStandardPaths lookups away from the user's real folders during the run.
    QStandardPaths::setTestModeEnabled(true);
    decodeToFirstAdoption();
    const QByteArray &bytes = document();
    // Decoding once here confirms the document reads before any timing runs, and supplies the
    // booking count to print.
    const Snapshot check = JSON::decode<Snapshot>(bytes);
    std::printf("document: %lld bytes, %lld bookings\n", qint64(bytes.size()),
                qint64(check.upcoming.size() + check.history.size()));
    benchmark::RunSpecifiedBenchmarks();

    // Side by side, interleaved so both see the same machine state.
    const int rounds = 41;
    std::vector<double> bare, typed, tree;
    // Each round times all three readers back to back, so any slowdown of the machine hits them
    // alike.
    for (int i = 0; i < rounds; ++i) {
        bare.push_back(timeMs([&] { benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes)); }));
        typed.push_back(timeMs([&] { benchmark::DoNotOptimize(JSON::decode<Snapshot>(bytes)); }));
        tree.push_back(timeMs([&] { benchmark::DoNotOptimize(JSON::decodeTree<Snapshot>(bytes)); }));
    }
    // Both ratios are taken against the bare parse: typed over bare has the 0.80 target, and tree
    // over bare is printed for comparison.
    const double b = median(bare), t = median(typed), r = median(tree);
    std::printf("CPU time, median of %d: bare QJsonDocument::fromJson %.2f ms, typed Snapshot decode %.2f ms, "
                "ratio %.2f (target <= 0.80); tree reader %.2f ms, ratio %.2f\n",
                rounds, b, t, t / b, r, r / b);
    benchmark::Shutdown();
    return 0;
}
