// The command palette over the main window, offscreen: keys, clicks, closing and what runs.
#include "support/ModelTestCase.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/palette/CommandPalette.h"
#include "ui/palette/PaletteRow.h"
#include "ui/shell/WindowManager.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QtTest>

// Tests of the command palette. One MainWindow is built lazily by open() and reused within a test.
// tearDown destroys it before the registry that its palette factory refers to.
class TestPalette : public ModelTestCase {
    Q_OBJECT

    std::unique_ptr<CommandRegistry> commands;
    // Created on the first open() of a test and kept for later opens.
    std::unique_ptr<MainWindow> window;

    // Scripts a refresh with the given bookings and an empty change feed, runs it, and requires
    // that an account came back.
    void load(const QList<Booking> &upcoming, const QList<Booking> &history = {})
    {
        h->scriptRefresh(upcoming, history);
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        QVERIFY(model->account().has_value());
    }

    // Opens the palette over a shown main window; the field has the keyboard.
    CommandPalette *open()
    {
        if (!window) {
            window = std::make_unique<MainWindow>(model.get(), nullptr);
            // Each palette the window builds uses the fixture's registry, so the window must not
            // outlive commands.
            window->setPaletteContent([this](AppModel *m, QWidget *parent) -> QWidget * {
                return new CommandPalette(m, commands.get(), parent);
            });
            window->resize(1000, 700);
            window->show();
            window->activateWindow();
            // nullptr if the window never becomes active; callers QVERIFY the result.
            if (!QTest::qWaitForWindowActive(window.get()))
                return nullptr;
        }
        // The loop below expects a visible palette straight after this call, without waiting.
        model->setShowPalette(true);
        // The one closed just before may still wait for deletion.
        CommandPalette *palette = nullptr;
        // Picks a visible palette and ignores a hidden one still awaiting deletion; the last
        // visible match wins.
        for (CommandPalette *p : window->paletteOverlay()->findChildren<CommandPalette *>())
            if (p->isVisible())
                palette = p;
        // The palette can be deleted during the wait; the QPointer keeps the lambda from using a
        // dangling pointer.
        QPointer<CommandPalette> guard = palette;
        // qWaitFor uses QtTest's default timeout. The palette counts as open only once its search
        // field holds focus.
        if (!palette || !QTest::qWaitFor([&] { return guard && QApplication::focusWidget() == field(guard); }))
            return nullptr;
        return palette;
    }

    static QLineEdit *field(CommandPalette *palette)
    {
        return palette->findChild<QLineEdit *>(QStringLiteral("paletteSearch"));
    }
    // Only visible rows, in findChildren order; tests use a row's position in this list as its
    // index.
    static QList<PaletteRow *> rows(CommandPalette *palette)
    {
        QList<PaletteRow *> shown;
        for (PaletteRow *row : palette->findChildren<PaletteRow *>())
            if (row->isVisible())
                shown.append(row);
        return shown;
    }
    // -1 when no visible row is selected, as when nothing matches.
    static int selectedRow(CommandPalette *palette)
    {
        const QList<PaletteRow *> shown = rows(palette);
        for (int i = 0; i < shown.size(); ++i)
            if (shown[i]->isSelected())
                return i;
        return -1;
    }
    // Keys always go to the search field, whichever widget has focus.
    static void key(CommandPalette *palette, Qt::Key k, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(field(palette), k);
    }

protected:
    void setUp() override { commands = std::make_unique<CommandRegistry>(model.get(), nullptr); }
    void tearDown() override
    {
        // Window first, because its palette factory uses commands.get().
        window.reset();
        commands.reset();
    }

private Q_SLOTS:
    // Goes through WindowManager, so this checks the palette that the main window's own action
    // installs, not the fixture's factory.
    void theMainWindowsPaletteIsThisOne()
    {
        WindowManager windows(model.get());
        auto *main = qobject_cast<MainWindow *>(windows.open(QStringLiteral("main")));
        QVERIFY(main);
        main->paletteAction()->trigger();
        QVERIFY(main->paletteOverlay()->findChild<CommandPalette *>());
    }

    // Twenty past bookings, 1 to 20 hours ago, yield a list capped at 12 rows. Up at row 0 stays
    // at 0, and 20 Downs stop at 11.
    void arrowsStopAtBothEndsAndTheSelectionStaysInView()
    {
        QList<Booking> history;
        for (int i = 0; i < 20; ++i)
            history.append(h->booking(QStringLiteral("h%1").arg(i), QStringLiteral("intro"), -60 * (i + 1)));
        load({}, history);
        CommandPalette *palette = open();
        QVERIFY(palette);
        QCOMPARE(rows(palette).size(), 12);
        QCOMPARE(selectedRow(palette), 0);
        key(palette, Qt::Key_Up);
        QCOMPARE(palette->index(), 0);
        key(palette, Qt::Key_Down, 20);
        QCOMPARE(palette->index(), 11);
        QCOMPARE(selectedRow(palette), 11);
        auto *scroll = palette->findChild<QScrollArea *>(QStringLiteral("paletteResults"));
        // With the area capped at 340 px, inView checks that the area scrolled to keep the
        // selected row in sight.
        QVERIFY(scroll->height() <= 340);
        // Maps the row's top-left into viewport coordinates and requires the whole row rectangle
        // to lie inside the viewport.
        const auto inView = [&](int row) {
            const QRect r(rows(palette)[row]->mapTo(scroll->viewport(), QPoint()), rows(palette)[row]->size());
            return scroll->viewport()->rect().contains(r);
        };
        QTRY_VERIFY(inView(11));
        // Typing goes back to the first row.
        QTest::keyClicks(field(palette), QStringLiteral("ann"));
        QCOMPARE(palette->index(), 0);
        QTRY_VERIFY(inView(0));
        QCOMPARE(rows(palette)[0]->title(), QStringLiteral("Ann Lee \u2014 Intro Call"));
    }

    void noMatchesAndReturnDoNothing()
    {
        load({});
        CommandPalette *palette = open();
        QVERIFY(palette);
        QTest::keyClicks(field(palette), QStringLiteral("qqq"));
        QVERIFY(palette->findChild<QLabel *>(QStringLiteral("paletteNoMatches"))->isVisible());
        QVERIFY(rows(palette).isEmpty());
        // With no rows, Down keeps index 0, and Return neither closes the palette nor clears the
        // query.
        key(palette, Qt::Key_Down);
        QCOMPARE(palette->index(), 0);
        key(palette, Qt::Key_Return);
        QVERIFY(model->showPalette());
        QCOMPARE(palette->query(), QStringLiteral("qqq"));
    }

    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("closes");
        QTest::newRow("escape") << QStringLiteral("escape") << true;
        QTest::newRow("backdrop") << QStringLiteral("backdrop") << true;
        QTest::newRow("inside the panel") << QStringLiteral("panel") << false;
    }
    void closing()
    {
        QFETCH(QString, how);
        QFETCH(bool, closes);
        load({});
        QPointer<CommandPalette> palette = open();
        QVERIFY(palette);
        QTest::keyClicks(field(palette), QStringLiteral("go"));
        if (how == QLatin1String("escape"))
            key(palette, Qt::Key_Escape);
        else if (how == QLatin1String("backdrop"))
            QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(10, palette->height() - 10));
        else
            QTest::mouseClick(palette, Qt::LeftButton, {}, palette->panel()->geometry().topLeft() + QPoint(20, 20));
        QCOMPARE(model->showPalette(), !closes);
        QCOMPARE(palette->query(), closes ? QString() : QStringLiteral("go"));
        if (closes) {
            QTRY_VERIFY(!window->paletteOverlay()->isVisible());
            // A closed palette is deleted, which nulls the guard.
            QTRY_VERIFY(!palette);
            // Opened again, it starts empty.
            CommandPalette *again = open();
            QVERIFY(again);
            QCOMPARE(again->query(), QString());
        }
    }

    void tabStaysInsideThePalette()
    {
        load({});
        QPointer<CommandPalette> palette = open();
        QVERIFY(palette);
        QTest::keyClicks(field(palette), QStringLiteral("go to"));
        const QList<PaletteRow *> shown = rows(palette);
        // At least three rows, so the last and second-last rows reached by Backtab are different
        // rows from the first.
        QVERIFY(shown.size() >= 3);
        // Forward through every row and round to the field again.
        for (PaletteRow *row : shown) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), row);
            // Tab moves the selection along with focus, so the focused row is always the selected
            // one.
            QCOMPARE(selectedRow(palette), int(shown.indexOf(row)));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), field(palette));
        // Back from the field to the last row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), shown.last());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), shown[shown.size() - 2]);
        // Return on a focused row runs that row.
        const QString title = shown[shown.size() - 2]->title();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!model->showPalette());
        // Return runs the focused row, and its title names the section that is now current.
        QCOMPARE(QStringLiteral("Go to ") + model->section().title(), title);
    }

    // Assistive technology reads a list of items, the chosen one selected.
    void rowsAreAListWithTheSelectedOneMarked()
    {
        load({});
        QPointer<CommandPalette> palette = open();
        QVERIFY(palette);
        QTest::keyClicks(field(palette), QStringLiteral("go to"));
        const QList<PaletteRow *> shown = rows(palette);
        QVERIFY(shown.size() >= 2);
        QAccessibleInterface *first = QAccessible::queryAccessibleInterface(shown.first());
        QVERIFY(first);
        QCOMPARE(first->role(), QAccessible::ListItem);
        QCOMPARE(first->text(QAccessible::Name), shown.first()->title());
        QCOMPARE(first->parent()->role(), QAccessible::List);
        QVERIFY(first->state().selectable);
        // The accessible selected state must match the palette's own selection, and it follows
        // Down below.
        QCOMPARE(bool(first->state().selected), selectedRow(palette) == 0);
        QTest::keyClick(field(palette), Qt::Key_Down);
        QAccessibleInterface *second = QAccessible::queryAccessibleInterface(shown.at(1));
        QVERIFY(second->state().selected);
        QVERIFY(!first->state().selected);
    }

    // The row the keyboard is on wears a ring over its fill; back in the
    // field, the row keeps its fill alone.
    void aRowReachedByTabShowsTheRing()
    {
        load({});
        QPointer<CommandPalette> palette = open();
        QVERIFY(palette);
        // The first row is grabbed while it has focus; after Backtab it is still selected, so any
        // change in the image comes from the focus ring alone.
        PaletteRow *first = rows(palette).first();
        QTest::keyClick(field(palette), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), first);
        const QImage ringed = first->grab().toImage();
        QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), field(palette));
        QVERIFY(first->isSelected());
        QVERIFY(first->grab().toImage() != ringed);
    }

    void escapeClosesFromARow()
    {
        load({});
        QPointer<CommandPalette> palette = open();
        QVERIFY(palette);
        // Tab puts focus on a row, so Escape is handled there rather than in the field.
        QTest::keyClick(field(palette), Qt::Key_Tab);
        QVERIFY(rows(palette).contains(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!model->showPalette());
    }

    void runningCommands()
    {
        load({h->booking(QStringLiteral("b1"), QStringLiteral("intro"), 60, 30, BookingStatus::confirmed,
                         QStringLiteral("Ruth Ode"))});
        model->setSection(AppSection::types);

        // New poll: the palette is gone before the sheet is asked for, and the section stays.
        CommandPalette *palette = open();
        QVERIFY(palette);
        QList<bool> paletteWhenAsked;
        // Records showPalette each time the new-poll sheet is requested. Expecting {false} means
        // one request, made after the palette had already closed.
        connect(model.get(), &AppModel::showNewPollChanged, this,
                [&] { paletteWhenAsked.append(model->showPalette()); });
        QTest::keyClicks(field(palette), QStringLiteral("new poll"));
        key(palette, Qt::Key_Return);
        QCOMPARE(paletteWhenAsked, QList<bool>{false});
        QVERIFY(model->showNewPoll());
        QCOMPARE(model->section(), AppSection::types);
        // Cleared before the next open.
        model->setShowNewPoll(false);

        // A booking: its section first, then the booking.
        palette = open();
        QVERIFY(palette);
        // "ruth" matches booking b1 by its attendee; Return switches to bookings and then selects
        // b1.
        QTest::keyClicks(field(palette), QStringLiteral("ruth"));
        key(palette, Qt::Key_Return);
        QCOMPARE(model->section(), AppSection::bookings);
        QCOMPARE(model->selectedBooking(), std::optional<QString>(QStringLiteral("b1")));

        // A click runs the row it lands on, without moving the selection first.
        palette = open();
        QVERIFY(palette);
        // Row 3 of the unfiltered list is the one that goes to availability. The click runs it
        // with no key presses first.
        QTest::mouseClick(rows(palette)[3], Qt::LeftButton);
        QCOMPARE(model->section(), AppSection::availability);
        QVERIFY(!model->showPalette());
    }

    // The minute tick ends the next meeting between drawing and Return: the
    // host still joins the meeting on screen rather than whatever took its row.
    void returnRunsTheEntryOnScreen()
    {
        const QString meet = QStringLiteral("https://meet.example.com/ana");
        // Ana's meeting starts 5 minutes ahead and lasts 30; Joanie's booking was 600 minutes ago.
        load({h->booking(QStringLiteral("a"), QStringLiteral("intro"), 5, 30, BookingStatus::confirmed,
                         QStringLiteral("Ana"), meet)},
             {h->booking(QStringLiteral("j"), QStringLiteral("intro"), -600, 30, BookingStatus::confirmed,
                         QStringLiteral("Joanie Ng"))});
        CommandPalette *palette = open();
        QVERIFY(palette);
        QTest::keyClicks(field(palette), QStringLiteral("join"));
        QCOMPARE(rows(palette)[0]->title(), QStringLiteral("Join next meeting"));
        QCOMPARE(rows(palette)[0]->subtitle(), QStringLiteral("Ana \u00B7 in 5m"));
        QCOMPARE(rows(palette)[1]->title(), QStringLiteral("Joanie Ng \u2014 Intro Call"));

        // A changed table is drawn again with the same query.
        h->clock->advance(60);
        Q_EMIT model->ticked();
        QTRY_COMPARE(rows(palette)[0]->subtitle(), QStringLiteral("Ana \u00B7 in 4m"));
        QCOMPARE(palette->query(), QStringLiteral("join"));

        // Forty more minutes put Ana's meeting 36 minutes past its start, beyond its 30 minutes,
        // so it is over by the time Return is pressed.
        h->clock->advance(40 * 60);
        Q_EMIT model->ticked();
        key(palette, Qt::Key_Return);
        // Only Ana's link opens, the one drawn on screen, and neither the selection nor the
        // section moves.
        QCOMPARE(h->desktop->opened, QList<QUrl>{QUrl(meet)});
        QCOMPARE(model->selectedBooking(), std::nullopt);
        QCOMPARE(model->section(), AppSection::today);
    }
};

QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
