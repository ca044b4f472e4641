// The event types page by keyboard and by eye: Tab order, the list's focus
// and selection, names for screen readers, and colours that read.
#include "support/ModelTestCase.h"
#include "support/PixelContrast.h"
#include "support/TabTravel.h"
#include "ui/eventtypes/BufferPreview.h"
#include "ui/eventtypes/ColorSwatch.h"
#include "ui/eventtypes/EventTypeEditor.h"
#include "ui/eventtypes/EventTypesView.h"
#include "ui/mainwindow/Sidebar.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {

// Intro Call with two questions and a custom place; Deep Dive, off; Pairing.
HostSettings types()
{
    // The harness defaults are changed in place: index 0 is the type the page shows first, so its
    // two questions become the two removeQuestion stops tabFollowsTheScreen expects. Appending
    // keeps the harness types ahead of Pairing.
    HostSettings s = ModelHarness::hostSettings();
    s.eventTypes[0].questions = {QStringLiteral("Why?"), QStringLiteral("When?")};
    s.eventTypes[0].location = MeetingLocation::custom;
    s.eventTypes.append(ModelHarness::eventType(QStringLiteral("pair"), QStringLiteral("Pairing")));
    return s;
}

} // namespace

// Each test builds its own page or sidebar over the shared model; tearDown then requires the model
// to settle before the next test.
class TestEventTypesAccess : public ModelTestCase {
    Q_OBJECT

    // The types of the service, in the draft.
    void load()
    {
        // Both replies are scripted before the refresh is run, so that the refresh is answered
        // with types() and an empty change set.
        h->scriptRefresh({}, {}, types());
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
    }

    // Shown and active; shown before the load when `unselected`, so no type is chosen.
    std::unique_ptr<EventTypesView> open(bool unselected = false)
    {
        // With no parent, the unique_ptr is the page's only owner. The fixed size keeps the pixel
        // and Tab checks on one layout.
        auto page = std::make_unique<EventTypesView>(model.get(), nullptr);
        page->resize(1000, 900);
        // Loaded before showing, the page comes up with its draft already in place and a type
        // chosen.
        if (!unselected)
            load();
        page->show();
        page->activateWindow();
        // A window that never becomes active only logs a warning, and the test goes on rather than
        // stopping here.
        if (!QTest::qWaitForWindowActive(page.get()))
            qWarning() << "page not active";
        if (unselected)
            load();
        // Whichever order was used, this waits until the model holds a draft, because every test
        // reads draftSettings() through its optional. A timeout again only warns.
        if (!QTest::qWaitFor([this] { return model->draftSettings().has_value(); }))
            qWarning() << "no draft";
        return page;
    }

    // Looks the list up by object name on each call, and gives null if the page has no child with
    // that name.
    static QAbstractItemView *list(QWidget *page)
    {
        return page->findChild<QAbstractItemView *>(QStringLiteral("typesList"));
    }

protected:
    // If settle() returns false, this verification fails the test that just ran.
    void tearDown() override { QVERIFY(settle()); }

private Q_SLOTS:
    void tabFollowsTheScreen()
    {
        // Opens with the draft loaded, so the first type is chosen and the Tab round passes
        // through its editor.
        auto page = open();
        const QStringList swatches{QStringLiteral("swatch0A84FF"), QStringLiteral("swatch34C759"),
                                   QStringLiteral("swatchBF5AF2"), QStringLiteral("swatchFF9F0A"),
                                   QStringLiteral("swatchFF375F"), QStringLiteral("swatch64D2FF"),
                                   QStringLiteral("swatchFFD60A"), QStringLiteral("swatch5E5CE6"),
                                   QStringLiteral("swatchAC8E68")};
        // Expected stop names in screen order, from the list through the editor down to the
        // location detail, with the nine swatches between the active switch and the description.
        // Each round appends its question stops to this list.
        const QStringList above = QStringList{QStringLiteral("typesList"), QStringLiteral("addType"),
                                              QStringLiteral("removeType"), QStringLiteral("colorButton"),
                                              QStringLiteral("titleField"), QStringLiteral("activeSwitch")}
                                  + swatches
                                  + QStringList{QStringLiteral("descriptionField"), QStringLiteral("slugField"),
                                                QStringLiteral("copyLink"), QStringLiteral("openLink"),
                                                QStringLiteral("durationPicker"), QStringLiteral("bufferBefore"),
                                                QStringLiteral("bufferAfter"), QStringLiteral("locationPicker"),
                                                QStringLiteral("locationDetail")};
        const QString remove = QStringLiteral("removeQuestion");
        // The round starts from the list, so typesList is the first name in the expected order.
        list(page.get())->setFocus(Qt::TabFocusReason);
        QList<QWidget *> stops = TabTravel::round(page.get());
        // The round must report no faults before its names are compared.
        QCOMPARE(TabTravel::faults(stops), QStringList());
        const QString field = QStringLiteral("questionField");
        // There is one removeQuestion stop per question of the first type, two here, and then the
        // single questionField, which ends the round.
        QCOMPARE(TabTravel::names(stops), above + QStringList({remove, remove, field}));

        // A question added by keyboard: its row's button comes before the field too.
        auto *typing = page->findChild<QLineEdit *>(field);
        // The field gets focus with the Tab reason, as a keyboard user would reach it, before the
        // text and Return are sent.
        typing->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(typing, QStringLiteral("Where?"));
        QTest::keyClick(typing, Qt::Key_Return);
        // The draft already holds the third question right after Return, without any wait.
        QCOMPARE(model->draftSettings()->eventTypes[0].questions.size(), 3);
        // The rows appear after the draft changes, so both the count and the new row's visibility
        // are retried. A hidden row's button could not take focus, and the round would come out
        // one stop short.
        QTRY_COMPARE(page->findChildren<QWidget *>(QStringLiteral("questionRow")).size(), 3);
        QTRY_VERIFY(page->findChildren<QWidget *>(QStringLiteral("questionRow")).last()->isVisible());
        // Focus goes back to the list so the second round starts where the first did; the new
        // question's remove button then joins the others before the field.
        list(page.get())->setFocus(Qt::TabFocusReason);
        stops = TabTravel::round(page.get());
        QCOMPARE(TabTravel::names(stops), above + QStringList({remove, remove, remove, field}));
    }

    // Taking focus marks the list's current row and chooses nothing; the first
    // Down chooses that row, the next the row below it.
    void firstDownChoosesTheMarkedRow()
    {
        // Shown before the load, so the page starts with no selection.
        auto page = open(true);
        QAbstractItemView *view = list(page.get());
        QCOMPARE(page->selection(), std::nullopt);
        const QRect first = view->visualRect(view->model()->index(0, 0));
        // Counts the pixels in one column, 9 px in from the row's left edge, that match the focus
        // ring colour exactly. The ring counts as shown when more than half the pixel rows hit,
        // for example 21 of a 40 px row.
        const auto ringShown = [view, &first] {
            const QImage image = PixelContrast::grab(view->viewport());
            const QColor ring = Style::focusRingColor(view);
            int hits = 0;
            for (int y = first.top(); y <= first.bottom(); ++y)
                hits += image.pixelColor(first.left() + 9, y) == ring;
            return hits > first.height() / 2;
        };
        // Before the list has focus, the first row shows no ring.
        QVERIFY(!ringShown());
        // Tab focus makes row 0 current. That is only the mark: the selection stays empty.
        view->setFocus(Qt::TabFocusReason);
        QCOMPARE(view->currentIndex().row(), 0);
        // The ring appears only after a repaint, hence the retry.
        QTRY_VERIFY(ringShown());
        QCOMPARE(page->selection(), std::nullopt);
        // The first Down chooses the marked row 0 instead of moving past it, and the editor is
        // then shown for it.
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(page->selection(), std::optional<QString>(QStringLiteral("intro-id")));
        QVERIFY(page->findChild<EventTypeEditor *>()->isVisible());
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(page->selection(), std::optional<QString>(QStringLiteral("deep-id")));
        // Choosing types sends no PUT to sync/settings.
        QCOMPARE(h->transport->count("PUT", QStringLiteral("sync/settings")), 0);
    }

    // The selected row is the rounded inset of the app's selection colour, its
    // texts readable on it, focused or not; so are the texts of other rows.
    void rowsRead_data() { PixelContrast::palettesAnd("focused"); }
    // Runs once per row of rowsRead_data and reads its dark and focused columns.
    void rowsRead()
    {
        QFETCH(bool, dark);
        QFETCH(bool, focused);
        // Kept alive for the whole test and built from the dark flag; it is what differs between
        // the palette rows.
        const PixelContrast::Measuring measuring(dark);
        auto page = open();
        QAbstractItemView *view = list(page.get());
        // Deep Dive, which is off: its pill too.
        QTest::keyClick(view, Qt::Key_Down);
        view->setCurrentIndex(view->model()->index(1, 0));
        // In the unfocused case, focus is parked on the title field, so the list loses focus while
        // the page stays shown.
        if (focused)
            view->setFocus(Qt::TabFocusReason);
        else
            page->findChild<QLineEdit *>(QStringLiteral("titleField"))->setFocus();
        // Focus changes arrive as events, so this check retries until it holds.
        QTRY_COMPARE(view->hasFocus(), focused);
        QCOMPARE(page->selection(), std::optional<QString>(QStringLiteral("deep-id")));
        const QImage image = PixelContrast::grab(view->viewport());
        // Row 0 is measured against its plain background, and row 1 against the selection fill.
        for (int row : {0, 1}) {
            const QRect rect = view->visualRect(view->model()->index(row, 0));
            // The sampling line sits 6 px below the row's top and is read at the row's centre x.
            const int y = rect.top() + 6;
            const QColor fill = image.pixelColor(rect.center().x(), y);
            if (row == 1) {
                // name() gives #rrggbb, so any alpha in the style's colour is left out of the
                // comparison.
                QCOMPARE(fill.name(), Style::selectionFill(view).name());
                // Inset from both edges, with rounded corners.
                QCOMPARE(image.pixelColor(rect.left() + 4, y), view->palette().color(QPalette::Base));
                QCOMPARE(image.pixelColor(rect.right() - 4, y), view->palette().color(QPalette::Base));
                // At 8 px in and 1 px below the top lies the rounded corner, where the fill must
                // not be drawn.
                QVERIFY(image.pixelColor(rect.left() + 8, rect.top() + 1) != fill);
            }
            // Title, subtitle, pill: every text right of the tile.
            const int textLeft = rect.left() + 16 + 28 + 10;
            const int middle = rect.center().y();
            const QRect title(textLeft, rect.top() + 3, 120, middle - rect.top() - 3);
            const QRect subtitle(textLeft, middle + 1, 120, rect.bottom() - middle - 4);
            // The pill box starts 60 px in from the right, is 44 px wide and keeps 6 px clear at
            // top and bottom. Only row 1's pill is checked.
            const QRect pill(rect.right() - 60, rect.top() + 6, 44, rect.height() - 12);
            for (const QRect &part : {title, subtitle, pill}) {
                if (part == pill && row == 0)
                    continue;
                // The strongest contrast found in each part against the row fill must reach 4.5:1,
                // the WCAG minimum for normal text. The failure message gives the row, the part's
                // top and the ratio.
                const qreal ratio = PixelContrast::strongest(image, part, fill);
                QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("row %1 at %2: %3").arg(row).arg(part.top()).arg(ratio)));
            }
        }
    }

    void bufferLabelsRead_data()
    {
        // Light and dark are crossed with four type colours, giving eight rows.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("color");
        for (const char *palette : {"light", "dark"}) {
            for (const char *color : {"#0A84FF", "#FFD60A", "#34C759", "#5E5CE6"})
                QTest::addRow("%s, %s", palette, color) << (QByteArray(palette) == "dark") << QString::fromLatin1(color);
        }
    }
    void bufferLabelsRead()
    {
        QFETCH(bool, dark);
        QFETCH(QString, color);
        const PixelContrast::Measuring measuring(dark);
        // Thirty minutes for each part makes three segments of equal share, and each one must
        // carry a label.
        EventType t = ModelHarness::eventType(QStringLiteral("t"), QStringLiteral("T"), true, color);
        t.bufferBefore = 30;
        t.minutes = 30;
        t.bufferAfter = 30;
        QWidget card;
        card.setAutoFillBackground(true);
        QPalette onCard = card.palette();
        // The card fills with the secondary background, while the bar keeps the application
        // palette.
        onCard.setColor(QPalette::Window, Style::secondaryBackground(&card));
        card.setPalette(onCard);
        // The bar is parented to card, so it is destroyed with the card at the end of the test.
        auto *bar = new BufferPreview(&card);
        bar->setPalette(QApplication::palette());
        bar->setType(t);
        bar->setGeometry(0, 0, 420, BufferPreview::barHeight);
        card.resize(420, BufferPreview::barHeight);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const QImage image = PixelContrast::grab(&card);
        // Uses the same minutes and width as the bar was given, so these segments match what it
        // drew.
        const QList<BufferPreview::Segment> segments = BufferPreview::segments(30, 30, 30, 420);
        QCOMPARE(segments.size(), 3);
        qreal x = 0;
        for (const BufferPreview::Segment &segment : segments) {
            QVERIFY(!segment.label.isEmpty());
            // Each segment's drawn box, inset 4 px from its sides and 3 px from top and bottom.
            // Its fill is read at the box's left edge, halfway down.
            const QRect area(int(x) + 4, 3, int(segment.drawn) - 8, BufferPreview::barHeight - 6);
            const QColor fill = image.pixelColor(area.left(), area.center().y());
            const qreal ratio = PixelContrast::strongest(image, area, fill);
            QVERIFY2(ratio >= 4.5, qPrintable(segment.label + QLatin1Char(' ') + QString::number(ratio)));
            // The next segment starts past this one's drawn width plus the bar's gap.
            x += segment.drawn + BufferPreview::gap;
        }
    }

    // Each palette swatch is a choice a screen reader hears as checked or not;
    // its action picks the colour as a click does.
    void swatchesSayWhichIsCurrent()
    {
        auto page = open();
        QList<ColorSwatch *> swatches;
        // colorButton is also a ColorSwatch; the swatch prefix keeps only the nine palette
        // swatches.
        for (ColorSwatch *swatch : page->findChildren<ColorSwatch *>()) {
            if (swatch->objectName().startsWith(QLatin1String("swatch")))
                swatches.append(swatch);
        }
        QCOMPARE(swatches.size(), 9);
        // Collects the names of the checked swatches. Any swatch that is not a checkable radio
        // button replaces the whole result with a line naming it, so the comparison fails and
        // shows which one.
        const auto checked = [&swatches] {
            QStringList out;
            for (ColorSwatch *swatch : swatches) {
                QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(swatch);
                if (iface->role() != QAccessible::RadioButton || !iface->state().checkable)
                    return QStringList{QStringLiteral("not a choice: ") + swatch->objectName()};
                if (iface->state().checked)
                    out.append(iface->text(QAccessible::Name));
            }
            return out;
        };
        // Intro Call is #FF9500, which is no swatch: none is current.
        QCOMPARE(checked(), QStringList());
        // The third swatch in findChildren order is the purple one, as its name confirms.
        QAccessibleInterface *purple = QAccessible::queryAccessibleInterface(swatches.at(2));
        QCOMPARE(purple->text(QAccessible::Name), QStringLiteral("Color #BF5AF2"));
        // Pressing through accessibility sets the first type's colour in the draft, and that
        // swatch alone becomes checked.
        purple->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(model->draftSettings()->eventTypes[0].colorHex, QStringLiteral("#BF5AF2"));
        QCOMPARE(checked(), QStringList{QStringLiteral("Color #BF5AF2")});
        // The colour button is a plain button whose action opens the picker, as a click does.
        auto *button = page->findChild<ColorSwatch *>(QStringLiteral("colorButton"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(iface->role(), QAccessible::Button);
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(page->findChild<QWidget *>(QStringLiteral("colorDialog")));
        // The picker is closed so that no dialog outlives the test.
        page->findChild<QWidget *>(QStringLiteral("colorDialog"))->close();
    }

    // A screen reader's increase and decrease step a buffer by its 5 minutes,
    // the step it is told is 5, and a value it sets goes to the nearest step;
    // the box still reads as Qt's does, its text through its field.
    void bufferStepsForScreenReaders()
    {
        auto page = open();
        auto *before = page->findChild<QSpinBox *>(QStringLiteral("bufferBefore"));
        // Reads the first type's stored buffer from the draft after each action.
        const auto stored = [this] { return model->draftSettings()->eventTypes.first().bufferBefore; };
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(before);
        QCOMPARE(iface->role(), QAccessible::SpinBox);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Buffer before: 0 min"));
        QCOMPARE(iface->valueInterface()->minimumStepSize().toInt(), 5);
        QAccessibleActionInterface *actions = iface->actionInterface();
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));
        // Starting from 0, three increases give 5, 10 and 15, and one decrease goes back to 10.
        for (qint64 expected : {5, 10, 15}) {
            actions->doAction(QAccessibleActionInterface::increaseAction());
            QCOMPARE(stored(), expected);
        }
        actions->doAction(QAccessibleActionInterface::decreaseAction());
        QCOMPARE(stored(), 10);
        // 37 is 2 above 35 and 3 below 40, so the nearest step is 35.
        iface->valueInterface()->setCurrentValue(37);
        QCOMPARE(stored(), 35);
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("35 min"));
        QAccessibleTextInterface *text = iface->textInterface();
        QVERIFY(text && iface->editableTextInterface());
        // The text read through the text interface is the field's own text, suffix included, so it
        // matches the Value text.
        QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("35 min"));
    }

    // The sidebar's link of each active type is one button, its title read
    // once, in its name, and not again by a part inside it.
    void shareLinksReadOnce()
    {
        // The sidebar is built only once a draft exists; no event types page is involved.
        load();
        QTRY_VERIFY(model->draftSettings().has_value());
        Sidebar sidebar(model.get());
        sidebar.resize(220, 700);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        QList<QPushButton *> links;
        // Retries until the sidebar has made at least one share link, keeping the last list it
        // found.
        QTRY_VERIFY(!(links = sidebar.findChildren<QPushButton *>(QStringLiteral("shareLink"))).isEmpty());
        for (QPushButton *link : links) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(link);
            // The button's own name carries the title after this prefix.
            QVERIFY(iface->text(QAccessible::Name).startsWith(QLatin1String("Copy link for ")));
            QStringList heard;
            // Collects what a screen reader would hear from the button's visible children. Any
            // name found there would read the title a second time.
            for (int i = 0; i < iface->childCount(); ++i) {
                QAccessibleInterface *part = iface->child(i);
                if (!part->state().invisible && !part->text(QAccessible::Name).isEmpty())
                    heard.append(part->text(QAccessible::Name));
            }
            QCOMPARE(heard, QStringList());
        }
    }
};

// QTEST_MAIN creates the QApplication that the widget tests need.
QTEST_MAIN(TestEventTypesAccess)
#include "tst_eventtypes_access.moc"
