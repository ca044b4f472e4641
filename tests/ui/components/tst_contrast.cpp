// Contrast measured from rendered pixels, in a light and a dark palette: block
// labels on their fills, status pills, the selected rows of the sidebar (and
// their counts), the bookings list and the palette (focused or not), red texts
// and links, the welcome guide's texts, and the marks keyboard focus leaves.
#include "support/AnimationClock.h"
#include "support/DarkPalette.h"
#include "support/ModelHarness.h"
#include "support/PixelContrast.h"
#include "ui/availability/AvailabilityView.h"
#include "ui/availability/Block.h"
#include "ui/availability/DayColumn.h"
#include "ui/availability/WeekGrid.h"
#include "ui/components/Decorative.h"
#include "ui/components/FocusRing.h"
#include "ui/components/Motion.h"
#include "ui/components/Pill.h"
#include "ui/components/Style.h"
#include "ui/bookings/BookingDetail.h"
#include "ui/bookings/BookingListModel.h"
#include "ui/bookings/BookingsView.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/eventtypes/EventTypesView.h"
#include "ui/mainwindow/Sidebar.h"
#include "ui/palette/CommandPalette.h"
#include "ui/palette/PaletteRow.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/shell/WindowManager.h"
#include "ui/shared/SignInPanel.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The pixel inside `area` that stands out most from `background`: the core of the text.
QColor strongest(const QImage &image, const QRect &area, const QColor &background)
{
    // Starts from the background at ratio 1. An area where nothing stands out therefore returns
    // the background itself, and checkText then fails at 1:1.
    QColor best = background;
    qreal bestRatio = 1;
    // Clipped to the image, so an area partly outside the grab never reads out of bounds.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const qreal ratio = Style::contrast(c, background);
            // The strict comparison keeps the first pixel found among equal ratios, scanning row
            // by row from the top.
            if (ratio > bestRatio) {
                bestRatio = ratio;
                best = c;
            }
        }
    }
    return best;
}

QImage grab(QWidget *widget)
{
    // Converted to RGB32 so pixels are read as opaque colours, and equal colours give equal QRgb
    // keys in commonest.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour most of `area` has: the ground the text stands on.
QColor commonest(const QImage &image, const QRect &area)
{
    // Tallies exact RGB values. Antialiased text spreads over many values, so the flat ground wins
    // the count.
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    // An empty area leaves the hash empty and gives black.
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Ties go to whichever colour the hash yields first, which is not fixed.
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor::fromRgb(best);
}

// The text in `area` against `background`, with what failed.
void checkText(const QImage &image, const QRect &area, const QColor &background, const QByteArray &what)
{
    // 4.5:1 is the bar for every text check here. The failure message carries the measured ratio
    // to two decimals.
    const qreal ratio = Style::contrast(strongest(image, area, background), background);
    QVERIFY2(ratio >= 4.5, what + ": " + QByteArray::number(ratio, 'f', 2));
}

} // namespace

// Each slot renders real widgets under a light and a dark palette and measures contrast from
// grabbed pixels, not from declared colours. The palette is chosen from the data tag and restored
// after every test function.
class TestContrast : public QObject {
    Q_OBJECT

    QPalette m_light;

    // Tags beginning with "dark" get darkPalette(); every other tag, such as "light, focus", gets
    // the palette saved at start.
    void usePalette(const QByteArray &tag) { QApplication::setPalette(tag.startsWith("dark") ? darkPalette() : m_light); }
    // A test's two rows, "light" and "dark", for usePalette.
    static void bothPalettes()
    {
        // The column carries no data; only the row tags matter, read by usePalette.
        QTest::addColumn<int>("unused");
        QTest::newRow("light") << 0;
        QTest::newRow("dark") << 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A fixed locale, so rendered text doesn't vary with the machine's settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Captured before any slot changes it; cleanup restores it after each test function.
        m_light = QApplication::palette();
    }
    void cleanup() { QApplication::setPalette(m_light); }

    void styleRatios()
    {
        // White on black is the maximum ratio, 21:1, and a colour on itself gives exactly 1:1.
        QCOMPARE(qRound(Style::contrast(Qt::white, Qt::black)), 21);
        QCOMPARE(Style::contrast(Style::blue(), Style::blue()), 1.0);
        // readableOn must shift the tint far enough to reach 4.5:1 on white, on a dark grey and on
        // the blue.
        for (const QColor &background : {QColor(Qt::white), QColor(0x2b, 0x2b, 0x2e), Style::blue()})
            QVERIFY(Style::contrast(Style::readableOn(Style::orange(), background), background) >= 4.5);
    }

    void blockLabels_data()
    {
        QTest::addColumn<bool>("focusMode");
        QTest::newRow("light, hours") << false;
        QTest::newRow("light, focus") << true;
        QTest::newRow("dark, hours") << false;
        QTest::newRow("dark, focus") << true;
    }
    void blockLabels()
    {
        QFETCH(bool, focusMode);
        const AvailabilityLogic::Mode mode = focusMode ? AvailabilityLogic::Mode::focus : AvailabilityLogic::Mode::hours;
        usePalette(QTest::currentDataTag());
        ModelHarness h;
        auto model = h.make();
        HostSettings s = ModelHarness::hostSettings();
        // Monday: a focus block over the top of the working hours; Tuesday: a short
        // focus block over their label; Wednesday: a focus block alone.
        s.availability = {DayAvailability(2, {TimeRange(540, 1020)}), DayAvailability(3, {TimeRange(540, 1020)})};
        s.focusBlocks = {FocusBlock(QStringLiteral("f1"), 2, TimeRange(540, 660), QStringLiteral("Deep work")),
                         FocusBlock(QStringLiteral("f2"), 3, TimeRange(540, 585), QStringLiteral("Focus")),
                         FocusBlock(QStringLiteral("f3"), 4, TimeRange(600, 720), QStringLiteral("Writing"))};
        WeekGrid grid(model.get());
        grid.resize(760, grid.height());
        grid.setContent(s, mode);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QImage image = grab(&grid);

        int labels = 0;
        // Labels are counted across every block of the three days, whatever its kind.
        for (qint64 weekday : {2, 3, 4}) {
            QList<QRect> drawn;
            for (Block *block : grid.column(weekday)->blocks()) {
                const QRect label = block->labelRect().translated(block->mapTo(&grid, QPoint()));
                // A block with no room for a label reports an empty rectangle; it is skipped and
                // not counted.
                if (label.isEmpty())
                    continue;
                ++labels;
                // Right beside the text: the focus label's own plate, or the block's fill.
                const QColor background =
                    image.pixelColor(label.left() + (block->isStriped() ? 1 : -2), label.center().y());
                const QColor text = strongest(image, label, background);
                const QByteArray what = block->objectName().toUtf8() + " on day " + QByteArray::number(weekday);
                QVERIFY2(Style::contrast(text, background) >= 4.5,
                         what + ": " + QByteArray::number(Style::contrast(text, background)));
                // Each label is tested against those already drawn that day, so labels on the same
                // day must not overlap.
                for (const QRect &other : std::as_const(drawn))
                    QVERIFY2(!other.intersects(label), what + " overlaps another label");
                drawn.append(label);
            }
        }
        // Every block keeps a label: the overlapping ones moved instead of hiding.
        QCOMPARE(labels, 5);
    }

    void pills_data()
    {
        QTest::addColumn<QColor>("tint");
        QTest::addColumn<QString>("text");
        // Each tint and text runs under both palettes; the tag prefix picks the palette.
        for (const char *palette : {"light", "dark"}) {
            QTest::addRow("%s, pending", palette) << Style::orange() << QStringLiteral("Pending");
            QTest::addRow("%s, no-show", palette) << Style::red() << QStringLiteral("No-show");
            QTest::addRow("%s, done", palette) << Style::gray() << QStringLiteral("Done");
            QTest::addRow("%s, off", palette) << Style::gray() << QStringLiteral("Off");
        }
    }
    void pills()
    {
        QFETCH(QColor, tint);
        QFETCH(QString, text);
        usePalette(QTest::currentDataTag());
        QWidget host;
        // Filled from the palette, so the grab shows the window colour behind the pill rather than
        // an undefined ground.
        host.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&host);
        auto *pill = new Pill(text, tint, &host);
        layout->addWidget(pill);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QImage image = grab(&host);
        const QRect area = pill->geometry();
        // Three px in from the pill's left edge at mid-height lies on its fill, left of the text.
        const QColor background = image.pixelColor(area.left() + 3, area.center().y());
        // contentsRect is in pill coordinates, so it is moved by the pill's position into host
        // coordinates.
        const QColor ink = strongest(image, pill->contentsRect().translated(area.topLeft()), background);
        QVERIFY2(Style::contrast(ink, background) >= 4.5, QByteArray::number(Style::contrast(ink, background)));
    }

    void selectedSidebarRow_data() { bothPalettes(); }
    void selectedSidebarRow()
    {
        usePalette(QTest::currentDataTag());
        ModelHarness h;
        auto model = h.make();
        model->setSection(AppSection::types);
        Sidebar sidebar(model.get());
        sidebar.resize(210, 600);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        auto *list = sidebar.findChild<QListWidget *>(QStringLiteral("sectionList"));
        // The selection comes after the model settles, so it is polled.
        QTRY_VERIFY(!list->selectedItems().isEmpty());
        // Mapped from the list into sidebar coordinates, to index the grab.
        const QRect row = list->visualItemRect(list->selectedItems().first()).translated(list->mapTo(&sidebar, QPoint()));
        const QImage image = grab(&sidebar);
        const int y = row.center().y();
        // Sixteen px in from the row's right edge lies on the highlight, clear of the text.
        const QColor fill = image.pixelColor(row.right() - 16, y);

        // One highlight, inset from the window's edge, with no seam along it (checked below
        // the focus ring it may carry).
        const QColor window = image.pixelColor(2, y);
        // Walks right from x 2 while the colour equals the window ground. The first differing
        // column is where the highlight starts, expected 8 to 12 px in.
        int start = 2;
        while (start < row.right() && image.pixelColor(start, y) == window)
            ++start;
        QVERIFY2(start >= 8 && start <= 12, QByteArray::number(start));
        QVERIFY(Style::contrast(fill, window) > 1.2);
        // Read 5 px below the row top, from 6 px past the start, to stay clear of rounded corners.
        // Any seam then breaks the exact colour equality.
        for (int x = start + 6; x < row.right() - 16; ++x)
            QVERIFY2(image.pixelColor(x, row.top() + 5) == fill, QByteArray::number(x));

        // The first 30 px after the highlight start are taken as the icon, and the next 90 as the
        // title.
        const QRect icon(start, row.top(), 30, row.height());
        const QRect title(start + 30, row.top(), 90, row.height());
        for (const QRect &part : {icon, title}) {
            const qreal ratio = Style::contrast(strongest(image, part, fill), fill);
            QVERIFY2(ratio >= 4.5, QByteArray::number(ratio));
        }
    }

    void selectedRowBadge_data() { bothPalettes(); }
    // The count on the selected row reads on its capsule, and so does the one
    // on a row beside it.
    void selectedRowBadge()
    {
        usePalette(QTest::currentDataTag());
        ModelHarness h;
        auto model = h.make();
        QVERIFY(ModelTest::load(h, *model,
                                {h.booking(QStringLiteral("a"), QStringLiteral("intro"), 60),
                                 h.booking(QStringLiteral("b"), QStringLiteral("intro"), 24 * 60)}));
        model->setSection(AppSection::bookings);
        Sidebar sidebar(model.get());
        sidebar.resize(210, 600);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        auto *list = sidebar.findChild<QListWidget *>(QStringLiteral("sectionList"));
        QTRY_VERIFY(!list->selectedItems().isEmpty());
        const QImage image = grab(&sidebar);
        // Today (one booking) above Bookings (two), the selected one.
        for (int row : {0, 1}) {
            QListWidgetItem *item = list->item(row);
            // Only the second row is selected.
            QCOMPARE(item->isSelected(), row == 1);
            const QRect rect = list->visualItemRect(item).translated(list->mapTo(&sidebar, QPoint()));
            // The capsule at the row's end: its ground is what lies right of the number.
            const QRect badge(rect.right() - 48, rect.top() + 3, 30, rect.height() - 6);
            // The box's left edge gives the row ground, and its right edge gives the capsule fill.
            const QColor ground = image.pixelColor(rect.right() - 48, rect.center().y());
            const QColor capsule = image.pixelColor(badge.right(), rect.center().y());
            // The same colour at both points means no capsule was drawn.
            QVERIFY2(capsule != ground, "no capsule");
            checkText(image, badge, capsule, item->text().toUtf8() + " count");
        }
    }

    void selectedBookingRow_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::newRow("light, list focused") << true;
        QTest::newRow("light, list not focused") << false;
        QTest::newRow("dark, list focused") << true;
        QTest::newRow("dark, list not focused") << false;
    }
    // Name and time of the chosen booking, and of the one beside it, whether
    // the keyboard is in the list or not.
    void selectedBookingRow()
    {
        QFETCH(bool, focused);
        usePalette(QTest::currentDataTag());
        ModelHarness h;
        auto model = h.make();
        QVERIFY(ModelTest::load(h, *model,
                                {h.booking(QStringLiteral("a"), QStringLiteral("intro"), 60),
                                 h.booking(QStringLiteral("b"), QStringLiteral("intro"), 120)}));
        model->setSection(AppSection::bookings);
        model->setSelectedBooking(QStringLiteral("a"));
        BookingsView page(model.get());
        page.resize(900, 600);
        page.show();
        page.activateWindow();
        // An active window is needed so the focused and unfocused cases really render differently.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QListView *list = page.listView();
        QTRY_VERIFY(list->isVisible() && list->selectionModel()->hasSelection());
        if (focused)
            list->setFocus(Qt::TabFocusReason);
        else
            page.searchField()->setFocus(Qt::TabFocusReason);
        // Focus changes arrive through the event loop, so it is polled.
        QTRY_COMPARE(list->hasFocus(), focused);

        // The viewport is grabbed so visualRect coordinates index the image directly.
        const QImage image = grab(list->viewport());
        for (const QString &id : {QStringLiteral("a"), QStringLiteral("b")}) {
            const QRect row = list->visualRect(page.listModel()->index(page.listModel()->rowOf(id), 0));
            // Beside the colour bar, before the texts: the row's own ground.
            const QColor ground = image.pixelColor(row.left() + 25, row.center().y());
            if (id == QLatin1String("a"))
                QVERIFY2(Style::contrast(ground, image.pixelColor(2, row.center().y())) > 1.2, "no selection to see");
            // A 160 px text box from 30 px in, split into a name half and a time half.
            const QRect texts(row.left() + 30, row.top() + 4, 160, row.height() - 8);
            const QRect name(texts.left(), texts.top(), texts.width(), texts.height() / 2);
            const QRect time(texts.left(), texts.center().y() + 1, texts.width(), texts.height() / 2);
            checkText(image, name, ground, "name of " + id.toUtf8());
            checkText(image, time, ground, "time of " + id.toUtf8());
        }
    }

    void selectedPaletteRow_data() { bothPalettes(); }
    void selectedPaletteRow()
    {
        usePalette(QTest::currentDataTag());
        ModelHarness h;
        auto model = h.make();
        // Loaded with no bookings, so the palette's rows come from its commands.
        QVERIFY(ModelTest::load(h, *model, {}));
        CommandRegistry commands(model.get(), nullptr);
        CommandPalette palette(model.get(), &commands);
        palette.resize(800, 600);
        palette.show();
        QVERIFY(QTest::qWaitForWindowExposed(&palette));
        QList<PaletteRow *> rows;
        for (PaletteRow *row : palette.findChildren<PaletteRow *>())
            if (row->isVisible())
                rows.append(row);
        // The first visible row starts selected; the second gives an unselected row to check too.
        QVERIFY(rows.size() >= 2 && rows.first()->isSelected());
        for (PaletteRow *row : {rows.first(), rows.at(1)}) {
            const QImage image = grab(row);
            // Four px in, at mid-height, is the row's ground before the glyph.
            const QColor ground = image.pixelColor(4, image.height() / 2);
            const QRect glyph(12, 0, 20, image.height());
            const QRect title(42, 0, image.width() / 3, image.height());
            // The subtitle is sought in the last quarter of the row, stopping 12 px short of its
            // right edge.
            const QRect subtitle(image.width() * 3 / 4, 0, image.width() / 4 - 12, image.height());
            const QByteArray what = row->title().toUtf8();
            checkText(image, title, ground, what + " title");
            checkText(image, subtitle, ground, what + " subtitle");
            // The glyph is required to reach 4.5:1 only on the selected row.
            if (row->isSelected())
                checkText(image, glyph, ground, what + " symbol");
        }
    }

    void redTextsAndLinks_data() { bothPalettes(); }
    // The booking's red Cancel on its button and its meeting link on the facts
    // card; the chosen filter segment on its fill.
    void redTextsAndLinks()
    {
        usePalette(QTest::currentDataTag());
        ModelHarness h;
        auto model = h.make();
        const Booking b = h.booking(QStringLiteral("a"), QStringLiteral("intro"), 60, 30, BookingStatus::confirmed,
                                    QStringLiteral("Ann Lee"), QStringLiteral("https://meet.example.com/abc"));
        QVERIFY(ModelTest::load(h, *model, {b}));
        model->setSelectedBooking(QStringLiteral("a"));
        BookingsView page(model.get());
        page.resize(1000, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(page.detail() && page.detail()->isVisible());

        auto *cancel = page.findChild<QPushButton *>(QStringLiteral("cancelButton"));
        QVERIFY(cancel->isVisible());
        QImage image = grab(cancel);
        // Five px from the right at mid-height is the button face, beside the text.
        const QColor face = image.pixelColor(image.width() - 5, image.height() / 2);
        checkText(image, QRect(image.width() / 3, 3, image.width() / 2, image.height() - 6), face, "Cancel");

        auto *link = page.findChild<QWidget *>(QStringLiteral("factMeet"));
        // The parent is grabbed so the card around the link is in the image; the card colour is
        // read 4 px left of the link.
        image = grab(link->parentWidget());
        const QRect at(link->pos(), link->size());
        const QColor card = image.pixelColor(at.left() - 4, at.center().y());
        checkText(image, at, card, "meeting link");

        auto *chosen = page.findChild<QPushButton *>(QStringLiteral("filterUpcoming"));
        image = grab(chosen);
        // Near the top-left corner, inside the chosen segment's fill.
        const QColor fill = image.pixelColor(4, 3);
        // The 6 px side and 3 px top and bottom insets keep the segment's edges out of the text
        // area.
        checkText(image, image.rect().adjusted(6, 3, -6, -3), fill, "chosen filter");
    }

    void everyTextOnThePages_data()
    {
        QTest::addColumn<int>("section");
        for (const char *palette : {"light", "dark"}) {
            for (const AppSection section : {AppSection::today, AppSection::bookings, AppSection::polls,
                                             AppSection::insights})
                QTest::addRow("%s, %s", palette, qPrintable(section.rawValue())) << int(AppSection::Case(section));
        }
    }
    // Every line of text on a page, on whatever card or ground it sits.
    void everyTextOnThePages()
    {
        QFETCH(int, section);
        usePalette(QTest::currentDataTag());
        ModelHarness h;
        auto model = h.make();
        const QString meet = QStringLiteral("https://meet.example.com/abc");
        Booking cancelled = h.booking(QStringLiteral("c"), QStringLiteral("intro"), -90, 30, BookingStatus::cancelled,
                                      QStringLiteral("Cy Doe"));
        // One scripted poll, so the polls page has content to measure.
        h.transport->respond("GET", QStringLiteral("sync/polls"), 200,
                             R"({"polls":[{"id":"p1","title":"Board review","minutes":30,"booked":false,)"
                             R"("voters":["Ann"],"options":[{"start":"2030-01-07T10:00:00Z","votes":1}]}]})");
        QVERIFY(ModelTest::load(h, *model,
                                // Under way: "HAPPENING NOW" in green.
                                {h.booking(QStringLiteral("a"), QStringLiteral("intro"), -5, 30, BookingStatus::confirmed,
                                           QStringLiteral("Ann Lee"), meet),
                                 h.booking(QStringLiteral("b"), QStringLiteral("intro"), 120, 30, BookingStatus::pending)},
                                {cancelled}));
        model->setSelectedBooking(QStringLiteral("a"));
        model->setSection(AppSection::Case(section));
        WindowManager windows(model.get());
        // The main window comes from WindowManager as a plain widget and is cast to MainWindow.
        auto *main = qobject_cast<MainWindow *>(windows.open(QStringLiteral("main")));
        main->resize(1180, 760);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QTRY_VERIFY(main->currentPage() && main->currentPage()->isVisible());
        // A short extra wait for late layout and painting before the grab.
        QTest::qWait(50);
        const QImage image = grab(main);
        int checked = 0;
        for (QLabel *label : main->currentPage()->findChildren<QLabel *>()) {
            // Skips labels that are hidden, blank, pixmaps, decorative or fully covered, since
            // none has text to read.
            if (!label->isVisible() || label->text().trimmed().isEmpty() || !label->pixmap().isNull()
                || Decorative::is(label) || label->visibleRegion().isEmpty())
                continue;
            // The contents rect is mapped into window coordinates. Its commonest colour is the
            // ground, so a label on a card is measured against the card.
            const QRect area(label->mapTo(main, label->contentsRect().topLeft()), label->contentsRect().size());
            checkText(image, area, commonest(image, area),
                      label->objectName().toUtf8() + " \"" + label->text().left(30).toUtf8() + "\"");
            ++checked;
        }
        // More than three measured labels, so a page that drew little can't pass by checking
        // nothing.
        QVERIFY(checked > 3);
    }

    void signInFailure_data() { bothPalettes(); }
    // The orange line of a sign-in that could not start.
    void signInFailure()
    {
        usePalette(QTest::currentDataTag());
        ModelHarness h;
        auto model = h.make();
        SignInPanel panel(model.get());
        panel.resize(420, 300);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Scripted before startSignIn, so the start request fails with a 500.
        h.transport->respond("POST", QStringLiteral("auth/device/start"), 500, "{}");
        panel.startSignIn();
        QLabel *message = nullptr;
        // Assigned inside the check, so the label is taken as soon as it appears with text.
        QTRY_VERIFY((message = panel.findChild<QLabel *>(QStringLiteral("signInMessage"))) && message->isVisible()
                    && !message->text().isEmpty());
        const QImage image = grab(&panel);
        const QRect area(message->mapTo(&panel, message->contentsRect().topLeft()), message->contentsRect().size());
        checkText(image, area, commonest(image, area), "sign-in failure");
    }

    void everyTextOfTheGuide_data() { bothPalettes(); }
    // Every line of text on each step of the welcome guide, signed in: the
    // green "Signed in as …" too.
    void everyTextOfTheGuide()
    {
        usePalette(QTest::currentDataTag());
        ModelHarness h;
        auto model = h.make();
        QVERIFY(ModelTest::load(h, *model, {}));
        QVERIFY(model->account());
        CommandRegistry commands(model.get(), nullptr);
        SettingsServices services;
        services.defaults = h.settings;
        // Three stubs: two returning false, and a setter returning an empty optional.
        services.loginItem = {[] { return false; }, [] { return false; },
                              [](bool) { return std::optional<QString>(); }};
        // The clock is stepped explicitly below to finish each step's slide.
        AnimationClock clock;
        OnboardingView guide(model.get(), services, &commands);
        guide.setFixedSize(OnboardingView::windowSize);
        guide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&guide));
        QStringList seen;
        for (int step = 0; step < OnboardingView::steps; ++step) {
            QCOMPARE(guide.step(), step);
            // The step slides in: measured once it has settled.
            clock.step(Motion::springMillis * 2);
            const QImage image = grab(&guide);
            for (QLabel *label : guide.findChildren<QLabel *>()) {
                if (!label->isVisible() || label->text().trimmed().isEmpty() || !label->pixmap().isNull()
                    || Decorative::is(label) || label->visibleRegion().isEmpty())
                    continue;
                const QRect area(label->mapTo(&guide, label->contentsRect().topLeft()),
                                 label->contentsRect().size());
                checkText(image, area, commonest(image, area),
                          label->objectName().toUtf8() + " \"" + label->text().left(30).toUtf8() + "\"");
                // Object names are kept so the end can confirm the signed-in text was among those
                // measured.
                seen.append(label->objectName());
            }
            // There is no advance past the last step.
            if (step < OnboardingView::steps - 1)
                guide.advance();
        }
        QVERIFY(seen.contains(QStringLiteral("signedInText")));
    }

    void focusMarksShow_data()
    {
        QTest::addColumn<QString>("control");
        for (const char *palette : {"light", "dark"}) {
            for (const char *control :
                 {"bookings filter", "mode switch", "description", "onboarding continue", "onboarding back"})
                QTest::addRow("%s, %s", palette, control) << QString::fromLatin1(control);
        }
    }
    // Where keyboard focus goes, a mark shows on every side of the control at
    // 3:1 against what was there: on a chosen segment (whose fill is near the
    // ring's colour), on a multi-line field however it got focus, on the
    // welcome guide's filled first button and its plain one.
    void focusMarksShow()
    {
        QFETCH(QString, control);
        usePalette(QTest::currentDataTag());
        FocusRing::install();
        ModelHarness h;
        h.settings->setValue(QStringLiteral("onboarded.v2"), false);
        auto model = h.make();
        h.scriptRefresh({}, {}, ModelHarness::hostSettings());
        h.scriptEmptyChanges();
        // The refresh is scripted with empty data; the wait below holds until draft settings and
        // an account exist, which the views need.
        ModelTest::run(model->refresh(false));
        QTRY_VERIFY(model->draftSettings().has_value() && model->account());
        CommandRegistry commands(model.get(), nullptr);
        SettingsServices services;
        services.defaults = h.settings;
        services.loginItem = {[] { return false; }, [] { return false; },
                              [](bool) { return std::optional<QString>(); }};

        // The window, where focus is before, the control it goes to, and how.
        std::unique_ptr<QWidget> window;
        QString from;
        QString to;
        // By default focus moves by one Tab from the widget it starts on.
        std::function<void(QWidget *)> move = [](QWidget *from) { QTest::keyClick(from, Qt::Key_Tab); };
        if (control == QLatin1String("bookings filter")) {
            window = std::make_unique<BookingsView>(model.get());
            from = QStringLiteral("bookingSearch");
            to = QStringLiteral("filterUpcoming");
        } else if (control == QLatin1String("mode switch")) {
            window = std::make_unique<AvailabilityView>(model.get(), nullptr);
            from = QStringLiteral("sentenceField");
            to = QStringLiteral("modeHours");
        } else if (control == QLatin1String("description")) {
            window = std::make_unique<EventTypesView>(model.get(), nullptr);
            from = QStringLiteral("titleField");
            to = QStringLiteral("descriptionField");
            // The description field is reached by a click on its viewport instead, so the mark is
            // checked however focus arrives. The lambda captures by reference and runs within this
            // scope.
            move = [&window, &to](QWidget *) {
                QTest::mouseClick(window->findChild<QPlainTextEdit *>(to)->viewport(), Qt::LeftButton);
            };
        } else {
            auto *guide = new OnboardingView(model.get(), services, &commands);
            window.reset(guide);
            window->setFixedSize(OnboardingView::windowSize);
            // As the guide opens, focus is on its first button; Tab finds no other.
            from = QStringLiteral("continue");
            to = QStringLiteral("continue");
            if (control == QLatin1String("onboarding back")) {
                guide->advance();
                to = QStringLiteral("back");
                move = [](QWidget *from) { QTest::keyClick(from, Qt::Key_Backtab); };
            }
        }
        // At least 1000×800, or the window's minimum size where that is larger.
        window->resize(window->minimumSize().expandedTo(QSize(1000, 800)));
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *before = window->findChild<QWidget *>(from);
        auto *target = window->findChild<QWidget *>(to);
        QVERIFY(before && target);
        // Focus is set only where activation didn't already put it on the starting widget.
        if (QApplication::focusWidget() != before)
            before->setFocus(Qt::OtherFocusReason);
        // Waits two quick animation lengths, so any mark on the starting widget has settled before
        // the still image is taken.
        QTest::qWait(Motion::quickMillis * 2);
        const QImage still = PixelContrast::grab(window.get());
        move(before);
        // Focus must land exactly on the target.
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::qWait(20);
        const QImage focused = PixelContrast::grab(window.get());
        const QRect at(target->mapTo(window.get(), QPoint()), target->size());
        // The mark is measured from the still and focused grabs around the target's rectangle and
        // must reach 3:1.
        const qreal ratio = PixelContrast::focusMark(still, focused, at);
        QVERIFY2(ratio >= 3, qPrintable(QString::number(ratio)));
    }
};

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
