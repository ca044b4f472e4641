// Costs of the core algorithms the views run on every redraw or keystroke:
// cache load against a bare parse of the same bytes (target: within 2x),
// palette search over 5,000 titles (target: 1 ms per query), insights over
// 10,000 bookings (target: 5 ms), and the availability sentence parser.

#include "core/api/JSON.h"
#include "core/logic/Fuzzy.h"
#include "core/logic/Insights.h"
#include "core/logic/NLAvailability.h"
#include "core/logic/SnapshotCache.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

// A fixed reference time, so every run builds the same bookings.
const QDateTime base(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);

// Starts are three hours apart and centred on base, plus 0–45 minutes from i % 4. With 6000
// bookings, i=0 starts 9000 hours before base. Statuses cycle through five entries with confirmed
// twice. Types cycle through seven, notes go on every third booking, and the boolean argument is
// set on every eleventh.
QList<Booking> makeBookings(int count)
{
    const BookingStatus::Value statuses[] = {BookingStatus::confirmed, BookingStatus::pending, BookingStatus::cancelled,
                                             BookingStatus::rejected, BookingStatus::confirmed};
    QList<Booking> bookings;
    bookings.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QDateTime start = base.addSecs(qint64(i - count / 2) * 3 * 3600 + (i % 4) * 900);
        bookings.append(Booking(QStringLiteral("bk_%1").arg(i), QStringLiteral("type-%1").arg(i % 7), start,
                                start.addSecs(1800), QStringLiteral("Guest Number %1").arg(i),
                                QStringLiteral("guest%1@example.com").arg(i), QStringLiteral("Europe/Berlin"),
                                i % 3 == 0 ? std::optional<QString>(QStringLiteral("Notes about the meeting %1").arg(i))
                                           : std::nullopt,
                                statuses[i % 5], QStringLiteral("https://meet.example.com/%1").arg(i), start.addDays(-3),
                                start.addDays(-1), i % 11 == 0, std::nullopt));
    }
    return bookings;
}

// A cache file of about 2 MB.
struct CacheFile {
    // dir is declared before cache because cache is initialised from dir.path(). Reordering the
    // members would build the cache from an empty directory path.
    QTemporaryDir dir;
    SnapshotCache cache{dir.path()};
    QByteArray bytes;

    // Saves 6000 bookings, 1000 upcoming and 5000 history, then reads the written file back only
    // to report its size.
    CacheFile()
    {
        Snapshot snapshot;
        snapshot.savedAt = base;
        const QList<Booking> bookings = makeBookings(6000);
        snapshot.upcoming = bookings.mid(0, 1000);
        snapshot.history = bookings.mid(1000);
        cache.save(snapshot);
        QFile file(cache.filePath());
        file.open(QIODevice::ReadOnly);
        bytes = file.readAll();
    }
};

// A function-local static, built on first use and shared by both cache benchmarks, so the file is
// written once per process.
CacheFile &cacheFile()
{
    static CacheFile file;
    return file;
}

void BM_CacheLoad(benchmark::State &state)
{
    CacheFile &file = cacheFile();
    // Each round loads and decodes the file from disk through SnapshotCache.
    for (auto _ : state)
        benchmark::DoNotOptimize(file.cache.load());
    // Reports the file size next to the timing, so the two cache benchmarks can be compared per
    // byte.
    state.counters["bytes"] = double(file.bytes.size());
}
BENCHMARK(BM_CacheLoad)->Unit(benchmark::kMillisecond);

// The baseline: the same file opened, read and parsed into a QJsonDocument each round, without
// building a Snapshot.
void BM_BareParseOfCache(benchmark::State &state)
{
    CacheFile &file = cacheFile();
    for (auto _ : state) {
        QFile f(file.cache.filePath());
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(QJsonDocument::fromJson(f.readAll()));
    }
}
BENCHMARK(BM_BareParseOfCache)->Unit(benchmark::kMillisecond);

// Builds 5000 three-word titles from the 17 words at indices i, 7i+3 and 13i+5 mod 17, plus the
// number. i=0 gives "Join Open with 0".
void BM_PaletteSearch(benchmark::State &state)
{
    const QStringList words{"Join", "next", "meeting", "Open", "booking", "with", "Ada", "Lovelace", "Copy",
                            "link", "Intro", "call", "Team", "sync", "Availability", "Insights", "Polls"};
    QStringList titles;
    for (int i = 0; i < 5000; ++i)
        titles << words[i % words.size()] + ' ' + words[(i * 7 + 3) % words.size()] + ' '
                      + words[(i * 13 + 5) % words.size()] + QStringLiteral(" %1").arg(i);
    const QStringList queries{"jnm", "copy link", "ada", "zz"};
    qsizetype q = 0;
    // Each round scores one query against all 5000 titles, cycling through the four queries.
    // matched counts the titles that get a score.
    for (auto _ : state) {
        const QString &query = queries[q++ % queries.size()];
        qint64 matched = 0;
        for (const QString &title : std::as_const(titles))
            matched += Fuzzy::score(query, title).has_value();
        benchmark::DoNotOptimize(matched);
    }
}
BENCHMARK(BM_PaletteSearch)->Unit(benchmark::kMillisecond);

void BM_Insights(benchmark::State &state)
{
    const QList<Booking> bookings = makeBookings(10000);
    // The calendar uses the same zone as the bookings' tz field, with a German locale.
    const Insights::Calendar calendar{QLocale(QLocale::German, QLocale::Germany), QTimeZone("Europe/Berlin")};
    for (auto _ : state)
        benchmark::DoNotOptimize(Insights::compute(bookings, base, 12, calendar));
}
BENCHMARK(BM_Insights)->Unit(benchmark::kMillisecond);

void BM_SentenceParse(benchmark::State &state)
{
    const QStringList sentences{"weekdays 9-5, fri 9am-1pm", "Mon–Wed 10:30am-2pm; Sat 9-1",
                                "monday through friday 8:30 to 4:30", "daily evenings"};
    qsizetype i = 0;
    // Rotates through the four sentences, one parse per round.
    for (auto _ : state)
        benchmark::DoNotOptimize(NLAvailability::parse(sentences[i++ % sentences.size()]));
}
// Reported in microseconds, since a single parse is far shorter than the other benchmarks.
BENCHMARK(BM_SentenceParse)->Unit(benchmark::kMicrosecond);

} // namespace

// Uses the plain Google Benchmark main: nothing here builds widgets, so no QApplication is
// created.
BENCHMARK_MAIN();
