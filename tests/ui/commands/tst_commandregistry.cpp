// The application's one set of command actions: unique keys, section keys, and
// commands that belong to one view's button.
#include "support/ModelTestCase.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/shell/WindowManager.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestCommandRegistry : public ModelTestCase {
    Q_OBJECT


private Q_SLOTS:
    void noKeyIsBoundTwiceInAnyWindow_data()
    {
        QTest::addColumn<QString>("id");
        // The keys a window holds beside the menus' commands.
        QTest::addColumn<QStringList>("own");
        QTest::newRow("main") << "main" << QStringList{};
        QTest::newRow("share") << "share" << QStringList{"copyTimesAction", "dismissWindowAction"};
        QTest::newRow("settings") << "settings" << QStringList{"dismissWindowAction"};
        QTest::newRow("about") << "about" << QStringList{"dismissWindowAction"};
        QTest::newRow("onboarding") << "onboarding" << QStringList{"continueGuideAction"};
    }
    void noKeyIsBoundTwiceInAnyWindow()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, own);
        // Written to settings before the WindowManager is constructed, so the value is already
        // stored when the window opens.
        h->settings->setValue(QStringLiteral("onboarded.v2"), true);
        WindowManager windows(model.get());
        auto *window = windows.open(id);
        QVERIFY(window);
        QHash<QKeySequence, QString> owners;
        // An action can be both a child of the window and added to it, so it may appear twice in
        // this list; the seen set checks each action only once.
        const auto actions = window->findChildren<QAction *>() + window->actions();
        QSet<QAction *> seen;
        for (QAction *action : actions) {
            if (seen.contains(action))
                continue;
            seen.insert(action);
            // The first action to bind a sequence is recorded as its owner, and any later action
            // with the same sequence fails the row. For example, Ctrl+W on two actions reports
            // "Ctrl+W is bound by" followed by both object names.
            for (const QKeySequence &keys : action->shortcuts()) {
                QVERIFY2(!owners.contains(keys), qPrintable(QStringLiteral("%1 is bound by %2 and %3")
                                                                .arg(keys.toString(), owners.value(keys),
                                                                     action->objectName())));
                owners.insert(keys, action->objectName());
            }
        }
        // The windows share the registry that the manager holds, so the same QAction objects are
        // compared on every window.
        CommandRegistry *commands = windows.commands();
        if (id == QLatin1String("main")) {
            // Every command of the table reaches it, except the keys other windows hold.
            const QList<QAction *> elsewhere = {
                commands->action(Command::trayShare), commands->action(Command::copyTimes),
                commands->action(Command::continueGuide), commands->action(Command::dismissWindow)};
            // The != works as an exclusive or. Each registry action must be on the main window
            // exactly when it is not in the elsewhere list. So copyTimes added to main fails, and
            // so does refresh missing from it.
            for (QAction *action : commands->actions()) {
                QVERIFY2(window->actions().contains(action) != elsewhere.contains(action),
                         qPrintable(action->objectName()));
            }
            return;
        }
        // The menus' commands and Close Window reach every other window, beside its own.
        for (QAction *action : commands->applicationActions())
            QVERIFY2(window->actions().contains(action), qPrintable(action->objectName()));
        // Own keys are matched by objectName over every action found, including the window's child
        // actions, not only those added with addAction.
        for (const QString &name : own)
            QVERIFY2(std::any_of(actions.cbegin(), actions.cend(),
                                 [&name](const QAction *a) { return a->objectName() == name; }),
                     qPrintable(name));
        // Refresh is a main-window command, so it must stay off every other window.
        QVERIFY(!window->actions().contains(commands->action(Command::refresh)));
    }

    void labelsAreTheDesktopsOwn()
    {
        // The labels are fixed strings for this desktop, so the expected text is compared
        // character for character.
        QCOMPARE(CommandRegistry::shortcutLabel(Command::newPoll), QStringLiteral("Ctrl+Shift+N"));
        QCOMPARE(CommandRegistry::shortcutLabel(Command::settings), QStringLiteral("Ctrl+,"));
        // The range label is written with an en dash between the first and last section keys.
        QCOMPARE(CommandRegistry::sectionShortcutsLabel(), QStringLiteral("Ctrl+1 \u2013 Ctrl+6"));
        QCOMPARE(CommandRegistry::globalShareLabel(), QStringLiteral("Ctrl+Alt+Super+S"));
    }

    void sectionKeysShowTheirSection()
    {
        MainWindow window(model.get(), nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const AppSection &section : AppSection::allCases()) {
            // Digit key codes are consecutive, so a section whose shortcut is 3 is pressed as
            // Ctrl+3. The model's section must then equal that section, checked in allCases order.
            QTest::keyClick(&window, Qt::Key(Qt::Key_0 + section.shortcut()), Qt::ControlModifier);
            QCOMPARE(model->section(), section);
        }
    }

    void claimedCommandFollowsItsButton()
    {
        // No parent is given, so the registry and its actions live only as long as this test
        // method.
        CommandRegistry commands(model.get(), nullptr);
        QWidget window;
        // Installing puts the registry's actions on the window, so their keys work from any widget
        // inside it.
        commands.install(&window);
        auto *field = new QLineEdit(&window);
        auto *button = new QPushButton(QStringLiteral("Apply"), &window);
        int clicks = 0;
        connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
        QAction *apply = commands.action(Command::applySentence);
        // Before any button claims it, applySentence stays disabled.
        QVERIFY(!apply->isEnabled());

        // After the claim, the action's enabled state follows the button. The checks below show it
        // is disabled while the button is disabled, hidden or deleted.
        commands.claim(Command::applySentence, button);
        window.show();
        // The enabled check waits for exposure, because a button that is not yet shown does not
        // count as visible.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(apply->isEnabled());
        // Acts wherever the focus is in the window.
        field->setFocus();
        // Ctrl+Return is pressed on the line edit, yet it clicks the claimed button exactly once.
        QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(clicks, 1);

        button->setEnabled(false);
        QVERIFY(!apply->isEnabled());
        button->setEnabled(true);
        button->hide();
        QVERIFY(!apply->isEnabled());
        // Triggering while the button is hidden must not click it, so the count stays 1.
        apply->trigger();
        QCOMPARE(clicks, 1);
        button->show();
        QVERIFY(apply->isEnabled());
        delete button;
        // Deleting the button releases the claim and leaves the action disabled.
        QVERIFY(!apply->isEnabled());
    }

    void joinNextFollowsTheNextMeetingsLink()
    {
        CommandRegistry commands(model.get(), nullptr);
        QAction *join = commands.action(Command::joinNext);
        // With no bookings loaded, there is no link to join.
        QVERIFY(!join->isEnabled());
        const auto link = [](const char *code) { return std::optional<QString>(QStringLiteral("https://meet.example/") + QLatin1String(code)); };
        const Booking noLink = h->booking(QStringLiteral("b0"), QStringLiteral("intro"), 30);
        const Booking withLink = h->booking(QStringLiteral("b1"), QStringLiteral("intro"), 60, 30, BookingStatus::confirmed, QStringLiteral("Ann Lee"), link("abc"));
        const Booking later = h->booking(QStringLiteral("b2"), QStringLiteral("intro"), 120, 30, BookingStatus::confirmed, QStringLiteral("Ann Lee"), link("def"));
        // The scripted response is served to the next refresh, so the refresh must come after it.
        h->scriptRefresh({noLink, later}, {}, ModelHarness::hostSettings());
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        // The first upcoming booking has no link, so there is nothing to join, whatever comes later.
        QTRY_VERIFY(model->next().has_value());
        QVERIFY(!join->isEnabled());

        // The second refresh replaces noLink with withLink. The first upcoming booking now carries
        // the "abc" link, so triggering opens that link, not later's "def".
        h->scriptRefresh({withLink, later}, {}, ModelHarness::hostSettings());
        ModelTest::run(model->refresh(false));
        QTRY_VERIFY(join->isEnabled());
        join->trigger();
        // The desktop double records each URL it is asked to open, so exactly one open is
        // expected.
        QCOMPARE(h->desktop->opened.size(), 1);
        QCOMPARE(h->desktop->opened.first(), QUrl(QStringLiteral("https://meet.example/abc")));
    }
};

QTEST_MAIN(TestCommandRegistry)
#include "tst_commandregistry.moc"
