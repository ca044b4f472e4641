// What a screen reader finds in the real windows: the accessibility tree
// walked from each window down, offscreen.
#include "support/ModelTestCase.h"
#include "ui/availability/AvailabilityView.h"
#include "ui/bookings/BookingsView.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/shell/WindowManager.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDialog>
#include <QtTest>

namespace {

// Every widget reachable from `root` through the interfaces' children, by object name.
void walk(QAccessibleInterface *node, QHash<QString, QAccessibleInterface *> &found, int depth = 0)
{
    if (!node || depth > 60)
        return;
    QObject *object = node->object();
    if (object && !object->objectName().isEmpty() && !found.contains(object->objectName()))
        found.insert(object->objectName(), node);
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), found, depth + 1);
}

} // namespace

class TestAccessibilityTree : public ModelTestCase {
    Q_OBJECT

    void load()
    {
        HostSettings s = ModelHarness::hostSettings();
        s.timezone = QStringLiteral("America/New_York");
        s.eventTypes.first().minutes = 45;
        h->scriptRefresh({}, {}, s);
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        QTRY_VERIFY(model->draftSettings().has_value());
        QTRY_VERIFY(model->firstLoadDone());
    }

    // The window a row speaks of, on screen.
    QWidget *screen(WindowManager &windows, const QString &name)
    {
        if (name.startsWith(QLatin1String("settings"))) {
            // "settings:Account" is the window on that pane: panes are made when first shown.
            QWidget *settings = windows.open(QStringLiteral("settings"));
            if (const QString pane = name.section(QLatin1Char(':'), 1); !pane.isEmpty())
                settings->findChild<QAbstractButton *>(QStringLiteral("tab:") + pane)->click();
            return settings;
        }
        auto *main = qobject_cast<MainWindow *>(windows.open(QStringLiteral("main")));
        if (name == QLatin1String("newPoll")) {
            model->setShowNewPoll(true);
            return main->newPollSheet();
        }
        if (name == QLatin1String("bookings")) {
            model->setSection(AppSection::bookings);
            if (!QTest::qWaitFor([main] { return qobject_cast<BookingsView *>(main->currentPage()); }))
                return nullptr;
        } else {
            model->setSection(AppSection::availability);
            if (!QTest::qWaitFor([main] { return qobject_cast<AvailabilityView *>(main->currentPage()); }))
                return nullptr;
        }
        return main;
    }

private Q_SLOTS:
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

        const QString none;
        QTest::newRow("bookings filter group") << "bookings" << "filterPicker" << QAccessible::Grouping << "Show"
                                               << none << "";
        QTest::newRow("bookings filter chosen") << "bookings" << "filterUpcoming" << QAccessible::RadioButton
                                                << "Upcoming" << none << "checked";
        QTest::newRow("bookings filter other") << "bookings" << "filterCancelled" << QAccessible::RadioButton
                                               << "Cancelled" << none << "unchecked";
        QTest::newRow("bookings search") << "bookings" << "bookingSearch" << QAccessible::EditableText
                                         << "Search bookings" << "" << "";

        QTest::newRow("mode group") << "availability" << "modePicker" << QAccessible::Grouping << "Edit" << none
                                    << "";
        QTest::newRow("mode chosen") << "availability" << "modeHours" << QAccessible::RadioButton << "Working hours"
                                     << none << "checked";
        QTest::newRow("mode other") << "availability" << "modeFocus" << QAccessible::RadioButton << "Focus blocks"
                                    << none << "unchecked";
        QTest::newRow("sentence field") << "availability" << "sentenceField" << QAccessible::EditableText
                                        << "Describe your hours" << "" << "";
        QTest::newRow("time zone picker") << "availability" << "timezonePicker" << QAccessible::ComboBox
                                          << "Time zone" << "America/New York" << "";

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

        load();
        WindowManager windows(model.get());
        windows.settingsServices().loginItem = {[] { return false; }, [] { return false; },
                                                [](bool) { return std::optional<QString>(); }};
        QWidget *root = screen(windows, window);
        QVERIFY(root);
        QVERIFY(QTest::qWaitForWindowExposed(root));

        QHash<QString, QAccessibleInterface *> found;
        walk(QAccessible::queryAccessibleInterface(root), found);
        QAccessibleInterface *node = found.value(object);
        QVERIFY2(node, qPrintable(object + QStringLiteral(" is not in the tree")));
        QCOMPARE(node->role(), role);
        QCOMPARE(node->text(QAccessible::Name), name);
        if (!value.isNull())
            QCOMPARE(node->text(QAccessible::Value), value);
        const QAccessible::State s = node->state();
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
        QVERIFY(QAccessible::queryAccessibleInterface(past)->state().checked);
        QVERIFY(!QAccessible::queryAccessibleInterface(main->findChild<QWidget *>(QStringLiteral("filterUpcoming")))
                     ->state()
                     .checked);

        QWidget *settings = screen(windows, QStringLiteral("settings"));
        auto *account = settings->findChild<QAbstractButton *>(QStringLiteral("tab:Account"));
        QAccessibleInterface *tab = QAccessible::queryAccessibleInterface(account);
        QVERIFY(!tab->state().selected);
        tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(tab->state().selected);
        QVERIFY(!QAccessible::queryAccessibleInterface(settings->findChild<QWidget *>(QStringLiteral("tab:General")))
                     ->state()
                     .selected);
    }
};

QTEST_MAIN(TestAccessibilityTree)
#include "tst_accessibilitytree.moc"
