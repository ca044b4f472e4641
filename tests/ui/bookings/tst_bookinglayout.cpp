// The bookings page at the main window's least size: long guest texts wrap or
// elide instead of running off the edge, the filter bar fits, the detail keeps
// focus and scroll position through model changes, and it reads well to a
// screen reader and in a dark theme.
#include "support/DarkPalette.h"
#include "support/ModelTestCase.h"
#include "ui/bookings/BookingActions.h"
#include "ui/bookings/BookingDetail.h"
#include "ui/bookings/BookingListModel.h"
#include "ui/bookings/BookingsView.h"
#include "ui/bookings/ElidedButton.h"
#include "ui/components/Decorative.h"
#include "ui/components/ElidedLabel.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/components/Icons.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/shared/SignInPanel.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// One word with no spaces, so wrapping at spaces cannot shorten it. It is used in the guest name
// and in a question to force wrapping or eliding.
const QString LongWord = QStringLiteral("Maximiliana-Wolkenstein-Rodenegg-Trostburg-Castelbello");

// Every visible descendant of `root` lies within `root`'s width.
QStringList overflowing(QWidget *root)
{
    // Returns one message per offending widget, so the QVERIFY2 failure names it. Unnamed widgets
    // and Qt's own qt_-prefixed children are skipped, so only widgets the page named are checked.
    QStringList out;
    const int right = root->width();
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root) || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // The position is taken in root's coordinates, so how deeply a widget is nested does not
        // matter.
        const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
        if (r.right() > right)
            out << QStringLiteral("%1 ends at %2 of %3").arg(w->objectName(), QString::number(r.right()),
                                                             QString::number(right));
    }
    return out;
}

} // namespace

// Builds on ModelTestCase, whose h and model members supply the fixture harness and the app model
// that each test loads.
class TestBookingLayout : public ModelTestCase {
    Q_OBJECT


    void load(const QList<Booking> &upcoming, const QList<Booking> &history = {})
    {
        // A failing QVERIFY inside a helper only returns from the helper. The calling test keeps
        // running after a failed load, though the failure is recorded.
        QVERIFY(ModelTest::load(*h, *model, upcoming, history));
    }

    Booking longBooking() const
    {
        Booking b = h->booking("long", "intro", 60, 30, BookingStatus::pending, LongWord + QStringLiteral(" Lee"),
                               QStringLiteral("https://meet.example.com/") + QString(120, QLatin1Char('x')));
        b.email = QStringLiteral("maximiliana.wolkenstein.rodenegg.trostburg@very-long-subdomain.example.com");
        // The answer of 200 characters and the notes of 300 have no spaces, so they cannot wrap at
        // a space.
        b.setAnswers(QList<Answer>{{LongWord + QStringLiteral("?"), QString(200, QLatin1Char('a'))}});
        b.setNotes(QString(300, QLatin1Char('n')));
        b.setCreated(h->now().addDays(-1));
        return b;
    }

    // The bookings page of `window` at `size` with booking `id` in the detail
    // pane, laid out; null when it does not come.
    BookingsView *showDetail(MainWindow &window, QSize size, const QString &id)
    {
        // Failure paths return nullptr instead of asserting, so each caller checks with
        // QVERIFY(page) and stops there.
        window.resize(size);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return nullptr;
        // The page exists only after switching to the bookings section; qobject_cast gives null if
        // currentPage is a different page.
        model->setSection(AppSection::bookings);
        auto *page = qobject_cast<BookingsView *>(window.currentPage());
        if (!page)
            return nullptr;
        model->setSelectedBooking(id);
        // qWaitFor keeps the event loop running until the detail is visible or its timeout passes.
        if (!QTest::qWaitFor([page] { return page->detail() && page->detail()->isVisible(); }))
            return nullptr;
        // The extra 50 ms lets pending layout and elision passes finish before any sizes are read.
        QTest::qWait(50);
        return page;
    }

private Q_SLOTS:
    void longTextsFitTheSmallestWindow()
    {
        load({longBooking()});
        MainWindow window(model.get(), nullptr);
        // 940×620 is the least window size that these tests use throughout.
        window.resize(940, 620);
        window.show();
        model->setSection(AppSection::bookings);
        auto *page = qobject_cast<BookingsView *>(window.currentPage());
        QVERIFY(page);
        model->setSelectedBooking(QStringLiteral("long"));
        QTRY_VERIFY(page->detail() && page->detail()->isVisible());
        BookingDetail *detail = page->detail();
        QTest::qWait(50);

        // The scrolled content must be no wider than the detail, and no named child may end past
        // the content's right edge.
        auto *content = detail->findChild<QWidget *>(QStringLiteral("bookingDetailContent"));
        QVERIFY(content->width() <= detail->width());
        const QStringList out = overflowing(content);
        QVERIFY2(out.isEmpty(), qPrintable(out.join(QStringLiteral("; "))));
        auto *pill = detail->findChild<QLabel *>(QStringLiteral("detailStatus"));
        QVERIFY(pill->isVisible());
        // Maps the pill's right edge into detail coordinates, so the pill must be fully visible
        // rather than clipped.
        QVERIFY(pill->mapTo(detail, QPoint(pill->width(), 0)).x() <= detail->width());
        // The link is cut to the room it has, not to a fixed width, and keeps the whole address.
        auto *meet = detail->findChild<ElidedButton *>(QStringLiteral("factMeet"));
        QVERIFY(meet->isVisible());
        // Cut in the middle: where it goes and how it ends both stay, the whole of it in the tooltip.
        QVERIFY(meet->text().contains(QChar(0x2026)));
        QVERIFY2(meet->text().startsWith(QStringLiteral("https://")), qPrintable(meet->text()));
        QVERIFY(meet->text().endsWith(QLatin1Char('x')));
        // fullText and the tooltip both keep the whole link, so copying or hovering loses nothing.
        QCOMPARE(meet->fullText(), *longBooking().meet);
        QCOMPARE(meet->toolTip(), *longBooking().meet);
        // The elided text must fit the button's current width when measured in the button's own
        // font.
        QVERIFY(meet->fontMetrics().horizontalAdvance(meet->text()) <= meet->width());

        // The filter bar: a chosen type with a long title still leaves whole segments or an ellipsis, never clipped.
        page->setTypeFilter(QStringLiteral("intro"));
        QTest::qWait(20);
        auto *picker = page->findChild<QWidget *>(QStringLiteral("filterPicker"));
        auto *type = page->findChild<QToolButton *>(QStringLiteral("typeFilterMenu"));
        // The type menu is never squeezed below its size hint; the segments give way instead.
        QCOMPARE(type->width(), type->sizeHint().width());
        // Beside the segments, or on a line below them.
        const QRect pickerAt(picker->mapTo(page, QPoint(0, 0)), picker->size());
        const QRect typeAt(type->mapTo(page, QPoint(0, 0)), type->size());
        // The type menu must sit entirely to the right of the segments or entirely below them,
        // never overlapping.
        QVERIFY(pickerAt.right() < typeAt.left() || pickerAt.bottom() < typeAt.top());
        for (auto *segment : picker->findChildren<ElidedButton *>()) {
            QStyleOptionButton option;
            option.initFrom(segment);
            // A segment shows either its whole text or a cut text ending in an ellipsis, never a
            // silently clipped one.
            const bool whole = segment->text() == segment->fullText();
            QVERIFY2(whole || segment->text().endsWith(QChar(0x2026)), qPrintable(segment->text()));
        }
    }

    void wholeLabelsAtDefaultAndLeastSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("default") << QSize(1180, 760);
        QTest::newRow("least") << QSize(940, 620);
    }
    void wholeLabelsAtDefaultAndLeastSize()
    {
        QFETCH(QSize, size);
        Booking b = h->booking("b1", "intro", 60, 30, BookingStatus::confirmed, QStringLiteral("Ann Lee"),
                               QStringLiteral("https://meet.example.com/abc-defg-hij"));
        // A long zone id makes the guest's time fact long.
        b.tz = QStringLiteral("America/Argentina/ComodRivadavia");
        b.setCreated(h->now().addDays(-1));
        load({b});
        MainWindow window(model.get(), nullptr);
        BookingsView *page = showDetail(window, size, b.id);
        QVERIFY(page);

        // Every filter segment and the type menu read whole; the menu's arrow lies inside its button.
        auto *picker = page->findChild<QWidget *>(QStringLiteral("filterPicker"));
        for (auto *segment : picker->findChildren<ElidedButton *>())
            QCOMPARE(segment->text(), segment->fullText());
        auto *type = page->findChild<QToolButton *>(QStringLiteral("typeFilterMenu"));
        QCOMPARE(type->width(), type->sizeHint().width());
        // The hint must cover the text, the icon and 16 more pixels for the menu arrow and
        // padding, so the arrow stays inside the button.
        QVERIFY(type->sizeHint().width() >= type->fontMetrics().horizontalAdvance(type->text()) + type->iconSize().width() + 16);
        auto *pane = page->findChild<QWidget *>(QStringLiteral("bookingsListPane"));
        // The button must also end at least 10 px short of the list pane's right edge.
        QVERIFY(type->mapTo(pane, QPoint(type->width(), 0)).x() <= pane->width() - 10);

        // The facts wrap rather than lose their end.
        for (const char *name : {"factWhen", "factTheirTime", "factBooked"}) {
            auto *fact = page->detail()->findChild<ElidedLabel *>(QLatin1String(name));
            QVERIFY2(fact && !fact->text().contains(QChar(0x2026)), name);
            // Wrapping may turn a space into a line break, so the shown text is compared with
            // newlines and spaces removed. Any other difference means text was lost.
            QCOMPARE(QString(fact->text()).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
                     QString(fact->fullText()).remove(QLatin1Char(' ')));
            // heightForWidth at the current width is the height the wrapped text needs. A shorter
            // label would crop its last line.
            QVERIFY(fact->height() >= fact->heightForWidth(fact->width()));
        }
    }

    // At the least window size, and with the detail pane as narrow as it goes,
    // the actions keep to one row and their symbols with Cancel in sight, and the guest's zone
    // wraps as a whole rather than at its slash.
    void detailActionsAndZoneAtTheLeastSize_data()
    {
        QTest::addColumn<bool>("narrowest");
        QTest::newRow("least window") << false;
        QTest::newRow("narrowest detail") << true;
    }
    void detailActionsAndZoneAtTheLeastSize()
    {
        QFETCH(bool, narrowest);
        Booking b = h->booking("b1", "intro", 60, 30, BookingStatus::confirmed, QStringLiteral("Finn Larsen"),
                               QStringLiteral("https://meet.example.com/abc-defg-hij"));
        b.tz = QStringLiteral("Europe/Oslo");
        b.setAnswers(QList<Answer>{{QStringLiteral("What would you like to talk about?"),
                                    QStringLiteral("A second opinion on our hiring plan.")}});
        b.setCreated(h->now().addDays(-7));
        load({b});
        MainWindow window(model.get(), nullptr);
        BookingsView *page = showDetail(window, QSize(940, 620), b.id);
        QVERIFY(page);
        if (narrowest) {
            auto *split = page->findChild<QSplitter *>();
            // Giving the list pane all the room shrinks the detail to its container's minimum
            // width.
            split->setSizes({2000, 0});
            // QTRY_COMPARE waits until the splitter has applied the new sizes.
            QTRY_COMPARE(page->detail()->width(), page->detail()->parentWidget()->minimumWidth());
            QTest::qWait(50);
        }

        BookingDetail *detail = page->detail();
        auto *viewport = detail->findChild<QScrollArea *>()->viewport();
        QList<QRect> buttons;
        for (const char *name : {"joinButton", "rescheduleButton", "cancelButton"}) {
            auto *button = detail->findChild<QPushButton *>(QLatin1String(name));
            QVERIFY2(button && button->isVisible(), name);
            QVERIFY2(!button->icon().isNull(), name);
            // The rectangles are in viewport coordinates, so each button must lie fully inside the
            // visible scroll area.
            buttons.append(QRect(button->mapTo(viewport, QPoint()), button->size()));
            QVERIFY2(viewport->rect().contains(buttons.last()), name);
        }
        // Equal tops and equal heights mean the buttons share one row. The left/right checks below
        // keep them in order without overlap.
        QCOMPARE(buttons.at(1).top(), buttons.at(0).top());
        QCOMPARE(buttons.at(2).top(), buttons.at(0).top());
        QCOMPARE(buttons.at(2).height(), buttons.at(0).height());
        QVERIFY(buttons.at(0).right() < buttons.at(1).left() && buttons.at(1).right() < buttons.at(2).left());

        auto *zone = detail->findChild<ElidedLabel *>(QStringLiteral("factTheirTime"));
        // The accessible name carries the whole zone text even when the visible text wraps.
        QCOMPARE(zone->accessibleName(), BookingDetail::theirTime(b));
        // Any line holding the parenthesised zone must also contain its end, "Oslo)", so
        // "Europe/Oslo" is never split at its slash.
        for (const QString &line : zone->text().split(QLatin1Char('\n')))
            QVERIFY2(!line.contains(QLatin1Char('(')) || line.contains(QLatin1String("Oslo)")), qPrintable(line));
    }

    void largerFontReadsWholeAtTheLeastSize_data()
    {
        QTest::addColumn<bool>("typeChosen");
        QTest::newRow("all types") << false;
        QTest::newRow("a type chosen") << true;
    }
    // At 14 points in the window at its least size, every filter segment and
    // the type menu read whole (the menu goes below the segments where the
    // pane has no room beside them), and the detail pane keeps its width.
    void largerFontReadsWholeAtTheLeastSize()
    {
        QFETCH(bool, typeChosen);
        const QFont desktopFont = QApplication::font();
        // The guard restores the desktop font even when a QVERIFY returns early, so later tests
        // see the usual font.
        const auto restoreFont = qScopeGuard([desktopFont] { QApplication::setFont(desktopFont); });
        QFont font = desktopFont;
        font.setPointSizeF(14);
        QApplication::setFont(font);
        const Booking b = h->booking("b1", "intro", 60, 30, BookingStatus::confirmed, QStringLiteral("Ann Lee"));
        load({b});
        MainWindow window(model.get(), nullptr);
        BookingsView *page = showDetail(window, QSize(940, 620), b.id);
        QVERIFY(page);
        // The larger font must not grow the window past its least size.
        QCOMPARE(window.size(), QSize(940, 620));
        if (typeChosen)
            page->setTypeFilter(QStringLiteral("intro"));
        QTest::qWait(50);

        auto *pane = page->findChild<QWidget *>(QStringLiteral("bookingsListPane"));
        // True only when the widget's whole rectangle lies inside the pane.
        const auto inPane = [pane](const QWidget *w) {
            return QRect(QPoint(0, 0), pane->size()).contains(QRect(w->mapTo(pane, QPoint(0, 0)), w->size()));
        };
        auto *picker = page->findChild<QWidget *>(QStringLiteral("filterPicker"));
        QVERIFY(inPane(picker));
        for (auto *segment : picker->findChildren<ElidedButton *>()) {
            QCOMPARE(segment->text(), segment->fullText());
            // A width of at least the size hint means the whole text is not squeezed.
            QVERIFY(segment->width() >= segment->sizeHint().width());
        }
        auto *type = page->findChild<QToolButton *>(QStringLiteral("typeFilterMenu"));
        QCOMPARE(type->width(), type->sizeHint().width());
        QVERIFY(inPane(type));
        const QRect pickerAt(picker->mapTo(page, QPoint(0, 0)), picker->size());
        const QRect typeAt(type->mapTo(page, QPoint(0, 0)), type->size());
        // The filters may sit side by side or stacked, but must not overlap.
        QVERIFY(!pickerAt.intersects(typeAt));
        // The list still starts below the filters.
        auto *list = page->listView();
        // The list's top must be below the bottom of both filter controls, whichever is lower.
        QVERIFY(list->mapTo(page, QPoint(0, 0)).y() > std::max(pickerAt.bottom(), typeAt.bottom()));

        // Nothing of the page is squeezed below what it needs.
        QVERIFY(page->detail()->parentWidget()->width() >= 340);
        QVERIFY(pane->width() >= pane->minimumSizeHint().width());
        QVERIFY(page->width() >= page->minimumSizeHint().width());
        const QRect pageAt(page->mapTo(&window, QPoint(0, 0)), page->size());
        QVERIFY(window.rect().contains(pageAt));
    }

    void factsReadWhole_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::addColumn<QSize>("size");
        // 0 points leaves the desktop font in place. A positive size is applied through
        // QApplication::setFont and undone by the guard.
        QTest::newRow("desktop font, least size") << 0.0 << QSize(940, 620);
        QTest::newRow("desktop font, default size") << 0.0 << QSize(1180, 760);
        QTest::newRow("14 pt, least size") << 14.0 << QSize(940, 620);
        QTest::newRow("14 pt, default size") << 14.0 << QSize(1180, 760);
    }
    // A long day, month and zone: when the meeting is and the guest's time
    // read whole, at a larger font too, and the window keeps its size.
    void factsReadWhole()
    {
        QFETCH(qreal, points);
        QFETCH(QSize, size);
        const QFont desktopFont = QApplication::font();
        const auto restoreFont = qScopeGuard([desktopFont] { QApplication::setFont(desktopFont); });
        if (points > 0) {
            QFont font = desktopFont;
            font.setPointSizeF(points);
            QApplication::setFont(font);
        }
        Booking b = h->booking("b1", "intro", 0, 45, BookingStatus::confirmed, QStringLiteral("Ann Lee"),
                               QStringLiteral("https://meet.example.com/") + QString(80, QLatin1Char('x')));
        // A fixed UTC start keeps the formatted day and month independent of the clock; only the
        // wrapping is under test.
        b.start = QDateTime(QDate(2025, 9, 17), QTime(9, 55), Qt::UTC); // a Wednesday in September
        b.end = b.start.addSecs(45 * 60);
        // A long zone id with slashes, so the rule that allows a break after a slash gets
        // exercised.
        b.tz = QStringLiteral("America/Argentina/Buenos_Aires");
        b.setCreated(h->now().addDays(-1));
        load({b});
        MainWindow window(model.get(), nullptr);
        BookingsView *page = showDetail(window, size, b.id);
        QVERIFY(page);
        QCOMPARE(window.size(), size);

        BookingDetail *detail = page->detail();
        auto *viewport = detail->findChild<QScrollArea *>()->viewport();
        // Only the horizontal extent is checked, so a fact scrolled below the fold still counts as
        // in sight.
        const auto inSight = [viewport](const QWidget *w) {
            const QRect at(w->mapTo(viewport, QPoint(0, 0)), w->size());
            return at.left() >= 0 && at.right() < viewport->width();
        };
        for (const char *name : {"factWhen", "factTheirTime", "factBooked"}) {
            auto *fact = detail->findChild<ElidedLabel *>(QLatin1String(name));
            QVERIFY2(fact && fact->isVisible(), name);
            const QString shown = fact->text();
            QVERIFY2(!shown.contains(QChar(0x2026)), qPrintable(shown));
            // Only broken into lines: every character of the text is there.
            const auto bare = [](QString s) {
                return s.remove(QLatin1Char('\n'))
                    .remove(QLatin1Char(' '))
                    .remove(QChar(0x00A0))
                    .remove(QChar(0x2060));
            };
            QCOMPARE(bare(shown), bare(fact->fullText()));
            // Broken between words, or after a slash of a zone too long for a line, never inside a name.
            const QString full = fact->fullText();
            const QFontMetrics metrics(fact->font());
            qsizetype at = 0;
            // Walks the lines in order, finding each in the full text after the end of the
            // previous line. The gap before a line must be one space, or nothing right after a
            // '/'. For example, "America/Argentina/" followed by "Buenos_Aires" passes. A break
            // giving "Buenos_" and "Aires" fails, because the empty gap follows '_' rather than
            // '/'.
            for (const QString &line : shown.split(QLatin1Char('\n'))) {
                // Each line must also fit the label's contents width in the label's own font.
                QVERIFY2(metrics.horizontalAdvance(line) <= fact->contentsRect().width(), qPrintable(line));
                const qsizetype start = full.indexOf(line, at);
                QVERIFY2(start >= 0, qPrintable(line));
                const QString gap = full.mid(at, start - at);
                const bool betweenWords = gap == QLatin1String(" ");
                const bool afterSlash = gap.isEmpty() && start > 0 && full.at(start - 1) == QLatin1Char('/');
                QVERIFY2(at == 0 || betweenWords || afterSlash, qPrintable(shown));
                at = start + line.size();
            }
            QVERIFY2(fact->height() >= fact->heightForWidth(fact->width()), name);
            QVERIFY2(inSight(fact), name);
        }
        // The titles beside them read whole too.
        auto *facts = detail->findChild<QWidget *>(QStringLiteral("factsCard"));
        // Checks plain titles only; ElidedLabel facts, decorative glyphs and hidden labels are
        // skipped.
        for (QLabel *title : facts->findChildren<QLabel *>()) {
            if (qobject_cast<ElidedLabel *>(title) || Decorative::is(title) || !title->isVisible())
                continue;
            // A width of at least the size hint means the title is not cut.
            QVERIFY2(title->width() >= title->sizeHint().width(), qPrintable(title->text()));
            QVERIFY2(inSight(title), qPrintable(title->text()));
        }
        // The link alone is cut, in its middle, to the room it has.
        auto *meet = detail->findChild<ElidedButton *>(QStringLiteral("factMeet"));
        QVERIFY(meet->isVisible() && inSight(meet));
        const QString link = meet->text();
        QVERIFY2(link.startsWith(QStringLiteral("https://")) && link.endsWith(QLatin1Char('x')), qPrintable(link));
        // Only the link may be elided, and its text must still fit the button.
        QVERIFY(meet->fontMetrics().horizontalAdvance(meet->text()) <= meet->width());
    }

    void filterSegmentsElideWhenNarrow()
    {
        load({});
        BookingsView page(model.get());
        // The page is shown on its own, without a main window.
        page.resize(700, 500);
        page.show();
        page.setTypeFilter(QStringLiteral("intro"));
        auto *segments = page.findChild<QWidget *>(QStringLiteral("filterPicker"));
        auto *type = page.findChild<QToolButton *>(QStringLiteral("typeFilterMenu"));
        auto *pane = page.findChild<QWidget *>(QStringLiteral("bookingsListPane"));
        // The narrowest list pane.
        pane->setMaximumWidth(320);
        QTest::qWait(20);
        // Waits until the layout has applied the cap.
        QTRY_VERIFY(pane->width() <= 320);
        QCOMPARE(type->width(), type->sizeHint().width());
        // The type menu stays whole and inside the pane even while the segments shrink.
        QVERIFY(type->mapTo(pane, QPoint(type->width(), 0)).x() <= pane->width());
        QStringList shown;
        for (auto *segment : segments->findChildren<ElidedButton *>()) {
            shown << segment->text();
            QVERIFY(segment->text() == segment->fullText() || segment->text().endsWith(QChar(0x2026)));
            // chopped(1) drops the ellipsis, so an elided segment must show a prefix of its full
            // text.
            QVERIFY(segment->text().isEmpty() || segment->fullText().startsWith(segment->text().chopped(1)) ||
                    segment->text() == segment->fullText());
        }
        // The joined texts must not be empty, so at least one segment still shows something.
        QVERIFY2(!shown.join(QString()).isEmpty(), qPrintable(shown.join(QLatin1Char(','))));
    }

    void detailKeepsFocusAndScrollThroughChanges()
    {
        Booking b = longBooking();
        // 40 characters, 60 line breaks and "end" make the notes tall enough for a scroll range
        // above 100 px, which is checked below.
        b.setNotes(QString(40, QLatin1Char('n')).repeated(1) + QStringLiteral("\n").repeated(60) + QStringLiteral("end"));
        load({b});
        BookingsView page(model.get());
        page.resize(940, 420);
        page.show();
        model->setSelectedBooking(QStringLiteral("long"));
        QTRY_VERIFY(page.detail() && page.detail()->isVisible());
        BookingDetail *detail = page.detail();
        auto *scroll = detail->findChild<QScrollArea *>();
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 100);
        auto *reschedule = detail->findChild<QPushButton *>(QStringLiteral("rescheduleButton"));
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        reschedule->setFocus();
        // Focus and scroll offset are set after the window is active, so both can be compared
        // after the model changes.
        scroll->verticalScrollBar()->setValue(80);
        // The QPointer becomes null if the content widget is deleted, so a rebuilt detail shows up
        // in the comparison below.
        QPointer<QWidget> content = scroll->widget();

        // A toast, the minute tick and a refresh that brings the same booking.
        model->setBanner(AppModel::Banner{QStringLiteral("Copied"), AppModel::Banner::Kind::info, false});
        Q_EMIT model->changed();
        h->scriptRefresh({b});
        ModelTest::run(model->refresh(true));
        QTRY_VERIFY(!model->loading());
        QTest::qWait(20);
        // The same detail, the same content widget, the same focus and the same scroll value show
        // the page was updated in place.
        QCOMPARE(page.detail(), detail);
        QCOMPARE(scroll->widget(), content.data());
        QCOMPARE(QApplication::focusWidget(), reschedule);
        QCOMPARE(scroll->verticalScrollBar()->value(), 80);

        // An open confirmation survives too; a changed booking updates only what changed.
        detail->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
        QVERIFY(detail->confirmCancel());
        b.setNotes(QStringLiteral("short now"));
        h->scriptRefresh({b});
        ModelTest::run(model->refresh(true));
        // The detail shows the new notes while keeping its content widget, so only the changed
        // part was updated.
        QTRY_COMPARE(detail->booking().notes(), b.notes());
        QVERIFY(detail->confirmCancel());
        QCOMPARE(scroll->widget(), content.data());
        // Answering Cancel closes the box so it does not outlive the test.
        detail->findChild<QMessageBox *>()->button(QMessageBox::Cancel)->click();
    }

    void confirmationLooksCalm()
    {
        load({});
        const Booking b = longBooking();
        QWidget owner;
        // The box is parented to a throwaway widget. Its text must equal BookingMenu::cancelTitle
        // for the booking's type title and name.
        QMessageBox *box = BookingActions::confirmCancel(model.get(), b, &owner);
        QTRY_VERIFY(box->isVisible());
        // The dismiss button reads Keep Booking and has no icon. The destructive button keeps the
        // Cancel Booking text under its own object name.
        QVERIFY(box->button(QMessageBox::Cancel)->icon().isNull());
        QCOMPARE(box->button(QMessageBox::Cancel)->text(), QStringLiteral("Keep Booking"));
        QCOMPARE(box->findChild<QPushButton *>(QStringLiteral("confirmCancelButton"))->text(),
                 QStringLiteral("Cancel Booking"));
        // qt_msgbox_label is the object name of the message box's text label. Word wrap lets a
        // long guest name wrap instead of widening the box.
        auto *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(text && text->wordWrap());
        QCOMPARE(text->text(), BookingMenu::cancelTitle(QStringLiteral("Intro Call"), b.name));
        box->close();
    }

    void noShowSwitchShowsInADarkTheme()
    {
        Booking over = h->booking("done", "intro", -300, 30, BookingStatus::confirmed, "Dora Kim");
        // The booking is loaded as history and is over, so the detail shows the no-show switch.
        load({}, {over});
        const QPalette dark = darkPalette();
        const QPalette light = QApplication::palette();
        QApplication::setPalette(dark);
        // Restores the light palette even if a check returns early.
        auto restore = qScopeGuard([&] { QApplication::setPalette(light); });
        BookingDetail detail(model.get(), over);
        detail.resize(520, 480);
        detail.show();
        auto *toggle = detail.findChild<QCheckBox *>(QStringLiteral("noShowSwitch"));
        QVERIFY(toggle->isVisible());
        const QImage image = toggle->grab().toImage();
        QStyleOptionButton option;
        option.initFrom(toggle);
        // The indicator rectangle is in logical pixels. Below it is scaled by devicePixelRatio to
        // read the grabbed image, which is in device pixels on high-DPI screens.
        const QRect indicator = toggle->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, toggle);
        // The indicator's outline stands out from the dark background.
        const QColor back = dark.color(QPalette::Window);
        int best = 0;
        for (int x = indicator.left(); x <= indicator.right(); ++x) {
            for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
                const QColor c = image.pixelColor(x * image.devicePixelRatio(), y * image.devicePixelRatio());
                // Keeps the largest grey-level gap between any indicator pixel and the window
                // colour. A gap of 60 out of 255 is the least contrast accepted.
                best = std::max(best, std::abs(qGray(c.rgb()) - qGray(back.rgb())));
            }
        }
        QVERIFY2(best >= 60, qPrintable(QString::number(best)));
    }

    void accessibleNames()
    {
        Booking b = h->booking("a", "intro", 60, 30, BookingStatus::pending, "Ana Lima",
                               QStringLiteral("https://meet.example.com/a"));
        load({b});
        BookingsView page(model.get());
        page.resize(940, 620);
        page.show();
        QCOMPARE(page.searchField()->accessibleName(), QStringLiteral("Search bookings"));
        page.setQuery(QStringLiteral("Ana"));
        QToolButton *clear = nullptr;
        // The clear button appears once the query is set. The loop keeps the last tool button in
        // the field that is not marked decorative.
        for (auto *button : page.searchField()->findChildren<QToolButton *>()) {
            if (!Decorative::is(button))
                clear = button;
        }
        QVERIFY(clear);
        QCOMPARE(clear->accessibleName(), QStringLiteral("Clear search"));

        // A row is one element with one name.
        const int row = page.listModel()->rowOf(QStringLiteral("a"));
        // Each row exposes one combined accessible text: name, status and other parts, ending with
        // the type title and the note about the meeting link.
        const QString name = page.listModel()->index(row).data(Qt::AccessibleTextRole).toString();
        QVERIFY(name.startsWith(QStringLiteral("Ana Lima, Pending, ")));
        QVERIFY(name.endsWith(QStringLiteral("Intro Call, Has Google Meet link")));

        // Icon glyphs say nothing.
        model->setSelectedBooking(QStringLiteral("a"));
        QTRY_VERIFY(page.detail());
        int glyphs = 0;
        // Every decorative widget must be hidden from assistive tools and carry no name.
        for (QWidget *w : page.detail()->findChildren<QWidget *>()) {
            if (!Decorative::is(w))
                continue;
            ++glyphs;
            QAccessibleInterface *element = QAccessible::queryAccessibleInterface(w);
            QVERIFY2(element, qPrintable(w->metaObject()->className()));
            QVERIFY2(element->state().invisible, w->metaObject()->className());
            QVERIFY(element->text(QAccessible::Name).isEmpty());
        }
        // The detail must contain at least five decorative glyphs.
        QVERIFY(glyphs >= 5); // the type dot and one symbol per fact
    }

    void signInErrorTakesItsHeight()
    {
        // An empty in-memory token store and a fresh model leave the app signed out, so the panel
        // offers sign-in.
        h->tokens = std::make_shared<InMemoryTokenStore>();
        model = h->make();
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        auto *panel = new SignInPanel(model.get(), &host);
        column->addWidget(panel);
        column->addStretch();
        host.resize(120, 400); // as narrow as the panel goes
        host.show();
        // The device-start request answers with status 500, so the click ends in the failure
        // state.
        h->transport->respond("POST", QStringLiteral("auth/device/start"), 500, "{}");
        panel->findChild<QPushButton *>(QStringLiteral("signInButton"))->click();
        QTRY_VERIFY(panel->findChild<QWidget *>(QStringLiteral("signInFailedFace"))->isVisible());
        QTest::qWait(20);
        auto *message = panel->findChild<QLabel *>(QStringLiteral("signInMessage"), Qt::FindChildrenRecursively);
        QVERIFY(message->isVisible());
        // At 120 px wide, the message label must be at least as tall as its wrapped text needs,
        // not stay at one line's height.
        QVERIFY(message->height() >= message->heightForWidth(message->width()));
    }
};

// QTEST_MAIN creates a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestBookingLayout)
#include "tst_bookinglayout.moc"
