// The insights page as a person sees it, offscreen: figures, weekly bars,
// popular times and bookings per type.
#include "support/ModelTestCase.h"
#include "ui/components/HexColor.h"
#include "ui/components/SkeletonList.h"
#include "ui/components/StatTile.h"
#include "ui/components/TypeDot.h"
#include "ui/insights/HeatMapView.h"
#include "ui/insights/InsightsLogic.h"
#include "ui/insights/InsightsView.h"
#include "ui/insights/TypeDonut.h"
#include "ui/insights/WeeklyChart.h"

#include <QLabel>
#include <QtTest>

// Most tests load bookings into the model, open an InsightsView offscreen and read the figures
// back from its named child widgets; the rest call InsightsLogic, WeeklyChart or TypeDonut on
// their own.
class TestInsights : public ModelTestCase {
    Q_OBJECT


    void load(const QList<Booking> &history, const QList<Booking> &upcoming = {})
    {
        // The arguments go in the reverse of load's order: upcoming first, then history.
        h->scriptRefresh(upcoming, history);
        h->scriptEmptyChanges();
        // The refresh is run to its end before the check, so a page built afterwards starts from
        // the loaded data.
        ModelTest::run(model->refresh(false));
        QVERIFY(model->firstLoadDone());
    }

    Booking past(const QString &id, const QString &type, qint64 daysAgo, BookingStatus status = BookingStatus::confirmed)
    {
        // Days become negative minutes before the call, so 7 days ago is -10080; every past
        // booking is passed with 30 and the given status.
        return h->booking(id, type, -daysAgo * 24 * 60, 30, status);
    }

    static QStringList tiles(QWidget *page)
    {
        QStringList values;
        // The order here (total, upcoming, cancel rate, no-show rate) is the order every expected
        // list in the tests follows.
        for (const char *name : {"tileTotal", "tileUpcoming", "tileCancelRate", "tileNoShowRate"})
            values << page->findChild<StatTile *>(QString::fromLatin1(name))->value();
        return values;
    }

    static QList<QWidget *> legendRows(QWidget *page)
    {
        QList<QWidget *> rows;
        for (QWidget *row : page->findChildren<QWidget *>(QStringLiteral("legendRow"))) {
            // Hidden rows are skipped, so only entries the page actually shows are counted.
            if (!row->isHidden())
                rows << row;
        }
        // findChildren gives no on-screen order, so the rows are sorted top to bottom to let tests
        // index them as a person reads the legend.
        std::sort(rows.begin(), rows.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        return rows;
    }

private Q_SLOTS:
    // The real values are computed here, so texts only compares each pair; a failure names the
    // row.
    void texts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        const QLocale en(QLocale::English, QLocale::UnitedStates);
        const QLocale de(QLocale::German, QLocale::Germany);
        QTest::newRow("one in three") << InsightsLogic::percentText(1.0 / 3.0, en) << QStringLiteral("33%");
        // German formatting puts a non-breaking space before the sign, while 1/3 still rounds to
        // 33 as in English.
        QTest::newRow("German percent") << InsightsLogic::percentText(1.0 / 3.0, de) << QStringLiteral("33\u00A0%");
        QTest::newRow("all") << InsightsLogic::percentText(1.0, en) << QStringLiteral("100%");
        QTest::newRow("over a whole, uncapped") << InsightsLogic::percentText(1.5, en) << QStringLiteral("150%");
        QTest::newRow("counts are never grouped") << InsightsLogic::countText(12345) << QStringLiteral("12345");
        // The rows show day 3 read as Tuesday and day 1 as Sunday, and hour 14 as 2 PM and hour 0
        // as 12 AM.
        QTest::newRow("busiest") << InsightsLogic::busiestCaption(3, 14, en) << QStringLiteral("Busiest: Tuesdays around 2 PM");
        QTest::newRow("busiest Sunday") << InsightsLogic::busiestCaption(1, 0, en) << QStringLiteral("Busiest: Sundays around 12 AM");
        // With no busiest hour the caption is empty, which the page uses to hide it.
        QTest::newRow("no busiest hour") << InsightsLogic::busiestCaption(3, std::nullopt, en) << QString();
        QTest::newRow("hour axis 21") << InsightsLogic::hourLabel(21) << QStringLiteral("9 PM");
    }
    void texts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void everySecondWeekIsLabelled()
    {
        // With no bookings the weeks still exist, so the labels depend only on the clock, locale
        // and zone.
        const Insights i = Insights::compute({}, h->now(), 12, {QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()});
        const QStringList labels = InsightsLogic::weekLabels(i.weeks, QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc());
        // Now is Tuesday 4 March 2025; US weeks start on Sunday.
        QCOMPARE(labels, (QStringList{"Dec 15", "", "Dec 29", "", "Jan 12", "", "Jan 26", "", "Feb 9", "", "Feb 23", ""}));
    }

    // Each row gives the week counts and the top gridline expected: 0 still gets 4, 5 rounds up to
    // 6, 37 to 40 and 101 to 150.
    void weeklyGridlinesAreWholeBookings_data()
    {
        QTest::addColumn<QList<qint64>>("counts");
        QTest::addColumn<qint64>("ceiling");
        QTest::newRow("nothing") << QList<qint64>{0, 0} << qint64(4);
        QTest::newRow("top 3") << QList<qint64>{1, 3} << qint64(4);
        QTest::newRow("top 5") << QList<qint64>{5, 2} << qint64(6);
        QTest::newRow("top 9") << QList<qint64>{9} << qint64(10);
        QTest::newRow("top 10") << QList<qint64>{4, 10, 7} << qint64(10);
        QTest::newRow("top 37") << QList<qint64>{37} << qint64(40);
        QTest::newRow("top 101") << QList<qint64>{101} << qint64(150);
    }
    void weeklyGridlinesAreWholeBookings()
    {
        QFETCH(QList<qint64>, counts);
        QFETCH(qint64, ceiling);
        WeeklyChart chart;
        // The chart first takes a larger scale, so the check also shows that the ceiling follows
        // the new counts instead of keeping the scale set for 50.
        chart.setWeeks({50}, {QString()});
        chart.setWeeks(counts, QStringList(counts.size(), QString()));
        const QList<qint64> grid = chart.gridValues();
        // Two to five lines, starting at zero.
        QVERIFY(grid.size() >= 2 && grid.size() <= 5);
        QCOMPARE(grid.first(), 0);
        QCOMPARE(grid.last(), ceiling);
        // Evenly spaced, so each line sits where its value says.
        for (qsizetype i = 1; i < grid.size(); ++i)
            QCOMPARE(grid[i] - grid[i - 1], grid[1]);
    }

    void chartsPaintTheirFigures()
    {
        // The tallest bar reaches the top gridline; no bar is drawn for an empty week.
        WeeklyChart chart;
        // Only the width is set; the height stays the chart's own.
        chart.resize(600, chart.height());
        chart.setWeeks({0, 0, 4}, {QStringLiteral("Mar 3"), QString(), QString()});
        // Blank labels are not drawn, so only the first week's date is listed.
        QCOMPARE(chart.shownLabels(), QStringList{QStringLiteral("Mar 3")});
        const QImage bars = chart.grab().toImage();
        const QColor accent = chart.palette().color(QPalette::Highlight);
        auto isAccent = [&](QPoint p) {
            const QColor c = bars.pixelColor(p);
            // Full opacity and a hue within 8 of the highlight count as a bar, which leaves room
            // for small shading differences.
            return c.alpha() == 255 && std::abs(c.hue() - accent.hue()) <= 8;
        };
        // (600 - 30) / 3 gives bands of 190, so the third week's middle is at 475 and the second
        // week's at 285.
        const int band = (600 - 30) / 3; // less the values' column
        // A pixel 30 from the top of the third band is accent, because the 4 there is the highest
        // count and its bar reaches the top gridline.
        QVERIFY(isAccent(QPoint(int(band * 2.5), 30)));
        QVERIFY(isAccent(QPoint(int(band * 2.5), chart.height() - 30)));
        // The second week holds 0, so its band shows no accent near the bottom.
        QVERIFY(!isAccent(QPoint(int(band * 1.5), chart.height() - 30)));

        // Sectors clockwise from the top: the larger first, on the right.
        QWidget card;
        auto *donut = new TypeDonut(&card);
        donut->resize(200, 160);
        donut->setEntries({{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("#FF0000"), 3},
                           {QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("#0000FF"), 1}});
        const QImage ring = donut->grab().toImage();
        const QPoint centre(100, 80);
        // The sample radius lies midway between the outer edge, 0.95 of the 80 half-height, and
        // the hole, whose size is a fraction of that edge.
        const int radius = int(80 * 0.95 * (1 + TypeDonut::holeSize) / 2);
        // The red sector holds 3 of the 4 bookings, so drawn clockwise from the top it covers the
        // right-hand point.
        QCOMPARE(ring.pixelColor(centre + QPoint(radius, 0)), QColor(Qt::red));
        // A point up and to the left on the diagonal lies in the last quarter of the turn, which
        // the blue sector fills.
        QCOMPARE(ring.pixelColor(centre + QPoint(-radius * 7 / 10, -radius * 7 / 10)), QColor(Qt::blue));
        const QColor hole = ring.pixelColor(centre);
        QVERIFY(hole != QColor(Qt::red) && hole != QColor(Qt::blue));
    }

    void placeholderThenEmptyState()
    {
        InsightsView page(model.get());
        page.resize(900, 700);
        page.show();
        auto *placeholder = page.findChild<SkeletonList *>(QStringLiteral("insightsPlaceholder"));
        // Before any load the page shows a five-row placeholder and keeps the figures hidden.
        QVERIFY(placeholder->isVisible());
        QCOMPARE(placeholder->rows(), 5);
        QVERIFY(!page.findChild<StatTile *>(QStringLiteral("tileTotal"))->isVisible());
        load({});
        // QTRY waits for the page to react to the model's change rather than expecting it at once.
        QTRY_VERIFY(!placeholder->isVisible());
        QWidget *empty = page.findChild<QWidget *>(QStringLiteral("insightsEmpty"));
        QVERIFY(empty->isVisible());
        // With no history the empty state takes a fixed height of 320 and the data area stays
        // hidden.
        QCOMPARE(empty->height(), 320);
        QVERIFY(!page.findChild<QWidget *>(QStringLiteral("insightsData"))->isVisible());
    }

    void onlyCancelledBookings()
    {
        load({past(QStringLiteral("a"), QStringLiteral("intro"), 2, BookingStatus::cancelled),
              past(QStringLiteral("b"), QStringLiteral("intro"), 9, BookingStatus::cancelled)});
        InsightsView page(model.get());
        page.resize(900, 800);
        page.show();
        // Cancelled bookings count toward the total and the cancel rate, but nothing else.
        QCOMPARE(tiles(&page), (QStringList{"2", "0", "100%", "0%"}));
        const QList<qint64> counts = page.findChild<WeeklyChart *>()->counts();
        QCOMPARE(counts.size(), 12);
        // The weekly bars, heat map, donut and legend all leave out cancelled bookings, so each is
        // zero or empty here.
        QVERIFY(std::all_of(counts.cbegin(), counts.cend(), [](qint64 c) { return c == 0; }));
        QVERIFY(page.findChild<HeatMapView *>()->cells().isEmpty());
        QVERIFY(page.findChild<TypeDonut *>()->sectorColors().isEmpty());
        QVERIFY(legendRows(&page).isEmpty());
        QVERIFY(!page.findChild<QLabel *>(QStringLiteral("busiestCaption"))->isVisible());
    }

    void figuresChartsAndLegend()
    {
        // Two ended meetings on Tuesday 3 PM, one of a type since deleted, and one cancelled: 1/3 cancelled.
        load({past(QStringLiteral("a"), QStringLiteral("intro"), 7), past(QStringLiteral("b"), QStringLiteral("gone"), 14),
              past(QStringLiteral("c"), QStringLiteral("intro"), 1, BookingStatus::cancelled)});
        InsightsView page(model.get());
        page.resize(1000, 900);
        page.show();
        QCOMPARE(tiles(&page), (QStringList{"3", "0", "33%", "0%"}));
        auto *heat = page.findChild<HeatMapView *>();
        QCOMPARE(heat->rowNames().last(), QStringLiteral("Sun"));
        QCOMPARE(heat->rowNames().first(), QStringLiteral("Mon"));
        // Both kept bookings fall in one cell with a count of 2; the cancelled one adds nothing.
        QCOMPARE(heat->cells(), (QList<Insights::Cell>{{3, 10, 2}}));
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("busiestCaption"))->text(),
                 QStringLiteral("Busiest: Tuesdays around 10 AM"));
        const QList<qint64> counts = page.findChild<WeeklyChart *>()->counts();
        // The last three weeks hold 14 days ago, 7 days ago and the current week, whose only
        // booking was cancelled.
        QCOMPARE(counts.mid(9), (QList<qint64>{1, 1, 0}));

        const QList<QWidget *> rows = legendRows(&page);
        QCOMPARE(rows.size(), 2);
        // Equal counts: ascending slug, so "gone" first, grey and titled Meeting.
        QCOMPARE(rows[0]->findChild<QLabel *>(QStringLiteral("legendTitle"))->text(), QStringLiteral("Meeting"));
        // A slug with no matching type gets the grey dot and the title Meeting.
        QCOMPARE(rows[0]->findChild<TypeDot *>()->color(), HexColor::fromHex(QStringLiteral("#8E8E93")));
        QCOMPARE(rows[1]->findChild<QLabel *>(QStringLiteral("legendTitle"))->text(), QStringLiteral("Intro Call"));
        QCOMPARE(rows[1]->findChild<QLabel *>(QStringLiteral("legendCount"))->text(), QStringLiteral("1"));
        // Donut sectors follow the legend's order, with the unknown type's grey first.
        QCOMPARE(page.findChild<TypeDonut *>()->sectorColors(),
                 (QList<QColor>{HexColor::fromHex(QStringLiteral("#8E8E93")), HexColor::fromHex(QStringLiteral("#FF9500"))}));
        // A date under every second week.
        QCOMPARE(page.findChild<WeeklyChart *>()->shownLabels().size(), 6);
    }

    void aRedrawChangesDataNotWidgets()
    {
        load({past(QStringLiteral("a"), QStringLiteral("intro"), 7), past(QStringLiteral("b"), QStringLiteral("gone"), 14)},
             {h->booking(QStringLiteral("u"), QStringLiteral("intro"), 60)});
        InsightsView page(model.get());
        page.show();
        // The one upcoming booking shows in the second tile before time moves on.
        QCOMPARE(tiles(&page)[1], QStringLiteral("1"));
        QPointer<StatTile> tile = page.findChild<StatTile *>(QStringLiteral("tileUpcoming"));
        QPointer<WeeklyChart> chart = page.findChild<WeeklyChart *>();
        QPointer<QWidget> introRow = legendRows(&page).first();
        QCOMPARE(introRow->findChild<QLabel *>(QStringLiteral("legendTitle"))->text(), QStringLiteral("Intro Call"));
        QPointer<TypeDonut> donut = page.findChild<TypeDonut *>();

        // Two hours on (the minute tick's redraw): the upcoming meeting has ended.
        h->clock->advance(2 * 3600);
        // The tick is sent by hand, so the redraw happens within the test's control.
        Q_EMIT model->ticked();
        QTRY_COMPARE(tiles(&page)[1], QStringLiteral("0"));
        // Each pointer is compared with what the page finds now, so a rebuilt widget fails the
        // test; the QPointer also turns null if the old widget was deleted.
        QCOMPARE(page.findChild<StatTile *>(QStringLiteral("tileUpcoming")), tile.data());
        QCOMPARE(page.findChild<WeeklyChart *>(), chart.data());
        QVERIFY(introRow && legendRows(&page).contains(introRow.data()));
        QCOMPARE(page.findChild<TypeDonut *>(), donut.data());
        // The ended booking now counts as past, raising intro's legend count from 1 to 2.
        QCOMPARE(introRow->findChild<QLabel *>(QStringLiteral("legendCount"))->text(), QStringLiteral("2"));
    }
};

// QTEST_MAIN creates the application the widgets need and runs each private slot, feeding each
// _data function's rows into its test.
QTEST_MAIN(TestInsights)
#include "tst_insights.moc"
