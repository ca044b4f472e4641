// Filter, search and grouping of the bookings list, and the list model's update,
// over 10,000 bookings: each must fit in one frame (16 ms).
#include <QApplication>
#include <QListView>

#include <benchmark/benchmark.h>

#include "support/ModelHarness.h"
#include "ui/bookings/BookingFilters.h"
#include "ui/bookings/BookingListModel.h"
#include "ui/bookings/BookingRow.h"
#include "ui/bookings/BookingsView.h"
#include "WidgetBenchmarkMain.h"

using namespace BookingFilters;

namespace {

const QDateTime kNow(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);

QList<Booking> makeBookings(int count)
{
    static const char *names[] = {"Ana Lima", "Bo Chen", "Carla Souza", "Dev Patel", "Emma Novak", "Femi Ade"};
    static const char *types[] = {"intro", "demo", "review", "support"};
    QList<Booking> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        Booking b;
        b.id = QStringLiteral("bk_%1").arg(i, 6, 10, QLatin1Char('0'));
        b.type = QLatin1String(types[i % 4]);
        // Half before now, half after; ~40 bookings a day.
        b.start = kNow.addSecs(qint64(count / 2 - i) * 36 * 60);
        b.end = b.start.addSecs(30 * 60);
        b.name = QLatin1String(names[i % 6]) + QStringLiteral(" %1").arg(i);
        b.email = QStringLiteral("guest%1@example.com").arg(i);
        b.tz = QStringLiteral("Europe/London");
        if (i % 3 == 0)
            b.setNotes(QStringLiteral("Wants to talk about pricing and the onboarding plan"));
        b.status = i % 11 == 0 ? BookingStatus::cancelled : (i % 7 == 0 ? BookingStatus::pending : BookingStatus::confirmed);
        b.meet = QStringLiteral("https://meet.example.com/abc-%1").arg(i);
        list.append(b);
    }
    return list; // latest start first, as AppModel::allBookings gives them
}

const QList<Booking> &bookings()
{
    static const QList<Booking> list = makeBookings(10000);
    return list;
}

QString title(const QString &slug)
{
    if (slug == QLatin1String("intro"))
        return QStringLiteral("Intro Call");
    if (slug == QLatin1String("demo"))
        return QStringLiteral("Product Demo");
    return QStringLiteral("Meeting");
}

BookingListModel::TypeLook look(const QString &slug)
{
    return {title(slug), QStringLiteral("#34C759")};
}

void BM_Filter(benchmark::State &state)
{
    const Filter f = allFilters()[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(filteredIndices(bookings(), {f, {}, {}}, kNow, title));
    state.SetLabel(rawValue(f).toStdString());
}
BENCHMARK(BM_Filter)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State &state)
{
    static const QStringList queries{"a", "ana lima 12", "pricing", "zzz-no-match"};
    const QString q = queries[state.range(0)];
    qsizetype found = 0;
    for (auto _ : state) {
        const auto out = filteredIndices(bookings(), {Filter::all, {}, q}, kNow, title);
        found = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetLabel(QStringLiteral("\"%1\" (%2 found)").arg(q, QString::number(found)).toStdString());
}
BENCHMARK(BM_Search)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_Group(benchmark::State &state)
{
    const auto list = filteredIndices(bookings(), {Filter::all, {}, {}}, kNow, title);
    for (auto _ : state)
        benchmark::DoNotOptimize(groupedIndices(bookings(), list, Filter::all));
}
BENCHMARK(BM_Group)->Unit(benchmark::kMillisecond);

// What a filter change costs end to end: filter, group and the model update
// (Upcoming and All order their days oppositely: the worst case for the diff).
// Filter, group and update the model, as the page does on every change.
void show(BookingListModel &model, const Query &q, const QDateTime &now = kNow)
{
    const auto &all = bookings();
    model.update(all, groupedIndices(all, filteredIndices(all, q, now, title), q.filter), now, look);
}

void BM_FilterChangeUpdate(benchmark::State &state)
{
    BookingListModel model;
    bool upcoming = true;
    for (auto _ : state) {
        const Filter f = upcoming ? Filter::upcoming : Filter::all;
        show(model, {f, {}, {}});
        upcoming = !upcoming;
    }
    state.SetLabel(std::to_string(model.rowCount()) + " rows");
}
BENCHMARK(BM_FilterChangeUpdate)->Unit(benchmark::kMillisecond);

// Typing one more letter into the search: the list shrinks.
void BM_SearchKeystrokeUpdate(benchmark::State &state)
{
    BookingListModel model;
    const QStringList steps{"", "a", "an", "ana"};
    int i = 0;
    for (auto _ : state) {
        const Query q{Filter::all, {}, steps[i++ % steps.size()]};
        show(model, q);
    }
}
BENCHMARK(BM_SearchKeystrokeUpdate)->Unit(benchmark::kMillisecond);

// The minute tick: same list, new "now".
void BM_TickUpdate(benchmark::State &state)
{
    BookingListModel model;
    show(model, {});
    qint64 minute = 0;
    for (auto _ : state)
        show(model, {}, kNow.addSecs(60 * ++minute));
}
BENCHMARK(BM_TickUpdate)->Unit(benchmark::kMillisecond);

// The same filter change with a list view attached, laid out and painted offscreen.
void BM_FilterChangeWithView(benchmark::State &state)
{
    BookingListModel model;
    QListView view;
    view.setItemDelegate(new BookingRow(&view));
    view.setUniformItemSizes(false);
    view.setModel(&model);
    view.resize(380, 800);
    view.show();
    bool upcoming = true;
    for (auto _ : state) {
        const Filter f = upcoming ? Filter::upcoming : Filter::all;
        show(model, {f, {}, {}});
        view.grab(); // layout and paint of the visible rows
        upcoming = !upcoming;
    }
}
BENCHMARK(BM_FilterChangeWithView)->Unit(benchmark::kMillisecond);

// The whole page on a model holding the 10,000 bookings: a click on a filter
// segment, through the list's layout and paint.
void BM_PageFilterChange(benchmark::State &state)
{
    ModelHarness h;
    h.clock->set(kNow);
    auto model = h.make();
    const auto &all = bookings();
    h.scriptRefresh(all.mid(0, all.size() / 2), all.mid(all.size() / 2));
    h.scriptEmptyChanges();
    ModelTest::run(model->refresh(false));
    BookingsView page(model.get());
    page.resize(960, 800);
    page.show();
    QCoreApplication::processEvents();
    bool upcoming = true;
    for (auto _ : state) {
        page.setFilter(upcoming ? Filter::all : Filter::upcoming);
        page.grab();
        upcoming = !upcoming;
    }
    state.SetLabel(std::to_string(model->allBookings().size()) + " bookings");
}
BENCHMARK(BM_PageFilterChange)->Unit(benchmark::kMillisecond);

// Typing into the page's search field, one letter at a time, then clearing it.
void BM_PageSearchKeystroke(benchmark::State &state)
{
    ModelHarness h;
    h.clock->set(kNow);
    auto model = h.make();
    const auto &all = bookings();
    h.scriptRefresh(all.mid(0, all.size() / 2), all.mid(all.size() / 2));
    h.scriptEmptyChanges();
    ModelTest::run(model->refresh(false));
    BookingsView page(model.get());
    page.setFilter(Filter::all);
    page.resize(960, 800);
    page.show();
    QCoreApplication::processEvents();
    const QStringList steps{"a", "an", "ana", ""};
    int i = 0;
    for (auto _ : state) {
        page.setQuery(steps[i++ % steps.size()]);
        page.grab();
    }
}
BENCHMARK(BM_PageSearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

BRINDARO_WIDGET_BENCHMARK_MAIN()
