// The bookings page, its rows' menu and the detail pane as a person sees them, offscreen.
#include "support/ModelTestCase.h"
#include "ui/bookings/BookingActions.h"
#include "ui/bookings/BookingDetail.h"
#include "ui/bookings/BookingListModel.h"
#include "ui/bookings/BookingsView.h"
#include "ui/bookings/WrappedText.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/EmptyState.h"
#include "ui/components/SkeletonList.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

namespace {
// The meet link given to bookings a and done; opened URLs are compared with it.
const QString Meet = QStringLiteral("https://meet.example.com/abc-defg-hij");
}

// The tests use the fixture members h and model from ModelTestCase. Through h they reach the
// transport log, the desktop recorder, the clock and booking builders.
class TestBookingsView : public ModelTestCase {
    Q_OBJECT


    void load(const QList<Booking> &upcoming, const QList<Booking> &history = {})
    {
        // QVERIFY inside a helper returns only from the helper, so a failed load is recorded but
        // the calling test keeps running.
        QVERIFY(ModelTest::load(*h, *model, upcoming, history));
    }

    // Counts the logged requests whose path matches, adding each comparison result as 0 or 1.
    int sent(const QString &path) const
    {
        int n = 0;
        for (const auto &e : h->transport->log())
            n += e.path == path;
        return n;
    }

    // Returns an empty string while the empty state is missing or hidden, so QTRY_COMPARE keeps
    // polling until the expected title appears.
    static QString emptyTitle(QWidget *page)
    {
        auto *empty = page->findChild<EmptyState *>(QStringLiteral("bookingsEmpty"));
        if (!empty || !empty->isVisible())
            return {};
        return empty->findChild<QLabel *>(QStringLiteral("emptyStateTitle"))->text();
    }

    // Header rows have an empty idAt, so they show up as "|". That makes the day structure visible
    // in the comparisons.
    static QStringList listed(BookingsView &page)
    {
        QStringList out;
        auto *m = page.listModel();
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString id = m->idAt(r);
            out << (id.isEmpty() ? QStringLiteral("|") : id);
        }
        return out;
    }

    // What a person reads: the whole text of a label that elides or wraps.
    static QString text(QWidget *w, const QString &name)
    {
        if (auto *wrapped = w->findChild<WrappedText *>(name))
            return wrapped->text();
        // As read: without the marks that keep a part of it on one line.
        if (auto *elided = w->findChild<ElidedLabel *>(name))
            return elided->accessibleName();
        auto *label = w->findChild<QLabel *>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }

    // On screen within `w` (the detail keeps what it does not show, hidden).
    static bool shown(QWidget *w, const QString &name)
    {
        // isVisibleTo(w) rather than isVisible, so that the check also works on a detail that is
        // never shown itself, as in detailWithoutExtras.
        auto *child = w->findChild<QWidget *>(name);
        return child && child->isVisibleTo(w);
    }

    // A morning of typical bookings, around 10:00 UTC on 4 March 2025.
    QList<Booking> upcoming() const
    {
        Booking a = h->booking("a", "intro", 60, 30, BookingStatus::confirmed, "Ana Lima", Meet);
        a.setNotes(QStringLiteral("Wants to talk about the budget"));
        // Two answers share the same question text; detailPane later reads the answers back row by
        // row.
        a.setAnswers(QList<Answer>{{"Company?", "Lima & Co"}, {"Company?", "second answer"}});
        a.setCreated(h->now().addDays(-1));
        // b's type slug "gone" is the deleted type the later tests expect to read as "Meeting".
        Booking b = h->booking("b", "gone", 1500, 30, BookingStatus::pending, "Bo Chen");
        // The address carries a query-like tail. contextMenuActions checks that the mailto URL
        // keeps it in the recipient.
        b.email = QStringLiteral("bo@x.test?cc=evil@x.test&body=hi");
        // b comes before a. Together with history(), this gives allBookings() the order b, a,
        // done, gone that the tests index into.
        return {b, a};
    }
    QList<Booking> history() const
    {
        // done is over and confirmed with a link, which is what the no-show tests need. gone is a
        // past cancelled booking.
        Booking done = h->booking("done", "intro", -1500, 30, BookingStatus::confirmed, "Dora Kim", Meet);
        Booking gone = h->booking("gone", "intro", -3000, 30, BookingStatus::cancelled, "Gus Ode");
        return {done, gone};
    }

private Q_SLOTS:
    void placeholderThenEmptyStates()
    {
        // The page exists before any data is loaded, so the skeleton list must show first.
        BookingsView page(model.get());
        page.resize(900, 600);
        page.show();
        QVERIFY(page.findChild<SkeletonList *>()->isVisible());
        QCOMPARE(page.searchField()->placeholderText(), QStringLiteral("Search bookings"));
        load({});
        // QTRY_COMPARE retries until it times out, so the check does not depend on when the page
        // applies the load.
        QTRY_COMPARE(emptyTitle(&page), QStringLiteral("No upcoming bookings"));
        auto *empty = page.findChild<EmptyState *>(QStringLiteral("bookingsEmpty"));
        QCOMPARE(text(empty, "emptyStateDescription"), QStringLiteral("Bookings made through your links appear here."));
        QTest::keyClicks(page.searchField(), QStringLiteral("zzz "));
        // The title quotes the query exactly as typed, trailing space included.
        QTRY_COMPARE(emptyTitle(&page), QStringLiteral("No results for \u201Czzz \u201D"));
        empty = page.findChild<EmptyState *>(QStringLiteral("bookingsEmpty"));
        QCOMPARE(text(empty, "emptyStateDescription"), QStringLiteral("Try a name, email or event type."));
        // The query is cleared so that only the Cancelled filter decides which empty state
        // appears.
        page.setQuery({});
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("filterCancelled")), Qt::LeftButton);
        QTRY_COMPARE(emptyTitle(&page), QStringLiteral("No cancelled bookings"));
        QCOMPARE(text(&page, "noSelection") == QStringLiteral("<none>"), true);
        QVERIFY(page.findChild<EmptyState *>(QStringLiteral("noSelection"))->isVisible());
    }

    void filtersTypesSearchAndSelection()
    {
        load(upcoming(), history());
        BookingsView page(model.get());
        QAbstractItemModelTester tester(page.listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        page.resize(960, 640);
        page.show();
        // The default view shows upcoming bookings soonest first: a today, then b tomorrow, each
        // under its own header.
        QTRY_COMPARE(listed(page), (QStringList{"|", "a", "|", "b"}));

        // Selecting a row selects the booking in the model and shows its detail.
        auto *view = page.listView();
        // Clicks the centre of row 1, which is booking a.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(page.listModel()->index(1)).center());
        QCOMPARE(model->selectedBooking(), std::optional<QString>("a"));
        QTRY_VERIFY(page.detail());
        QCOMPARE(text(page.detail(), "detailName"), QStringLiteral("Ana Lima"));

        // The minute tick keeps it; so do the filters, even when they hide the row.
        const auto before = view->selectionModel()->selectedRows();
        // Emitting ticked by hand stands for the minute tick. The selected rows must be the same
        // afterwards.
        Q_EMIT model->ticked();
        QTest::qWait(20);
        QCOMPARE(view->selectionModel()->selectedRows(), before);
        // Past hides a, yet the model's selection and the detail pane stay.
        page.setFilter(BookingsView::Filter::past);
        QTRY_COMPARE(listed(page), (QStringList{"|", "done"}));
        QCOMPARE(model->selectedBooking(), std::optional<QString>("a"));
        QVERIFY(page.detail() && page.detail()->isVisible());
        page.setFilter(BookingsView::Filter::all);
        // Under All, every booking has its own day. a is now row 3, so the view's selection
        // follows it to the new row.
        QTRY_COMPARE(listed(page), (QStringList{"|", "b", "|", "a", "|", "done", "|", "gone"}));
        QCOMPARE(view->selectionModel()->selectedRows().value(0).row(), 3);

        // The type menu: the deleted type reads "Meeting" and still filters.
        auto *typeButton = page.findChild<QToolButton *>(QStringLiteral("typeFilterMenu"));
        QCOMPARE(typeButton->text(), QStringLiteral("All types"));
        QCOMPARE(typeButton->accessibleName(), QStringLiteral("Filter by event type"));
        auto *menu = typeButton->menu();
        // The menu's items are read after aboutToShow, emitted here by hand instead of popping the
        // menu up.
        Q_EMIT menu->aboutToShow();
        QStringList items;
        for (QAction *a : menu->actions())
            items << (a->isSeparator() ? QStringLiteral("—") : a->text());
        QCOMPARE(items, (QStringList{"All event types", "—", "Intro Call", "Deep Dive"}));
        // Only b has type "gone", and the button shows its fallback title.
        page.setTypeFilter(QStringLiteral("gone"));
        QCOMPARE(typeButton->text(), QStringLiteral("Meeting"));
        QTRY_COMPARE(listed(page), (QStringList{"|", "b"}));
        // The first action, "All event types", clears the type filter.
        menu->actions().first()->trigger();
        QCOMPARE(page.typeFilter(), std::nullopt);

        // Search over notes, type title and e-mail, any case.
        page.setQuery(QStringLiteral("BUDGET"));
        // "BUDGET" matches a's notes regardless of case.
        QTRY_COMPARE(listed(page), (QStringList{"|", "a"}));
        page.setQuery(QStringLiteral("intro call"));
        // "intro call" matches the type title of a, done and gone.
        QTRY_COMPARE(listed(page), (QStringList{"|", "a", "|", "done", "|", "gone"}));
        page.setQuery(QStringLiteral("meeting"));
        // "meeting" matches b only through its fallback title. The hidden a stays selected in the
        // model.
        QTRY_COMPARE(listed(page), (QStringList{"|", "b"}));
        QCOMPARE(model->selectedBooking(), std::optional<QString>("a"));

        // Clearing the selection, or losing the booking, shows the placeholder.
        model->setSelectedBooking(std::nullopt);
        QTRY_VERIFY(page.findChild<EmptyState *>(QStringLiteral("noSelection"))->isVisible());
        // An id that matches no booking also shows the placeholder.
        model->setSelectedBooking(QStringLiteral("nope"));
        QTRY_VERIFY(page.findChild<EmptyState *>(QStringLiteral("noSelection"))->isVisible());
    }

    // A booking cancelled from the detail leaves the Upcoming list but stays
    // selected: the list dropping (or moving past) its row is not the host's choice.
    void selectionSurvivesRowLeavingOnRefresh()
    {
        Booking a = h->booking("a", "intro", 60, 30, BookingStatus::confirmed, "Ana Lima");
        Booking c = h->booking("c", "intro", 120, 30, BookingStatus::confirmed, "Cy Park");
        load({a, c});
        BookingsView page(model.get());
        QAbstractItemModelTester tester(page.listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        page.resize(960, 640);
        page.show();
        QTRY_COMPARE(listed(page), (QStringList{"|", "a", "c"}));
        auto *view = page.listView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(page.listModel()->index(1)).center());
        QCOMPARE(model->selectedBooking(), std::optional<QString>("a"));
        QTRY_VERIFY(page.detail());

        // Spies on writes to the selection to prove the view never changes it when its row leaves
        // the list.
        QSignalSpy written(model.get(), &AppModel::selectedBookingChanged);
        // The cancel request succeeds, and the refresh after it returns a as cancelled, so a
        // leaves Upcoming.
        h->transport->respond("POST", QStringLiteral("sync/cancel"), 200, "{}");
        a.status = BookingStatus::cancelled;
        h->scriptRefresh({a, c});
        auto *cancel = page.detail()->findChild<QPushButton *>(QStringLiteral("cancelButton"));
        // Seen as "Cancel"; heard as what it cancels, not as a dialog's way out.
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        // The visible "Cancel" gets a fuller accessible name.
        QCOMPARE(QAccessible::queryAccessibleInterface(cancel)->text(QAccessible::Name),
                 QStringLiteral("Cancel Booking"));
        cancel->click();
        auto *box = page.detail()->findChild<QMessageBox *>(QStringLiteral("cancelConfirmation"));
        QVERIFY(box);
        box->findChild<QPushButton *>(QStringLiteral("confirmCancelButton"))->click();
        QTRY_COMPARE(listed(page), (QStringList{"|", "c"}));
        QTRY_COMPARE(page.detail() ? text(page.detail(), "detailStatus") : QString(), QStringLiteral("Cancelled"));

        QCOMPARE(model->selectedBooking(), std::optional<QString>("a"));
        QCOMPARE(written.count(), 0);
        // The view's selection is empty while the model still holds a, and nothing was written.
        QVERIFY(view->selectionModel()->selectedRows().isEmpty());
        QVERIFY(page.detail()->isVisible());
        // A cancelled booking offers no Cancel button.
        QVERIFY(!shown(page.detail(), QStringLiteral("cancelButton")));

        // Back under All the row is there and selected again; a click elsewhere is the host's choice.
        page.setFilter(BookingsView::Filter::all);
        // Under All, a's row comes back and is selected from the model's value, again without a
        // write.
        QTRY_COMPARE(view->selectionModel()->selectedRows().value(0).row(), page.listModel()->rowOf("a"));
        QCOMPARE(written.count(), 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(page.listModel()->index(page.listModel()->rowOf("c"))).center());
        QCOMPARE(model->selectedBooking(), std::optional<QString>("c"));
        // A day header is no row: clicking it or arrowing onto it keeps the selection.
        QCOMPARE(listed(page), (QStringList{"|", "c", "a"}));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(page.listModel()->index(0)).center());
        QCOMPARE(model->selectedBooking(), std::optional<QString>("c"));
        view->setFocus();
        // Up from c, in row 1, would land on the header in row 0, so the selection stays on c.
        QTest::keyClick(view, Qt::Key_Up);
        QCOMPARE(model->selectedBooking(), std::optional<QString>("c"));
        QTest::keyClick(view, Qt::Key_Down);
        // Down moves to a, and that move does change the model's selection.
        QCOMPARE(model->selectedBooking(), std::optional<QString>("a"));

        // Leaving the page (it is built again on return) keeps the selection too.
        model->setSelectedBooking(QStringLiteral("c"));
        // A new page over the same model selects c's row from the model. Destroying the page must
        // not clear the selection.
        auto again = std::make_unique<BookingsView>(model.get());
        again->show();
        QTRY_COMPARE(again->listView()->selectionModel()->selectedRows().size(), 1);
        again.reset();
        QCOMPARE(model->selectedBooking(), std::optional<QString>("c"));
    }

    void contextMenuActions()
    {
        load(upcoming(), history());
        QWidget owner;
        // Index 1 is a, because of the order set in upcoming().
        const Booking a = model->allBookings().at(1);
        QCOMPARE(a.id, QStringLiteral("a"));
        QMenu *menu = BookingActions::menu(model.get(), a, &owner);
        QStringList titles;
        for (QAction *act : menu->actions())
            titles << (act->isSeparator() ? QStringLiteral("—") : act->text());
        // The four actions that stay on the computer come first, then a separator, then Cancel.
        // The Email title uses only the first name.
        QCOMPARE(titles, (QStringList{"Join Google Meet", "Copy Email", "Email Ana\u2026", "Copy Reschedule Message",
                                      "—", "Cancel Booking\u2026"}));
        auto act = [&](int i) { menu->actions().at(i)->trigger(); };
        act(0);
        QCOMPARE(h->desktop->opened.value(0), QUrl(Meet));
        act(1);
        QCOMPARE(h->desktop->clipboard(), a.email);
        // Copying the reschedule message makes the second clipboard copy, after the email.
        act(3);
        QCOMPARE(h->desktop->copies.size(), 2);

        // A crafted address stays one recipient: no headers, no body.
        const Booking b = model->allBookings().at(0);
        // b has no meet link, so its menu has no Join item and index 1 is its Email action.
        QMenu *other = BookingActions::menu(model.get(), b, &owner);
        other->actions().at(1)->trigger();
        const QUrl mail = h->desktop->opened.last();
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        QVERIFY(!mail.hasQuery());
        // The decoded path equals the whole stored address, so the "?cc=" tail stays part of the
        // one recipient.
        QCOMPARE(mail.path(QUrl::FullyDecoded), b.email);

        // Cancel asks first; closing the dialog does nothing, its button cancels.
        act(5);
        auto *box = owner.findChild<QMessageBox *>(QStringLiteral("cancelConfirmation"));
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("Cancel intro call with Ana Lima?"));
        QCOMPARE(box->informativeText(), QStringLiteral("The event is removed from your calendar and Ana Lima gets a "
                                                        "cancellation email from Google Calendar."));
        box->button(QMessageBox::Cancel)->click();
        // Closing with Cancel removes the box, and no cancel request is sent.
        QTRY_VERIFY(!owner.findChild<QMessageBox *>(QStringLiteral("cancelConfirmation")));
        QCOMPARE(sent("sync/cancel"), 0);
        act(5);
        box = owner.findChild<QMessageBox *>(QStringLiteral("cancelConfirmation"));
        box->findChild<QPushButton *>(QStringLiteral("confirmCancelButton"))->click();
        QTRY_COMPARE(sent("sync/cancel"), 1);

        // Over and confirmed: no-show, then the mark flips.
        Booking done = model->allBookings().at(2);
        QMenu *over = BookingActions::menu(model.get(), done, &owner);
        QCOMPARE(over->actions().last()->text(), QStringLiteral("Mark as No-show"));
        over->actions().last()->trigger();
        QTRY_COMPARE(sent("sync/noshow"), 1);
        // Only the local copy changes. A menu built from it says "Clear No-show", which shows that
        // the menu reads the booking it was given.
        done.noShow = true;
        QCOMPARE(BookingActions::menu(model.get(), done, &owner)->actions().last()->text(),
                 QStringLiteral("Clear No-show"));
    }

    // After a sign-in as another account and before its first answer, the
    // former account's bookings stay listed, but nothing asks the service for
    // them; what stays on the computer (join, copy, reschedule text) still runs.
    void actionsWaitForTheAccountInUse()
    {
        load(upcoming(), history());
        const Booking a = model->allBookings().at(1);
        const Booking done = model->allBookings().at(2);
        BookingsView page(model.get());
        page.resize(900, 600);
        page.show();
        QTRY_COMPARE(listed(page), (QStringList{"|", "a", "|", "b"})); // under their day headers
        CommandRegistry commands(model.get(), nullptr);
        BookingDetail detail(model.get(), a, &commands);
        BookingDetail over(model.get(), done);
        detail.show();
        QWidget owner;
        // Collects the titles of enabled, non-separator actions.
        const auto enabled = [](QMenu *menu) {
            QStringList titles;
            for (QAction *act : menu->actions())
                if (!act->isSeparator() && act->isEnabled())
                    titles << act->text();
            return titles;
        };
        const QStringList local{"Join Google Meet", "Copy Email", "Email Ana\u2026", "Copy Reschedule Message"};
        QMenu *before = BookingActions::menu(model.get(), a, &owner);
        QCOMPARE(enabled(before), local + QStringList{"Cancel Booking\u2026"});
        QMessageBox *box = BookingActions::confirmCancel(model.get(), a, &owner);
        auto *confirm = box->findChild<QPushButton *>(QStringLiteral("confirmCancelButton"));
        QVERIFY(confirm->isEnabled());
        auto *cancel = detail.findChild<QPushButton *>(QStringLiteral("cancelButton"));
        auto *noShow = over.findChild<QCheckBox *>(QStringLiteral("noShowSwitch"));
        QVERIFY(cancel->isEnabled() && noShow->isEnabled());
        // The destroyBooking command is enabled exactly when the Cancel button is visible.
        QVERIFY(commands.action(Command::destroyBooking)->isEnabled() == cancel->isVisible());

        // The sign-in's response is held back until release is called, so the model stays between
        // accounts.
        const int held = h->signInHeld(*model);
        QVERIFY(!model->canAct());
        // The menu built earlier disables Cancel in place, with no rebuild.
        QCOMPARE(enabled(before), local);
        QCOMPARE(enabled(BookingActions::menu(model.get(), a, &owner)), local);
        QMenu *pastMenu = BookingActions::menu(model.get(), done, &owner);
        // done's menu has no reschedule item. With the no-show item disabled, only the three local
        // actions stay enabled.
        QCOMPARE(enabled(pastMenu), (QStringList{"Join Google Meet", "Copy Email", "Email Dora\u2026"}));
        QVERIFY(!confirm->isEnabled());
        QVERIFY(!cancel->isEnabled());
        QVERIFY(!commands.action(Command::destroyBooking)->isEnabled());
        QVERIFY(!noShow->isEnabled());
        for (const char *name : {"joinButton", "rescheduleButton"})
            QVERIFY(detail.findChild<QPushButton *>(QLatin1String(name))->isEnabled());
        QCOMPARE(listed(page), (QStringList{"|", "a", "|", "b"})); // in place, not cleared
        noShow->click();
        confirm->click();
        // The short wait gives any queued request a chance to be sent before the counts are
        // checked.
        QTest::qWait(20);
        QCOMPARE(sent("sync/noshow"), 0);
        QCOMPARE(sent("sync/cancel"), 0);

        // Releasing the held response finishes the sign-in, and actions become possible again.
        h->transport->release(held);
        QTRY_VERIFY(model->canAct());
        QVERIFY(cancel->isEnabled() && noShow->isEnabled());
        QVERIFY(commands.action(Command::destroyBooking)->isEnabled() == cancel->isVisible());
        QCOMPARE(enabled(BookingActions::menu(model.get(), a, &owner)), local + QStringList{"Cancel Booking\u2026"});
        // Built for the former account's booking, they never act for the new one.
        QCOMPARE(enabled(before), local);
        QVERIFY(!confirm->isEnabled());
        QVERIFY(!pastMenu->actions().last()->isEnabled());
        QCOMPARE(sent("sync/cancel"), 0);
    }

    // Guest texts and links are shown as they stand: no mnemonic from "&", no markup.
    void guestTextsStayPlain()
    {
        load({});
        // The name contains "&" and an anchor tag, and the meet URL contains "&".
        Booking b = h->booking("x", "intro", 60, 30, BookingStatus::confirmed,
                               QStringLiteral("Bo&Co <a href=\"https://evil.test\">Lee</a>"),
                               QStringLiteral("https://meet.example.com/x?a=1&b=2"));
        QWidget owner;
        QMenu *menu = BookingActions::menu(model.get(), b, &owner);
        const QList<QAction *> items = menu->actions();
        auto mail = std::find_if(items.begin(), items.end(),
                                 [](QAction *a) { return a->text().startsWith(QStringLiteral("Email ")); });
        QVERIFY(mail != items.end());
        // An empty mnemonic means the "&" in the guest name created no shortcut.
        QCOMPARE(QKeySequence::mnemonic((*mail)->text()), QKeySequence());

        QMessageBox *box = BookingActions::confirmCancel(model.get(), b, &owner);
        int shown = 0;
        // Every label containing the markup must be plain text. Exactly two such labels exist.
        for (QLabel *label : box->findChildren<QLabel *>()) {
            if (!label->text().contains(QStringLiteral("evil.test")))
                continue;
            ++shown;
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QCOMPARE(shown, 2); // the question and the message
        box->close();

        BookingDetail detail(model.get(), b);
        auto *link = detail.findChild<QPushButton *>(QStringLiteral("factMeet"));
        QVERIFY(link);
        // The link button's "&b=2" must not create a shortcut either.
        QCOMPARE(QKeySequence::mnemonic(link->text()), QKeySequence());
    }

    void detailPane()
    {
        load(upcoming(), history());
        const Booking a = model->allBookings().at(1);
        CommandRegistry commands(model.get(), nullptr);
        BookingDetail detail(model.get(), a, &commands);
        commands.install(&detail);
        detail.resize(560, 720);
        detail.show();
        QCOMPARE(text(&detail, "detailType"), QStringLiteral("Intro Call"));
        QCOMPARE(text(&detail, "detailEmail"), QStringLiteral("ann@example.com"));
        // a starts at 11:00 UTC. Berlin is UTC+1 in March, so the guest's own time reads 12:00 PM.
        QCOMPARE(text(&detail, "factWhen"), QStringLiteral("Tuesday, March 4 at 11:00 AM \u2013 11:30 AM"));
        QCOMPARE(text(&detail, "factTheirTime"), QStringLiteral("Mar 4, 12:00 PM (Europe/Berlin)"));
        // a was created one day before now, so it reads as "yesterday".
        QCOMPARE(text(&detail, "factBooked"), QStringLiteral("yesterday"));
        QVERIFY(shown(&detail, QStringLiteral("answersCard")));
        QCOMPARE(text(&detail, "notesText"), QStringLiteral("Wants to talk about the budget"));
        QVERIFY(shown(&detail, QStringLiteral("joinButton")));
        // The no-show switch stays hidden while the booking is still ahead.
        QVERIFY(!shown(&detail, QStringLiteral("noShowSwitch")));

        // An edited answer changes its own row; the rows before it stay the same widgets.
        const auto answerTexts = [&detail] {
            QStringList texts;
            for (auto *t : detail.findChild<QWidget *>(QStringLiteral("answersCard"))->findChildren<WrappedText *>())
                if (t->isVisibleTo(&detail))
                    texts << t->text();
            return texts;
        };
        // A QPointer goes null if its widget is deleted. It staying set proves the first
        // question's widget is reused.
        QPointer<WrappedText> firstQuestion =
            detail.findChild<QWidget *>(QStringLiteral("answersCard"))->findChildren<WrappedText *>().value(0);
        QVERIFY(firstQuestion);
        Booking edited = a;
        edited.setAnswers(QList<Answer>{a.answers()->value(0), {"Budget?", "Small"}, {"Team?", "Four"}});
        detail.setBooking(edited);
        QTRY_COMPARE(answerTexts(), (QStringList{a.answers()->value(0).q, a.answers()->value(0).a, "Budget?", "Small", "Team?", "Four"}));
        QVERIFY(firstQuestion);
        // Shrinking to one answer replaces the first row's content, yet its widget must survive.
        edited.setAnswers(QList<Answer>{{"Team?", "Four"}});
        detail.setBooking(edited);
        QTRY_COMPARE(answerTexts(), (QStringList{"Team?", "Four"}));
        QVERIFY(firstQuestion);
        // Puts back the original booking for the checks that follow.
        detail.setBooking(a);

        detail.findChild<QPushButton *>(QStringLiteral("factMeet"))->click();
        QCOMPARE(h->desktop->opened.value(0), QUrl(Meet));
        detail.findChild<QPushButton *>(QStringLiteral("rescheduleButton"))->click();
        QCOMPARE(h->desktop->copies.size(), 1);

        // Ctrl+Backspace opens the confirmation like the Cancel button.
        detail.activateWindow();
        // The shortcut needs the detail's window to be active and focused.
        QVERIFY(QTest::qWaitForWindowActive(&detail));
        detail.setFocus();
        QTest::keyClick(&detail, Qt::Key_Backspace, Qt::ControlModifier);
        QTRY_VERIFY(detail.confirmCancel());
        detail.findChild<QMessageBox *>()->button(QMessageBox::Cancel)->click();
        QTRY_VERIFY(!detail.confirmCancel());
        QCOMPARE(sent("sync/cancel"), 0);

        // Time passes: the same booking is over; only the no-show switch is left.
        h->clock->advance(3 * 3600);
        detail.refresh();
        QVERIFY(!shown(&detail, QStringLiteral("joinButton")));
        QVERIFY(!shown(&detail, QStringLiteral("cancelButton")));
        auto *toggle = detail.findChild<QCheckBox *>(QStringLiteral("noShowSwitch"));
        QVERIFY(toggle && !toggle->isChecked());
        detail.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&detail));
        detail.setFocus();
        QTest::keyClick(&detail, Qt::Key_Backspace, Qt::ControlModifier);
        // Once the booking is over, Ctrl+Backspace opens no confirmation.
        QVERIFY(!detail.confirmCancel());
        toggle->click();
        QTRY_COMPARE(sent("sync/noshow"), 1);
        QVERIFY(!toggle->isChecked()); // shows the mark until the refreshed booking arrives
    }

    void detailWithoutExtras_data()
    {
        QTest::addColumn<QString>("tz");
        QTest::addColumn<QString>("bracket");
        QTest::newRow("London") << "Europe/London" << "(Europe/London)";
        // Underscores in the zone name read as spaces, and an unknown zone falls back to UTC.
        QTest::newRow("Los Angeles") << "America/Los_Angeles" << "(America/Los Angeles)";
        QTest::newRow("no such zone") << "Mars/Olympus" << "(UTC)";
    }
    void detailWithoutExtras()
    {
        QFETCH(QString, tz);
        QFETCH(QString, bracket);
        load({});
        // A pending booking that started two hours before now, with no name or link given.
        Booking b = h->booking("p", "intro", -120, 30, BookingStatus::pending);
        b.tz = tz;
        b.setNotes(QString());
        b.setAnswers(QList<Answer>{});
        // A meet value that is not a link hides the meet fact.
        b.meet = QStringLiteral("not a link");
        // The detail is never shown, so the checks below go through shown(), which uses
        // isVisibleTo.
        BookingDetail detail(model.get(), b);
        QVERIFY(text(&detail, "factTheirTime").endsWith(bracket));
        QVERIFY(!shown(&detail, QStringLiteral("answersCard")));
        QVERIFY(!shown(&detail, QStringLiteral("notesCard")));
        QVERIFY(!shown(&detail, QStringLiteral("factMeet")));
        QVERIFY(!shown(&detail, QStringLiteral("factBooked")));
        QVERIFY(!shown(&detail, QStringLiteral("rescheduleButton")));
        QVERIFY(!shown(&detail, QStringLiteral("noShowSwitch")));
        QCOMPARE(detail.findChild<QLabel *>(QStringLiteral("detailStatus"))->text(), QStringLiteral("Pending"));
    }
};

QTEST_MAIN(TestBookingsView)
#include "tst_bookingsview.moc"
