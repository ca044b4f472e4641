// Cost of reading the cache file: typed Snapshot decoding against a bare
// QJsonDocument::fromJson of the same bytes (target: at most 0.8 times the
// bare parse), and the tree reader it replaced.

#include "core/api/JSON.h"
#include "core/models/Snapshot.h"

#include <benchmark/benchmark.h>

#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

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
    for (int day = 2; day <= 6; ++day)
        settings.availability.append(DayAvailability(day, {TimeRange(540, 720), TimeRange(780, 1020)}));
    snapshot.settings = settings;

    for (int i = 0; i < bookings; ++i) {
        const QDateTime start = base.addSecs(qint64(i - bookings / 2) * 3600).addMSecs(i % 3 == 0 ? 250 : 0);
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
        b.inCalendar = true;
        (i % 3 == 0 ? snapshot.upcoming : snapshot.history).append(b);
    }
    for (int i = 0; i < 20; ++i) {
        Poll poll;
        poll.id = QStringLiteral("poll%1").arg(i);
        poll.title = QStringLiteral("Team sync %1").arg(i);
        poll.minutes = 45;
        poll.voters = {QStringLiteral("Ann"), QStringLiteral("Bo")};
        poll.options = {{base.addDays(i), 2}, {base.addDays(i + 1), 1}};
        snapshot.polls.append(poll);
    }
    return JSON::encode(snapshot.toJson());
}

const QByteArray &document()
{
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    const QByteArray &bytes = document();
    const Snapshot check = JSON::decode<Snapshot>(bytes);
    std::printf("document: %lld bytes, %lld bookings\n", qint64(bytes.size()),
                qint64(check.upcoming.size() + check.history.size()));
    benchmark::RunSpecifiedBenchmarks();

    // Side by side, interleaved so both see the same machine state.
    const int rounds = 41;
    std::vector<double> bare, typed, tree;
    for (int i = 0; i < rounds; ++i) {
        bare.push_back(timeMs([&] { benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes)); }));
        typed.push_back(timeMs([&] { benchmark::DoNotOptimize(JSON::decode<Snapshot>(bytes)); }));
        tree.push_back(timeMs([&] { benchmark::DoNotOptimize(JSON::decodeTree<Snapshot>(bytes)); }));
    }
    const double b = median(bare), t = median(typed), r = median(tree);
    std::printf("CPU time, median of %d: bare QJsonDocument::fromJson %.2f ms, typed Snapshot decode %.2f ms, "
                "ratio %.2f (target <= 0.80); tree reader %.2f ms, ratio %.2f\n",
                rounds, b, t, t / b, r, r / b);
    benchmark::Shutdown();
    return 0;
}
