// Keys of commands that run one view's button: they act while that button
// shows, wherever the focus is in the main window, and do nothing otherwise.
#include "support/ModelTestCase.h"
#include "ui/bookings/BookingDetail.h"
#include "ui/bookings/BookingsView.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/commands/TextFieldKeys.h"
#include "ui/components/Stepper.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/palette/CommandPalette.h"
#include "ui/shared/BannerView.h"
#include "ui/shell/WindowManager.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

class TestViewCommands : public ModelTestCase {
    Q_OBJECT


    void load(const QList<Booking> &upcoming, const QList<Booking> &history = {})
    {
        // A failing QVERIFY inside this helper returns only from load; the calling test keeps
        // running after a failed load.
        QVERIFY(ModelTest::load(*h, *model, upcoming, history));
    }

    static void press(QWidget *window, QKeyCombination keys)
    {
        // Keys go to the focused widget, as a real keypress would. The window is the fallback when
        // nothing has focus.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
    }

private Q_SLOTS:
    void retryKeyRunsTheBannersRetry()
    {
        load({});
        MainWindow window(model.get(), nullptr);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QKeyCombination retryKey(Qt::CTRL | Qt::SHIFT | Qt::Key_R);
        // Fetches are counted from here, so later checks add to this base rather than to an
        // absolute number.
        const int before = h->transport->count("GET", QStringLiteral("sync/me"));

        // Offered: the key refreshes like the button, focus on the page.
        model->setBanner(AppModel::Banner{QStringLiteral("Server error"), AppModel::Banner::Kind::error, true});
        QVERIFY(window.bannerView());
        // The retry key follows the banner's button, so the key is pressed only once that button
        // is visible.
        QTRY_VERIFY(window.bannerView()->findChild<QPushButton *>(QStringLiteral("bannerRetry"))->isVisible());
        window.currentPage()->setFocus();
        // This queues the response that the key-triggered refresh will consume.
        h->scriptRefresh();
        press(&window, retryKey);
        QTRY_COMPARE(h->transport->count("GET", QStringLiteral("sync/me")), before + 1);
        // Waiting for loading to end keeps the next banner from landing while the refresh is still
        // running.
        QTRY_VERIFY(!model->loading());

        // A banner without Retry: the key does nothing.
        model->setBanner(AppModel::Banner{QStringLiteral("Link copied"), AppModel::Banner::Kind::info, false});
        QTRY_VERIFY(window.bannerView() && window.bannerView()->banner().message == QStringLiteral("Link copied"));
        press(&window, retryKey);
        // A negative check cannot wait for a condition with QTRY, so a fixed short wait gives any
        // stray refresh time to happen before counting.
        QTest::qWait(50);
        QCOMPARE(h->transport->count("GET", QStringLiteral("sync/me")), before + 1);
    }

    void cancelKeyOpensTheDetailsConfirmation()
    {
        const Booking soon = h->booking("a", "intro", 60, 30, BookingStatus::confirmed, "Ana Lima");
        // The "done" booking goes into history, and its detail has no Cancel button.
        const Booking over = h->booking("done", "intro", -300, 30, BookingStatus::confirmed, "Dora Kim");
        load({soon}, {over});
        MainWindow window(model.get(), nullptr);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        model->setSection(AppSection::bookings);
        // The cast yields null if the bookings section did not become the current page.
        auto *page = qobject_cast<BookingsView *>(window.currentPage());
        QVERIFY(page);
        const QKeyCombination cancelKey(Qt::CTRL | Qt::Key_Backspace);

        model->setSelectedBooking(QStringLiteral("a"));
        QTRY_VERIFY(page->detail() && page->detail()->isVisible());
        page->listView()->setFocus(); // the focus is in the list, not the detail
        press(&window, cancelKey);
        // The key sets confirmCancel in the detail and opens the named message box, even though
        // the focus is in the list.
        QTRY_VERIFY(page->detail()->confirmCancel());
        auto *box = page->detail()->findChild<QMessageBox *>(QStringLiteral("cancelConfirmation"));
        QVERIFY(box);
        // Dismissing with Cancel closes the confirmation without posting a cancel, which the count
        // at the end confirms.
        box->button(QMessageBox::Cancel)->click();
        QTRY_VERIFY(!page->detail()->confirmCancel());

        // Over: no Cancel button, so the key does nothing; nor without a selection.
        model->setSelectedBooking(QStringLiteral("done"));
        QTRY_VERIFY(page->detail() && page->detail()->booking().id == QStringLiteral("done"));
        page->listView()->setFocus();
        press(&window, cancelKey);
        QTest::qWait(50);
        QVERIFY(!page->detail()->confirmCancel());
        QVERIFY(!window.findChild<QMessageBox *>(QStringLiteral("cancelConfirmation")));
        // Clearing the selection leaves no detail to act on, so the key must open no box.
        model->setSelectedBooking(std::nullopt);
        press(&window, cancelKey);
        QTest::qWait(50);
        QVERIFY(!window.findChild<QMessageBox *>(QStringLiteral("cancelConfirmation")));
        // None of the presses in this test may reach the server's cancel.
        QCOMPARE(h->transport->count("POST", QStringLiteral("sync/cancel")), 0);
    }

    // In the bookings search, with a booking selected (so the cancel key is
    // live), and in the palette's search field over it, Ctrl+Backspace
    // deletes the word before the cursor and opens no confirmation; from
    // the list the same key still asks to cancel the booking.
    void cancelKeyLeavesTheSearchFieldsTheirWordDelete()
    {
        const Booking soon = h->booking("a", "intro", 60, 30, BookingStatus::confirmed, "Ana Lima");
        load({soon});
        // Opening through WindowManager gives the main window the whole command set, including the
        // palette used below.
        WindowManager windows(model.get());
        auto *window = qobject_cast<MainWindow *>(windows.open(QStringLiteral("main")));
        QVERIFY(QTest::qWaitForWindowActive(window));
        model->setSection(AppSection::bookings);
        auto *page = qobject_cast<BookingsView *>(window->currentPage());
        QVERIFY(page);
        model->setSelectedBooking(QStringLiteral("a"));
        QTRY_VERIFY(page->detail() && page->detail()->isVisible());
        // This proves the cancel key is live. If the field still deletes a word, it is because the
        // field keeps the key, not because the command is off.
        QTRY_VERIFY(windows.commands()->action(Command::destroyBooking)->isEnabled());
        const auto noConfirmation = [&] {
            return !page->detail()->confirmCancel() && !window->findChild<QMessageBox *>(QStringLiteral("cancelConfirmation"));
        };

        QLineEdit *search = page->searchField();
        search->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), search);
        QTest::keyClicks(search, QStringLiteral("ana lima"));
        QTest::keyClick(search, Qt::Key_Backspace, Qt::ControlModifier);
        // With the cursor at the end, "ana lima" loses its last word and leaves "ana " with the
        // space kept.
        QCOMPARE(search->text(), QStringLiteral("ana "));
        QTest::qWait(50);
        QVERIFY(noConfirmation());
        // The search still works on what is left.
        QCOMPARE(page->query(), QStringLiteral("ana "));

        // Ctrl+K pressed from the search field opens the palette, whose search field then takes
        // the focus.
        QTest::keyClick(search, Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(model->showPalette());
        auto *paletteField = window->findChild<QLineEdit *>(QStringLiteral("paletteSearch"));
        QVERIFY(paletteField);
        QTRY_COMPARE(QApplication::focusWidget(), paletteField);
        QTest::keyClicks(paletteField, QStringLiteral("join next"));
        QTest::keyClick(paletteField, Qt::Key_Backspace, Qt::ControlModifier);
        // "join next" becomes "join ", the same word delete as in the bookings search.
        QCOMPARE(paletteField->text(), QStringLiteral("join "));
        QTest::qWait(50);
        QVERIFY(noConfirmation());
        // The word delete must not close the palette; Escape does that next.
        QVERIFY(model->showPalette());
        QTest::keyClick(paletteField, Qt::Key_Escape);
        QTRY_VERIFY(!model->showPalette());

        page->listView()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), page->listView());
        // From the list, the same key reaches the cancel command again.
        press(window, QKeyCombination(Qt::CTRL | Qt::Key_Backspace));
        QTRY_VERIFY(page->detail()->confirmCancel());
        auto *box = window->findChild<QMessageBox *>(QStringLiteral("cancelConfirmation"));
        QVERIFY(box);
        box->button(QMessageBox::Cancel)->click();
        QTRY_VERIFY(!page->detail()->confirmCancel());
        QCOMPARE(h->transport->count("POST", QStringLiteral("sync/cancel")), 0);
    }

    // Each row gives a field kind, its starting text, and the text expected after Ctrl+Backspace
    // at the end.
    void textFieldsKeepTheirEditingKeys_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("afterWordDelete");
        QTest::newRow("line edit") << "line" << "alpha beta" << "alpha ";
        QTest::newRow("plain text edit") << "plain" << "alpha beta" << "alpha ";
        // "1200" is one word, so the word delete empties the stepper's field.
        QTest::newRow("spin box") << "spin" << "1200" << "";
        QTest::newRow("palette search") << "palette" << "alpha beta" << "alpha ";
    }
    // Every command key that a kind of field uses for editing (on this
    // desktop's key scheme) edits there and runs no command, with every
    // command live; the fields' own keys elsewhere still run their commands.
    void textFieldsKeepTheirEditingKeys()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, afterWordDelete);
        CommandRegistry commands(model.get(), nullptr);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        // All actions are added to the window, so every command key is a window shortcut that
        // could compete with the field.
        window.addActions(commands.actions());
        // The commands that run one view's button are live while it shows.
        QList<QPushButton *> holders;
        // Each command that runs a view's button gets a visible button of its own, which makes all
        // of them live at once.
        for (Command command : {Command::destroyBooking, Command::retry, Command::newEventType, Command::applySentence,
                                Command::copyTimes, Command::continueGuide}) {
            auto *holder = new QPushButton(commands.action(command)->objectName(), &window);
            column->addWidget(holder);
            commands.claim(command, holder);
            holders.append(holder);
        }
        QWidget *field = nullptr;
        std::function<QString()> fieldText;
        if (kind == QLatin1String("line")) {
            auto *line = new QLineEdit(text, &window);
            field = line;
            fieldText = [line] { return line->text(); };
        } else if (kind == QLatin1String("plain")) {
            auto *plain = new QPlainTextEdit(text, &window);
            // The cursor is moved to the end so that the word delete removes "beta".
            plain->moveCursor(QTextCursor::End);
            field = plain;
            fieldText = [plain] { return plain->toPlainText(); };
        } else if (kind == QLatin1String("spin")) {
            auto *spin = new Stepper(&window);
            spin->setRange(0, 10000);
            spin->setValue(text.toInt());
            field = spin;
            fieldText = [spin] { return spin->field()->text(); };
        } else {
            auto *palette = new CommandPalette(model.get(), &commands, &window);
            auto *line = palette->findChild<QLineEdit *>(QStringLiteral("paletteSearch"));
            line->setText(text);
            column->addWidget(palette);
            field = line;
            fieldText = [line] { return line->text(); };
        }
        if (kind != QLatin1String("palette"))
            column->addWidget(field);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        // The claims take effect once the buttons show, so the test waits for one claimed command
        // to become enabled.
        QTRY_VERIFY(commands.action(Command::destroyBooking)->isEnabled());

        // There is one spy per action, in the order of actions(). The ran lambda maps a spy's
        // index back to the action at the same position, so it relies on actions() keeping that
        // order between calls.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (QAction *action : commands.actions())
            spies.push_back(std::make_unique<QSignalSpy>(action, &QAction::triggered));
        const auto ran = [&] {
            QStringList names;
            for (size_t i = 0; i < spies.size(); ++i) {
                if (!spies[i]->isEmpty())
                    names.append(commands.actions().at(qsizetype(i))->objectName());
            }
            return names;
        };

        // The case that was taken: the previous word goes.
        if (auto *line = qobject_cast<QLineEdit *>(field))
            line->end(false);
        if (auto *spin = qobject_cast<Stepper *>(field))
            spin->field()->end(false);
        QTest::keyClick(field, Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(ran(), QStringList());
        QCOMPARE(fieldText(), afterWordDelete);

        // Every other command key the field edits with.
        QStringList used;
        for (QAction *action : commands.actions()) {
            for (const QKeySequence &keys : action->shortcuts()) {
                // Only the first key of each sequence is probed. A ShortcutOverride event asks
                // TextFieldKeys::usedBy whether the field edits with that key, and only such keys
                // are pressed.
                const QKeyCombination combination = keys[0];
                QKeyEvent probe(QEvent::ShortcutOverride, combination.key(), combination.keyboardModifiers());
                if (!TextFieldKeys::usedBy(field, &probe))
                    continue;
                used.append(keys.toString());
                QTest::keyClick(field, combination.key(), combination.keyboardModifiers());
            }
        }
        // Ctrl+Backspace must be among the field's editing keys for every kind; the message lists
        // all the keys found.
        QVERIFY2(used.contains(QStringLiteral("Ctrl+Backspace")), qPrintable(used.join(u' ')));
        // The spies are never cleared, so an empty list here covers every press since the word
        // delete.
        QCOMPARE(ran(), QStringList());

        // Outside a field the key runs its command.
        holders.first()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), holders.first());
        QTest::keyClick(holders.first(), Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(ran(), QStringList{QStringLiteral("destroyBookingAction")});
    }
};

QTEST_MAIN(TestViewCommands)
#include "tst_viewcommands.moc"
