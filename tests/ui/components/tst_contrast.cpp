// Contrast measured from rendered pixels, in a light and a dark palette: block
// labels on their fills, status pills, and the sidebar's selected row.
#include "support/DarkPalette.h"
#include "support/ModelHarness.h"
#include "ui/availability/Block.h"
#include "ui/availability/DayColumn.h"
#include "ui/availability/WeekGrid.h"
#include "ui/components/Pill.h"
#include "ui/components/Style.h"
#include "ui/mainwindow/Sidebar.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The pixel inside `area` that stands out most from `background`: the core of the text.
QColor strongest(const QImage &image, const QRect &area, const QColor &background)
{
    QColor best = background;
    qreal bestRatio = 1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const qreal ratio = Style::contrast(c, background);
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
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestContrast : public QObject {
    Q_OBJECT

    QPalette m_light;

    void usePalette(const QByteArray &tag) { QApplication::setPalette(tag.startsWith("dark") ? darkPalette() : m_light); }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_light = QApplication::palette();
    }
    void cleanup() { QApplication::setPalette(m_light); }

    void styleRatios()
    {
        QCOMPARE(qRound(Style::contrast(Qt::white, Qt::black)), 21);
        QCOMPARE(Style::contrast(Style::blue(), Style::blue()), 1.0);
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
        for (qint64 weekday : {2, 3, 4}) {
            QList<QRect> drawn;
            for (Block *block : grid.column(weekday)->blocks()) {
                const QRect label = block->labelRect().translated(block->mapTo(&grid, QPoint()));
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
        host.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&host);
        auto *pill = new Pill(text, tint, &host);
        layout->addWidget(pill);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QImage image = grab(&host);
        const QRect area = pill->geometry();
        const QColor background = image.pixelColor(area.left() + 3, area.center().y());
        const QColor ink = strongest(image, pill->contentsRect().translated(area.topLeft()), background);
        QVERIFY2(Style::contrast(ink, background) >= 4.5, QByteArray::number(Style::contrast(ink, background)));
    }

    void selectedSidebarRow_data()
    {
        QTest::addColumn<int>("unused");
        QTest::newRow("light") << 0;
        QTest::newRow("dark") << 0;
    }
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
        QTRY_VERIFY(!list->selectedItems().isEmpty());
        const QRect row = list->visualItemRect(list->selectedItems().first()).translated(list->mapTo(&sidebar, QPoint()));
        const QImage image = grab(&sidebar);
        const int y = row.center().y();
        const QColor fill = image.pixelColor(row.right() - 16, y);

        // One highlight, inset from the window's edge, with no seam along it (checked below
        // the focus ring it may carry).
        const QColor window = image.pixelColor(2, y);
        int start = 2;
        while (start < row.right() && image.pixelColor(start, y) == window)
            ++start;
        QVERIFY2(start >= 8 && start <= 12, QByteArray::number(start));
        QVERIFY(Style::contrast(fill, window) > 1.2);
        for (int x = start + 6; x < row.right() - 16; ++x)
            QVERIFY2(image.pixelColor(x, row.top() + 5) == fill, QByteArray::number(x));

        const QRect icon(start, row.top(), 30, row.height());
        const QRect title(start + 30, row.top(), 90, row.height());
        for (const QRect &part : {icon, title}) {
            const qreal ratio = Style::contrast(strongest(image, part, fill), fill);
            QVERIFY2(ratio >= 4.5, QByteArray::number(ratio));
        }
    }
};

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
