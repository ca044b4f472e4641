// The shared components as a person sees them, offscreen.
#include "app/AppSection.h"
#include "support/RecordingDesktopServices.h"
#include "ui/about/AboutView.h"
#include "ui/components/AdaptiveGrid.h"
#include "ui/components/Confirmation.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/FocusRing.h"
#include "ui/components/EmptyState.h"
#include "ui/components/Icons.h"
#include "ui/components/Pill.h"
#include "ui/components/SkeletonList.h"
#include "ui/components/StatTile.h"
#include "ui/components/Style.h"
#include "ui/components/TypeDot.h"
#include "ui/shared/BannerView.h"

#include <QAccessible>
#include <QAction>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using Kind = Banner::Kind;

// Each slot builds a component offscreen and checks what a user or screen reader gets from it:
// children found by object name, visibility, accessible names and roles, emitted signals and
// painted pixels.
class TestComponents : public QObject {
    Q_OBJECT

    static QAction *retryShortcut(QWidget *banner)
    {
        // Scans only the banner's own actions for Ctrl+Shift+R; null means the banner binds no
        // retry key itself.
        for (QAction *a : banner->actions())
            if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R))
                return a;
        return nullptr;
    }

private Q_SLOTS:
    void bannerWithoutRetryHasNoRetryButtonOrShortcut()
    {
        // The third field says whether retry is offered; false here.
        BannerView banner(Banner{QStringLiteral("Saved"), Kind::info, false});
        banner.show();
        // The retry button exists but is hidden, so findChild's result is dereferenced directly.
        QVERIFY(banner.findChild<QPushButton *>(QStringLiteral("bannerRetry"))->isHidden());
        QVERIFY(!retryShortcut(&banner));
        auto *dismiss = banner.findChild<QToolButton *>(QStringLiteral("bannerDismiss"));
        QVERIFY(dismiss && dismiss->isVisible());
        QCOMPARE(dismiss->accessibleName(), QStringLiteral("Dismiss"));
        // Connected before the click so the one emission is counted.
        QSignalSpy dismissed(&banner, &BannerView::dismissRequested);
        dismiss->click();
        QCOMPARE(dismissed.size(), 1);
    }

    void bannerRetryButtonAndShortcut()
    {
        BannerView banner(Banner{QStringLiteral("Server error (503)."), Kind::error, true});
        // Given a width before showing, at its preferred height.
        banner.resize(600, banner.sizeHint().height());
        banner.show();
        QSignalSpy retried(&banner, &BannerView::retryRequested);
        auto *retry = banner.findChild<QPushButton *>(QStringLiteral("bannerRetry"));
        QVERIFY(!retry->isHidden());
        retry->click();
        QCOMPARE(retried.size(), 1);
        // The key belongs to the command registry (see tst_viewcommands); the banner binds none itself.
        QVERIFY(!retryShortcut(&banner));
        // Reusing the same view with a banner that offers no retry must hide the button again.
        banner.setBanner(Banner{QStringLiteral("Copied"), Kind::info, false});
        QVERIFY(retry->isHidden());
    }

    void bannerLookPerKind()
    {
        QCOMPARE(BannerView::icon(Kind::error), QStringLiteral("exclamationmark.triangle.fill"));
        QCOMPARE(BannerView::tint(Kind::error), Style::orange());
        QCOMPARE(BannerView::icon(Kind::offline), QStringLiteral("wifi.slash"));
        QCOMPARE(BannerView::tint(Kind::offline), Style::gray());
        QCOMPARE(BannerView::icon(Kind::info), QStringLiteral("checkmark.circle.fill"));
        QCOMPARE(BannerView::tint(Kind::info), Style::green());
    }

    void bannerMessageIsPlainAndAtMostTwoLines()
    {
        // 400 'w' characters can't fit in two lines at 400 px, and the leading link markup shows
        // whether tags are rendered or kept as text.
        const QString markup = QStringLiteral("<a href='x'>click</a> ") + QString(400, QLatin1Char('w'));
        BannerView banner(Banner{markup, Kind::error, false});
        banner.resize(400, 100);
        banner.show();
        auto *message = banner.findChild<QLabel *>(QStringLiteral("bannerMessage"));
        QCOMPARE(message->textFormat(), Qt::PlainText);
        // The tags survive as characters because the label shows plain text.
        QVERIFY(message->text().startsWith(QStringLiteral("<a href='x'>click</a>")));
        QVERIFY(message->text().endsWith(QChar(0x2026))); // cut after the second line
        // The accessible name keeps the whole uncut message, markup included, so a screen reader
        // hears what the label elides.
        QCOMPARE(banner.accessibleName(), markup);
        // At most two line spacings of the label's own font, so no third line fits.
        QVERIFY(message->height() <= 2 * QFontMetrics(message->font()).lineSpacing());
    }

    void skeletonRowsAndShimmer()
    {
        SkeletonList defaults;
        // The default constructor gives five placeholder rows.
        QCOMPARE(defaults.rows(), 5);
        // Bar widths are static functions of the row index. These two values pin the exact widths,
        // so any change to that formula shows up here.
        QCOMPARE(SkeletonList::firstBarWidth(1), 177);
        QCOMPARE(SkeletonList::secondBarWidth(4), 92);
        QCOMPARE(defaults.accessibleName(), QStringLiteral("Loading"));

        SkeletonList none(0);
        // Zero rows still keeps the list's padding, so the size hint stays positive.
        QVERIFY(none.sizeHint().height() > 0); // padding stays
        QCOMPARE(none.accessibleName(), QStringLiteral("Loading"));

        SkeletonList list(3);
        // A phase of -1.0 means no shimmer has run. Shimmering starts on show and stops on hide.
        QCOMPARE(list.phase(), -1.0);
        QVERIFY(!list.isShimmering());
        list.resize(500, list.sizeHint().height());
        list.show();
        QVERIFY(list.isShimmering());
        // QTRY_VERIFY spins the event loop until the shimmer has advanced the phase.
        QTRY_VERIFY(list.phase() > -1.0);
        list.hide();
        QVERIFY(!list.isShimmering());
    }

    void iconTableCoversTheSectionsAndTheFont()
    {
        // A codepoint of 0 means the name is not in the table; the failing symbol name is printed.
        for (const AppSection &section : AppSection::allCases())
            QVERIFY2(Icons::codepoint(section.symbol()) != 0, qPrintable(section.symbol()));
        // Further symbol names that must resolve to a non-zero codepoint the same way.
        const QStringList used = {
            QStringLiteral("paperplane"), QStringLiteral("command"), QStringLiteral("arrow.clockwise"),
            QStringLiteral("xmark"), QStringLiteral("link"), QStringLiteral("cup.and.saucer"),
            QStringLiteral("calendar.badge.exclamationmark"), QStringLiteral("calendar.badge.checkmark"),
            QStringLiteral("video.fill"), QStringLiteral("person.badge.key"), QStringLiteral("chart.bar"),
            QStringLiteral("wifi.slash"), QStringLiteral("phone.fill"), QStringLiteral("mappin.and.ellipse"),
            QStringLiteral("text.bubble.fill"), QStringLiteral("magnifyingglass")};
        for (const QString &name : used)
            QVERIFY2(Icons::codepoint(name) != 0, qPrintable(name));
        // The table checks above run everywhere. The glyph check needs the font file itself, so it
        // is skipped where the font is absent.
        if (!Icons::fontAvailable())
            QSKIP("The icon font package is not installed here");
        const QFontMetrics metrics(Icons::font(16));
        for (const QString &name : Icons::symbols())
            QVERIFY2(metrics.inFontUcs4(Icons::codepoint(name)), qPrintable(name));
    }

    void missingIconFontFallsBackToText()
    {
        // Loading from a path that doesn't exist must fail and leave the font unavailable, which
        // forces the text fallbacks checked below.
        QVERIFY(!Icons::load({QStringLiteral("/nonexistent/Icons.ttf")}));
        QVERIFY(!Icons::fontAvailable());
        QCOMPARE(Icons::text(QStringLiteral("xmark")), QStringLiteral("✕"));
        // Even an unknown symbol gets some non-empty fallback text rather than nothing.
        QVERIFY(!Icons::text(QStringLiteral("no.such.symbol")).isEmpty());
        // Icons are still built, not null, without the font.
        QVERIFY(!Icons::icon(QStringLiteral("calendar")).isNull());
        QLabel label;
        Icons::apply(&label, QStringLiteral("calendar"), 12);
        QVERIFY(!label.text().isEmpty());
        // Reloads the default font paths, because the failed load above changes state shared by
        // later slots.
        Icons::load(Icons::defaultFontPaths());
    }

    void glyphsReachScreenReadersOnlyWithAMeaning()
    {
        // The host parents every widget below, so destroying it at scope end frees them all.
        QWidget host;
        auto *decorative = new QLabel(&host);
        Icons::apply(decorative, QStringLiteral("calendar"), 14);
        auto *meaningful = new QLabel(&host);
        // The last argument, an accessible name, marks this glyph as meaningful.
        Icons::apply(meaningful, QStringLiteral("link"), 14, QColor(), QStringLiteral("Link"));
        auto *dot = new TypeDot(Qt::red, 9, &host);
        auto *tile = new StatTile(QStringLiteral("Today"), QStringLiteral("3"), QStringLiteral("sun.max"), Qt::red,
                                  &host);
        host.show();
        // The decorative glyph and the dot must be hidden from assistive technology: no role, no
        // name, and flagged invisible.
        for (QWidget *hidden : {static_cast<QWidget *>(decorative), static_cast<QWidget *>(dot)}) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(hidden);
            QVERIFY(a);
            QCOMPARE(a->role(), QAccessible::NoRole);
            QVERIFY(a->text(QAccessible::Name).isEmpty());
            QVERIFY(a->state().invisible);
        }
        QAccessibleInterface *named = QAccessible::queryAccessibleInterface(meaningful);
        QCOMPARE(named->text(QAccessible::Name), QStringLiteral("Link"));
        QVERIFY(!named->state().invisible);
        // A tile is read as one thing: its title and figure, not the glyph.
        QCOMPARE(QAccessible::queryAccessibleInterface(tile)->text(QAccessible::Name), QStringLiteral("Today: 3"));
        // The tile's accessible name must follow setValue, not just the constructor.
        tile->setValue(QStringLiteral("4"));
        QCOMPARE(QAccessible::queryAccessibleInterface(tile)->text(QAccessible::Name), QStringLiteral("Today: 4"));
    }

    void captionsNeverFallBelowTheReadableFloor()
    {
        // The floor is the lower of the system's smallest readable size and body text. A platform
        // whose smallest readable font exceeds body text then doesn't demand captions larger than
        // body.
        const qreal floor = std::min(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont).pointSizeF(),
                                     Style::body().pointSizeF());
        QVERIFY(Style::caption().pointSizeF() >= floor);
        QVERIFY(Style::caption2().pointSizeF() >= floor);
    }

    void tilePillDotAndEmptyState()
    {
        StatTile tile(QStringLiteral("Today"), QStringLiteral("3"), QStringLiteral("sun.max"), Style::orange());
        QCOMPARE(tile.findChild<QLabel *>(QStringLiteral("statTileValue"))->text(), QStringLiteral("3"));
        QCOMPARE(tile.accessibleName(), QStringLiteral("Today: 3"));
        tile.setValue(QStringLiteral("12"));
        QCOMPARE(tile.value(), QStringLiteral("12"));
        tile.resize(220, tile.sizeHint().height());

        Pill pill(QStringLiteral("<i>Pending</i>"), Style::orange());
        // Markup passed to a pill must stay literal.
        QCOMPARE(pill.textFormat(), Qt::PlainText);

        TypeDot dot(Qt::red, 11);
        // The dot is square, with the given size on both sides.
        QCOMPARE(dot.size(), QSize(11, 11));

        EmptyState empty(QStringLiteral("Nothing booked today"), QStringLiteral("cup.and.saucer"),
                         QStringLiteral("Enjoy the focus time."));
        QCOMPARE(empty.findChild<QLabel *>(QStringLiteral("emptyStateTitle"))->text(),
                 QStringLiteral("Nothing booked today"));
        QCOMPARE(empty.findChild<QLabel *>(QStringLiteral("emptyStateDescription"))->text(),
                 QStringLiteral("Enjoy the focus time."));
    }

    void elidedLabelWrapsOrCutsInTheMiddle()
    {
        ElidedLabel label;
        label.show();
        label.setMaximumLines(2);
        label.setFullText(QStringLiteral("Live on Google Calendar"));
        // The width of the first three words plus 4 px of slack, so the last word has to wrap onto
        // a second line.
        const int narrow = label.fontMetrics().horizontalAdvance(QStringLiteral("Live on Google")) + 4;
        label.resize(narrow, label.heightForWidth(narrow));
        // Two lines at this width, nothing cut; one line when there is room.
        QCOMPARE(label.text(), QStringLiteral("Live on Google\nCalendar"));
        // Two lines take one line spacing plus one font height; the last line adds no leading.
        QCOMPARE(label.heightForWidth(narrow), label.fontMetrics().lineSpacing() + label.fontMetrics().height());
        // With 1000 px the text fits on one line.
        QCOMPARE(label.heightForWidth(1000), label.fontMetrics().height());
        // At half the width two lines no longer hold the text, so the second line ends in an
        // ellipsis and the line count stays at two.
        label.resize(narrow / 2, label.height());
        QVERIFY(label.text().endsWith(QChar(0x2026)));
        QCOMPARE(label.text().count(QLatin1Char('\n')), 1);

        ElidedLabel link;
        link.show();
        link.setElideMode(Qt::ElideMiddle);
        link.setFullText(QStringLiteral("https://brindaro.example/ann/a-rather-long-meeting-name"));
        // The width of a shorter URL forces a cut. Middle eliding keeps the scheme at the start
        // and the tail of the path.
        link.resize(link.fontMetrics().horizontalAdvance(QStringLiteral("https://brindaro.example/meeting-name")), 20);
        QVERIFY(link.text().startsWith(QStringLiteral("https://")));
        QVERIFY(link.text().endsWith(QStringLiteral("name")));
        QVERIFY(link.text().contains(QChar(0x2026)));
    }

    void gridWithFewItemsSharesTheRow()
    {
        AdaptiveGrid grid(150, 12);
        QList<QWidget *> tiles;
        for (int i = 0; i < 4; ++i)
            tiles.append(new QWidget(&grid));
        grid.setItems(tiles);
        grid.resize(1000, 100);
        // Without fill-row, six columns are laid out at this width even though there are only four
        // items.
        QCOMPARE(grid.columns(), 6);
        grid.setFillRow(true);
        // With fill-row, the four items share the whole row, so the last ends at x 999, the right
        // edge of the 1000 px grid.
        QCOMPARE(grid.columns(), 4);
        QCOMPARE(tiles.last()->geometry().right(), 999);
        grid.resize(400, 100);
        // Narrowing still drops to two columns with fill-row on.
        QCOMPARE(grid.columns(), 2);
    }

    void confirmationNamesAndStylesItsButtons()
    {
        QWidget owner;
        owner.show();
        const QString title = QStringLiteral("Cancel Intro Call with Ann Lee-Montgomery-Smythe?");
        // The same long title is passed in both title fields; its length drives the width check at
        // the end.
        QMessageBox *box = Confirmation::make({title, title, QStringLiteral("Ann gets an email."),
                                               QStringLiteral("Cancel Booking"), QStringLiteral("Keep Booking")},
                                              &owner);
        // open() returns at once, so the test polls until the box is visible.
        box->open();
        QTRY_VERIFY(box->isVisible());
        // The destructive button is reached through the helper, not through a standard button
        // role.
        QPushButton *destroy = Confirmation::destroyButton(box);
        QCOMPARE(destroy->text(), QStringLiteral("Cancel Booking"));
        QCOMPARE(box->buttonRole(destroy), QMessageBox::DestructiveRole);
        // The way out is plain, the default and what Escape presses.
        QAbstractButton *keep = box->button(QMessageBox::Cancel);
        QCOMPARE(keep->text(), QStringLiteral("Keep Booking"));
        QVERIFY(keep->styleSheet().isEmpty() && keep->icon().isNull());
        // Both the platform's button, one filled red: same height, same top, and
        // the red under a readable white title.
        QCOMPARE(destroy->height(), keep->height());
        QCOMPARE(destroy->y(), keep->y());
        QVERIFY(destroy->styleSheet().isEmpty());
        const QImage red = destroy->grab().toImage();
        // Above the title.
        const QColor fill = red.pixelColor(red.width() / 2, 3);
        // Red must dominate, at more than twice the green.
        QVERIFY2(fill.red() > 2 * fill.green(), qPrintable(fill.name()));
        // At least 4.5:1 against white, so the white title reads on the fill.
        QVERIFY2(Style::contrast(fill, Qt::white) >= 4.5, qPrintable(fill.name()));
        // The desktop's dialog margins around them, not the box's own 4 px.
        const QRect buttons =
            destroy->geometry().united(keep->geometry()).translated(destroy->parentWidget()->mapTo(box, QPoint()));
        const int margin = box->style()->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, box);
        // A failure prints the actual gap on the right.
        QVERIFY2(box->width() - 1 - buttons.right() >= margin, QByteArray::number(box->width() - 1 - buttons.right()));
        QVERIFY(box->height() - 1 - buttons.bottom() >= box->style()->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, box));
        QCOMPARE(box->defaultButton(), keep);
        QCOMPARE(box->escapeButton(), keep);
        // Wide enough for the window manager to show the whole title.
        QVERIFY(box->width() >= box->fontMetrics().horizontalAdvance(title) + 150);
        box->close();
    }

    void keyboardFocusIsVisibleOnLinksAndPaintedControls()
    {
        FocusRing::install();
        RecordingDesktopServices desktop;
        AboutView about(&desktop);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        about.activateWindow();
        // Tab only moves focus inside the active window, so the test waits for activation first.
        QTRY_VERIFY(about.isActiveWindow());
        QList<QImage> screens{about.grab().toImage()};
        QList<QWidget *> ringed;
        for (int i = 0; i < 4; ++i) {
            // Tab goes to the focused widget, or to the view itself while nothing has focus yet.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &about, Qt::Key_Tab);
            QTRY_VERIFY(FocusRing::ringed());
            // The ringed widget must be exactly the focused one, not a stale one.
            QCOMPARE(FocusRing::ringed(), QApplication::focusWidget());
            ringed.append(FocusRing::ringed());
            screens.append(about.grab().toImage());
            // Each Tab must change the rendered pixels, so the ring is really painted and not only
            // tracked.
            QVERIFY2(screens.last() != screens.at(screens.size() - 2), qPrintable(QString::number(i)));
        }
        // Four Tabs must have crossed more than one widget.
        QVERIFY(ringed.first() != ringed.last());
        // A click is no keyboard travel: the ring goes.
        QTest::mouseClick(ringed.last(), Qt::LeftButton);
        QTRY_VERIFY(!FocusRing::ringed());
    }
};

QTEST_MAIN(TestComponents)
#include "tst_components.moc"
