// What a screen reader finds in the real windows: the accessibility tree
// walked from each window down, offscreen.
#include "support/ModelTestCase.h"
#include "ui/bookings/BookingsView.h"
#include "ui/components/FocusRing.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/shell/WindowManager.h"

#include <QAbstractButton>
#include <QAccessibleActionInterface>
#include <QAccessible>
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Every widget reachable from `root` through the interfaces' children, by object name.
void walk(QAccessibleInterface *node, QHash<QString, QAccessibleInterface *> &found, int depth = 0)
{
    // The depth cap ends the walk even if a tree loops back on itself.
    if (!node || depth > 60)
        return;
    QObject *object = node->object();
    // Where several objects share a name, the first in depth-first order is kept; for example, the
    // first timeline row is the one checked.
    if (object && !object->objectName().isEmpty() && !found.contains(object->objectName()))
        found.insert(object->objectName(), node);
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), found, depth + 1);
}

// Every node a screen reader can reach below `node`, with the names of the
// elements around it that are read with it (a group's name is read only on entering it).
void readable(QAccessibleInterface *node, const QStringList &around, QList<QPair<QAccessibleInterface *, QStringList>> &found,
              int depth = 0)
{
    // Invisible nodes and everything below them are skipped, since a reader does not reach them.
    if (!node || depth > 60 || node->state().invisible)
        return;
    // around holds the names of the enclosing elements, never the node's own.
    found.append({node, around});
    QStringList inner = around;
    const QString name = node->text(QAccessible::Name);
    // Names of groups and windows are left out, so text inside a group may repeat the group's
    // title without counting as read twice.
    if (!name.isEmpty() && node->role() != QAccessible::Grouping && node->role() != QAccessible::Window)
        inner.append(name);
    for (int i = 0; i < node->childCount(); ++i)
        readable(node->child(i), inner, found, depth + 1);
}

// Collects every node in the subtree whose state says focused, depth-first and including the root.
QList<QAccessibleInterface *> focusedBelow(QAccessibleInterface *node, int depth = 0)
{
    QList<QAccessibleInterface *> focused;
    if (!node || depth > 60)
        return focused;
    if (node->state().focused)
        focused.append(node);
    for (int i = 0; i < node->childCount(); ++i)
        focused += focusedBelow(node->child(i), depth + 1);
    return focused;
}

} // namespace

// Each test builds the model from the harness h and then opens real windows through a
// WindowManager.
class TestAccessibilityTree : public ModelTestCase {
    Q_OBJECT

    void load()
    {
        // New York zone and a 45-minute first event type; the time-zone picker row and the "(45
        // min)" poll-type row depend on these.
        HostSettings s = ModelHarness::hostSettings();
        s.timezone = QStringLiteral("America/New_York");
        s.eventTypes.first().minutes = 45;
        // Taken before the refresh's own empty answer.
        h->transport->respond("GET", QStringLiteral("sync/polls"), 200,
                              R"({"polls":[{"id":"p1","title":"Board review","minutes":30,"booked":false,)"
                              R"("voters":["Ann"],"options":[{"start":"2030-01-07T10:00:00Z","votes":1}]}]})");
        const QString meet = QStringLiteral("https://meet.example.com/abc-defg-hij");
        // Two bookings in the first list and one with a negative offset in the second; only the
        // first has a meeting link, which the factMeet rows need.
        h->scriptRefresh({h->booking(QStringLiteral("a"), QStringLiteral("intro"), 5, 30, BookingStatus::confirmed,
                                     QStringLiteral("Ann Lee"), meet),
                          h->booking(QStringLiteral("b"), QStringLiteral("intro"), 200, 30, BookingStatus::confirmed,
                                     QStringLiteral("Bo Chen"))},
                         {h->booking(QStringLiteral("old"), QStringLiteral("intro"), -3000, 30, BookingStatus::confirmed,
                                     QStringLiteral("Cy Old"))},
                         s);
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        // Waits for the draft settings and the first load, so pages show data rather than their
        // loading placeholder.
        QTRY_VERIFY(model->draftSettings().has_value());
        QTRY_VERIFY(model->firstLoadDone());
    }

    // The window a row speaks of, on screen.
    QWidget *screen(WindowManager &windows, const QString &name)
    {
        // Accepts "settings" or "settings:Pane", "newPoll", or a section's raw value; any other
        // name gives nullptr, which the callers' QVERIFY catches.
        if (name.startsWith(QLatin1String("settings"))) {
            // "settings:Account" is the window on that pane: panes are made when first shown.
            QWidget *settings = windows.open(QStringLiteral("settings"));
            if (const QString pane = name.section(QLatin1Char(':'), 1); !pane.isEmpty())
                settings->findChild<QAbstractButton *>(QStringLiteral("tab:") + pane)->click();
            return settings;
        }
        auto *main = qobject_cast<MainWindow *>(windows.open(QStringLiteral("main")));
        if (name == QLatin1String("newPoll")) {
            // The sheet is returned as the root, so only its own tree is searched.
            model->setShowNewPoll(true);
            return main->newPollSheet();
        }
        // The page of the section named so.
        for (const AppSection section : AppSection::allCases()) {
            if (section.rawValue() != name)
                continue;
            // Selecting booking "a" fills the detail facts, including the meeting link.
            model->setSelectedBooking(QStringLiteral("a"));
            model->setSection(section);
            // The page switch is not awaited here; the loop polls until the shown page's pageKey
            // matches the section, and gives up with nullptr on timeout.
            if (!QTest::qWaitFor([main, section] {
                    return main->currentPage() && main->currentPage()->property("pageKey").toInt() == int(AppSection::Case(section));
                }))
                return nullptr;
            // A zero-length wait lets pending events run once before the caller inspects the page.
            QTest::qWait(0);
            return main;
        }
        return nullptr;
    }

private Q_SLOTS:
    // An expected value that is a null string skips the value check, while "" requires an empty
    // value.
    void rolesAndNames_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        // Null: not checked.
        QTest::addColumn<QString>("value");
        // "checked", "unchecked", "selected", "unselected" or empty: not checked.
        QTest::addColumn<QString>("state");

        // none is a null QString, unlike the "" literal used where an empty value must match.
        const QString none;
        QTest::newRow("bookings filter group") << "bookings" << "filterPicker" << QAccessible::Grouping << "Show"
                                               << none << "";
        QTest::newRow("bookings filter chosen") << "bookings" << "filterUpcoming" << QAccessible::RadioButton
                                                << "Upcoming" << none << "checked";
        QTest::newRow("bookings filter other") << "bookings" << "filterCancelled" << QAccessible::RadioButton
                                               << "Cancelled" << none << "unchecked";
        QTest::newRow("bookings search") << "bookings" << "bookingSearch" << QAccessible::EditableText
                                         << "Search bookings" << "" << "";

        QTest::newRow("type filter") << "bookings" << "typeFilterMenu" << QAccessible::ButtonMenu
                                     << "Filter by event type" << none << "";
        QTest::newRow("bookings list") << "bookings" << "bookingsList" << QAccessible::List << "Bookings" << none << "";
        QTest::newRow("sidebar list") << "bookings" << "sectionList" << QAccessible::List << "Sections" << none << "";
        QTest::newRow("meet link") << "bookings" << "factMeet" << QAccessible::Link
                                   << "https://meet.example.com/abc-defg-hij" << none << "";
        QTest::newRow("share link") << "today" << "shareLink" << QAccessible::Button << "Copy link for Intro Call"
                                    << none << "";
        QTest::newRow("next meeting") << "today" << "nextMeetingCard" << QAccessible::Grouping << "Next meeting"
                                      << none << "";
        QTest::newRow("timeline row") << "today" << "timelineRow" << QAccessible::Grouping
                                      << "10:05 AM, Ann Lee, Intro Call \u00B7 30 min" << none << "";
        QTest::newRow("figure tile") << "today" << "tileToday" << QAccessible::StaticText << "Today: 2" << none << "";
        QTest::newRow("poll card") << "polls" << "pollCard" << QAccessible::Grouping << "Board review" << none << "";

        QTest::newRow("mode group") << "availability" << "modePicker" << QAccessible::Grouping << "Edit" << none
                                    << "";
        QTest::newRow("mode chosen") << "availability" << "modeHours" << QAccessible::RadioButton << "Working hours"
                                     << none << "checked";
        QTest::newRow("mode other") << "availability" << "modeFocus" << QAccessible::RadioButton << "Focus blocks"
                                    << none << "unchecked";
        QTest::newRow("sentence field") << "availability" << "sentenceField" << QAccessible::EditableText
                                        << "Describe your hours" << "" << "";
        // The zone's value is shown with a space where its identifier has an underscore.
        QTest::newRow("time zone picker") << "availability" << "timezonePicker" << QAccessible::ComboBox
                                          << "Time zone" << "America/New York" << "";

        // The tab list itself has an empty name.
        QTest::newRow("settings tab list") << "settings" << "settingsTabs" << QAccessible::PageTabList << ""
                                           << none << "";
        QTest::newRow("settings tab shown") << "settings" << "tab:General" << QAccessible::PageTab << "General"
                                            << none << "selected";
        QTest::newRow("settings tab other") << "settings" << "tab:Notifications" << QAccessible::PageTab
                                            << "Notifications" << none << "unselected";
        QTest::newRow("server field") << "settings:Account" << "serverField" << QAccessible::EditableText
                                      << "Server URL" << none << "";
        QTest::newRow("reminder picker") << "settings:Notifications" << "reminderPicker" << QAccessible::ComboBox
                                         << "Remind me" << "5 min before" << "";

        QTest::newRow("poll title") << "newPoll" << "pollTitleField" << QAccessible::EditableText << "Title"
                                    << "Team sync" << "";
        QTest::newRow("poll type") << "newPoll" << "pollTypePicker" << QAccessible::ComboBox << "Meeting type"
                                   << "Intro Call (45 min)" << "";
    }

    void rolesAndNames()
    {
        QFETCH(QString, window);
        QFETCH(QString, object);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, state);

        // Every row loads afresh and opens its own windows.
        load();
        WindowManager windows(model.get());
        // The login-item hooks are replaced with stubs that return false and no message.
        windows.settingsServices().loginItem = {[] { return false; }, [] { return false; },
                                                [](bool) { return std::optional<QString>(); }};
        QWidget *root = screen(windows, window);
        QVERIFY(root);
        // The window must be exposed before its tree reflects the laid-out widgets.
        QVERIFY(QTest::qWaitForWindowExposed(root));

        QHash<QString, QAccessibleInterface *> found;
        // The search starts from the window's interface, so only what a reader reaches from there
        // is found.
        walk(QAccessible::queryAccessibleInterface(root), found);
        QAccessibleInterface *node = found.value(object);
        QVERIFY2(node, qPrintable(object + QStringLiteral(" is not in the tree")));
        QCOMPARE(node->role(), role);
        QCOMPARE(node->text(QAccessible::Name), name);
        if (!value.isNull())
            QCOMPARE(node->text(QAccessible::Value), value);
        const QAccessible::State s = node->state();
        // The checked and selected states are checked only for the rows that name one.
        if (state == QLatin1String("checked") || state == QLatin1String("unchecked")) {
            QVERIFY(s.checkable);
            QCOMPARE(bool(s.checked), state == QLatin1String("checked"));
        } else if (state == QLatin1String("selected") || state == QLatin1String("unselected")) {
            QVERIFY(s.selectable);
            QCOMPARE(bool(s.selected), state == QLatin1String("selected"));
        }
    }

    // The chosen segment and tab follow a person's choice.
    void choiceMovesWithTheClick()
    {
        load();
        WindowManager windows(model.get());
        QWidget *main = screen(windows, QStringLiteral("bookings"));
        QVERIFY(main);
        auto *past = main->findChild<QAbstractButton *>(QStringLiteral("filterPast"));
        past->click();
        // After the click, the clicked segment is checked and the one chosen before is not.
        QVERIFY(QAccessible::queryAccessibleInterface(past)->state().checked);
        QVERIFY(!QAccessible::queryAccessibleInterface(main->findChild<QWidget *>(QStringLiteral("filterUpcoming")))
                     ->state()
                     .checked);

        // A tab's action shows its pane and takes the keyboard there, ring and
        // all: no other tab keeps looking chosen.
        QWidget *settings = screen(windows, QStringLiteral("settings"));
        settings->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(settings));
        auto *general = settings->findChild<QAbstractButton *>(QStringLiteral("tab:General"));
        // Focus goes to another tab and then back to General by Backtab, a keyboard reason, so
        // that the focus ring lands on General.
        settings->findChild<QWidget *>(QStringLiteral("tab:About"))->setFocus(Qt::TabFocusReason);
        general->setFocus(Qt::BacktabFocusReason);
        QTRY_COMPARE(FocusRing::ringed(), general);
        auto *account = settings->findChild<QAbstractButton *>(QStringLiteral("tab:Account"));
        QAccessibleInterface *tab = QAccessible::queryAccessibleInterface(account);
        QVERIFY(!tab->state().selected);
        // The tab's first action is invoked as a screen reader would invoke it.
        tab->actionInterface()->doAction(tab->actionInterface()->actionNames().first());
        // The selection, the shown pane, keyboard focus and the ring all move to the Account tab
        // together.
        QVERIFY(tab->state().selected);
        QVERIFY(settings->findChild<QWidget *>(QStringLiteral("accountSettings"))->isVisible());
        QVERIFY(!QAccessible::queryAccessibleInterface(general)->state().selected);
        QCOMPARE(QApplication::focusWidget(), account);
        QVERIFY(tab->state().focused);
        QCOMPARE(FocusRing::ringed(), account);
    }

    // A screen reader's action does what a click does: the filter follows the
    // segment it checks, the link opens.
    void actionsDoWhatAClickDoes()
    {
        load();
        WindowManager windows(model.get());
        QWidget *main = screen(windows, QStringLiteral("bookings"));
        QVERIFY(main);
        // screen returns the main window for section names, so the static_cast holds; the page is
        // the bookings view.
        auto *page = qobject_cast<BookingsView *>(static_cast<MainWindow *>(main)->currentPage());
        QAccessibleInterface *past = QAccessible::queryAccessibleInterface(
            main->findChild<QWidget *>(QStringLiteral("filterPast")));
        QVERIFY(past->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        past->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(past->state().checked);
        QCOMPARE(page->filter(), BookingFilters::Filter::past);
        // Only the booking with a negative offset is past.
        QCOMPARE(page->filtered().size(), 1);
        QCOMPARE(page->filtered().first().id, QStringLiteral("old"));
        QAccessibleInterface *all = QAccessible::queryAccessibleInterface(
            main->findChild<QWidget *>(QStringLiteral("filterAll")));
        // The press action on All sets the filter just as the toggle action did.
        all->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(page->filter(), BookingFilters::Filter::all);

        // The type filter's action opens its menu, as Space does; a type chosen there filters.
        auto *typeButton = main->findChild<QToolButton *>(QStringLiteral("typeFilterMenu"));
        QAccessibleInterface *type = QAccessible::queryAccessibleInterface(typeButton);
        const QStringList typeActions = type->actionInterface()->actionNames();
        // Showing the menu must be the first action offered, as it is the one doAction uses below.
        QCOMPARE(typeActions.first(), QAccessibleActionInterface::showMenuAction());
        bool opened = false;
        // Opening the menu blocks inside its own event loop, so this timer checks every 10 ms
        // until the menu is visible.
        QTimer chooser;
        chooser.setInterval(10);
        // The menu runs its own loop while open: this picks from inside it.
        connect(&chooser, &QTimer::timeout, typeButton, [&] {
            QMenu *menu = typeButton->menu();
            if (!menu->isVisible())
                return;
            opened = true;
            // While the menu is open, the button reports itself as expanded.
            QVERIFY(type->state().expanded);
            chooser.stop();
            for (QAction *item : menu->actions()) {
                // The item whose data is "intro" is triggered, which sets the type filter.
                if (item->data() == QStringLiteral("intro"))
                    item->trigger();
            }
            // Closing the menu ends its loop, so doAction below can return.
            menu->close();
        });
        chooser.start();
        // doAction blocks until the timer closes the menu.
        type->actionInterface()->doAction(typeActions.first());
        QTRY_VERIFY(opened);
        QCOMPARE(page->typeFilter(), std::optional<QString>(QStringLiteral("intro")));

        // A share link's row, one element for screen readers, copies as a
        // click does and takes the keyboard there.
        auto *shareRow = main->findChild<QWidget *>(QStringLiteral("shareLink"));
        QAccessible::queryAccessibleInterface(shareRow)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        // The clipboard must hold the link of the first active type.
        QCOMPARE(h->desktop->clipboard(), model->link(model->activeTypes().first()));
        // The action also moves keyboard focus to the row, as a click does.
        QCOMPARE(main->focusWidget(), shareRow);

        QAccessibleInterface *link = QAccessible::queryAccessibleInterface(
            main->findChild<QWidget *>(QStringLiteral("factMeet")));
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Exactly one URL was opened: the meeting link.
        QCOMPARE(h->desktop->opened, QList<QUrl>{QUrl(QStringLiteral("https://meet.example.com/abc-defg-hij"))});
    }

    void nothingIsReadTwice_data()
    {
        QTest::addColumn<QString>("window");
        // One row per section page.
        for (const char *page : {"today", "bookings", "polls", "insights"})
            QTest::newRow(page) << page;
    }

    // No text is read again inside an element whose name already said it.
    void nothingIsReadTwice()
    {
        QFETCH(QString, window);
        load();
        WindowManager windows(model.get());
        // Setting a banner puts its error text into the tree, so it is checked as well.
        model->setBanner(AppModel::Banner{QStringLiteral("Could not reach the service."),
                                          AppModel::Banner::Kind::error, true});
        QWidget *root = screen(windows, window);
        QVERIFY(root);
        QVERIFY(QTest::qWaitForWindowExposed(root));
        QList<QPair<QAccessibleInterface *, QStringList>> nodes;
        readable(QAccessible::queryAccessibleInterface(root), {}, nodes);
        // Requires enough nodes to show that the tree was actually populated.
        QVERIFY(nodes.size() > 20);
        for (const auto &[node, around] : std::as_const(nodes)) {
            const QString name = node->text(QAccessible::Name);
            if (name.isEmpty())
                continue;
            for (const QString &outer : around)
                QVERIFY2(!outer.contains(name), qPrintable(name + QStringLiteral(" again inside ") + outer));
        }
    }

    // Only what holds the keyboard says it has focus (and a list the current
    // row it holds): not a list's row beside an editor, not a panel around a field.
    void onlyTheKeyboardsWidgetSaysFocused_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("object");
        QTest::newRow("event type editor beside the list") << "types"
                                                           << "titleField";
        QTest::newRow("event type list") << "types"
                                         << "typesList";
        QTest::newRow("share times") << "share"
                                     << "typePicker";
        QTest::newRow("welcome") << "onboarding"
                                 << "continue";
        QTest::newRow("settings") << "settings"
                                  << "tab:General";
    }
    void onlyTheKeyboardsWidgetSaysFocused()
    {
        QFETCH(QString, window);
        QFETCH(QString, object);
        load();
        WindowManager windows(model.get());
        windows.settingsServices().loginItem = {[] { return false; }, [] { return false; },
                                                [](bool) { return std::optional<QString>(); }};
        // The share and onboarding windows are opened directly; every other name goes through
        // screen().
        QWidget *root = window == QLatin1String("share") || window == QLatin1String("onboarding")
                            ? windows.open(window)
                            : screen(windows, window);
        QVERIFY(root);
        root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(root));
        auto *target = root->findChild<QWidget *>(object);
        QVERIFY(target);
        // Retries because the target may become visible only after the window settles.
        QTRY_VERIFY(target->isVisible());
        target->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        const QList<QAccessibleInterface *> focused =
            focusedBelow(QAccessible::queryAccessibleInterface(root));
        // The focused widget itself must report focus.
        QVERIFY(std::any_of(focused.cbegin(), focused.cend(),
                            [target](QAccessibleInterface *node) { return node->object() == target; }));
        for (QAccessibleInterface *node : focused) {
            // Only the target or a direct child of it may report focus; the child covers a list's
            // current row.
            const bool held =
                node->object() == target || (node->parent() && node->parent()->object() == target);
            QVERIFY2(held,
                     qPrintable(node->text(QAccessible::Name) + QStringLiteral(" says it has focus too")));
        }
    }

    // Opening the palette takes the focus a screen reader follows along: its
    // field is the one focused element, and the list it came from has none.
    // The palette around it is read as a modal dialog, named.
    void thePaletteTakesTheFocus()
    {
        load();
        WindowManager windows(model.get());
        auto *main = qobject_cast<MainWindow *>(screen(windows, QStringLiteral("today")));
        QVERIFY(main);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QWidget *sections = main->findChild<QWidget *>(QStringLiteral("sectionList"));
        sections->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), sections);
        QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(main);
        // The list and its row of the shown section.
        for (QAccessibleInterface *node : focusedBelow(tree))
            QVERIFY(node->object() == sections || node->parent()->object() == sections);

        model->setShowPalette(true);
        QWidget *field = nullptr;
        // Waits until the palette's field exists and holds focus.
        QTRY_VERIFY((field = main->findChild<QWidget *>(QStringLiteral("paletteSearch"))) && field->hasFocus());
        const QList<QAccessibleInterface *> focused = focusedBelow(tree);
        // After the palette opens, exactly one node in the window reports focus.
        QCOMPARE(focused.size(), 1);
        QCOMPARE(focused.first()->object(), field);
        QCOMPARE(focused.first()->text(QAccessible::Name), QStringLiteral("Search commands"));
        QAccessibleInterface *palette = QAccessible::queryAccessibleInterface(
            main->findChild<QWidget *>(QStringLiteral("commandPalette")));
        QCOMPARE(palette->role(), QAccessible::Dialog);
        QCOMPARE(palette->text(QAccessible::Name), QStringLiteral("Command palette"));
        // The palette reports itself as a modal dialog.
        QVERIFY(palette->state().modal);
    }
};

// A full application main, since these tests show real widgets.
QTEST_MAIN(TestAccessibilityTree)
#include "tst_accessibilitytree.moc"
