// The polls page, its cards and the new-poll sheet as a person sees them, offscreen.
#include "network/NetworkTransport.h"
#include "app/services/TransportFactory.h"
#include "core/logic/DefaultType.h"
#include "support/FakeService.h"
#include "support/ModelTestCase.h"
#include "support/PixelContrast.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/AdaptiveGrid.h"
#include "ui/components/Card.h"
#include "ui/components/SkeletonList.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/polls/NewPollSheet.h"
#include "ui/polls/PollCard.h"
#include "ui/polls/PollsLogic.h"
#include "ui/polls/PollsView.h"
#include "ui/polls/VoteBar.h"
#include "ui/shell/WindowManager.h"

#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

namespace {

// Builds a 30-minute poll with one option per vote count, each option a day after the one before
// at the same time, and the given voter names.
Poll poll(const QString &id, const QString &title, const QList<qint64> &votes, const QStringList &voters = {})
{
    Poll p;
    p.id = id;
    p.title = title;
    p.minutes = 30;
    p.voters = voters;
    const QDateTime first(QDate(2025, 3, 6), QTime(15, 0), Qt::UTC);
    for (qsizetype i = 0; i < votes.size(); ++i)
        p.options.append({first.addDays(i), votes[i]});
    return p;
}

// An event type for `slug` whose title is the slug in capitals, with the given length in minutes.
EventType type(const QString &slug, qint64 minutes)
{
    EventType t = ModelHarness::eventType(slug, slug.toUpper());
    t.minutes = minutes;
    return t;
}

// Records every request on its way to a real transport.
class RecordingTransport : public HTTPTransport {
public:
    explicit RecordingTransport(std::shared_ptr<HTTPTransport> inner) : m_inner(std::move(inner)) {}
    QCoro::Task<HTTPResponse> send(HTTPRequest request, CancelToken cancel) override
    {
        // Appended before the move, since the request is handed on by value.
        sent.append(request);
        return m_inner->send(std::move(request), std::move(cancel));
    }
    QList<HTTPRequest> sent;

private:
    std::shared_ptr<HTTPTransport> m_inner;
};

// Hands out one shared recorder from every transport() call, so all requests made through this
// factory land in the same list and go out over the shared network transport.
class RecordingFactory : public TransportFactory {
public:
    std::shared_ptr<RecordingTransport> recorder =
        std::make_shared<RecordingTransport>(NetworkTransport::shared());
    std::shared_ptr<HTTPTransport> transport() override { return recorder; }
};

} // namespace

// Checks the polls page, its cards and vote bars, the new-poll sheet, and PollsLogic's texts and
// rules, mostly against snapshots loaded from scripted sync answers; createOverRealHttp talks to a
// local FakeService over real HTTP instead.
class TestPolls : public ModelTestCase {
    Q_OBJECT


    void load(const QList<Poll> &polls, const QList<EventType> &types = {type(QStringLiteral("intro"), 30)})
    {
        // The default settings with their event types replaced by `types`, so each test can set
        // the sheet's picker and its default type.
        HostSettings settings = ModelHarness::hostSettings();
        settings.eventTypes = types;
        QJsonArray array;
        for (const Poll &p : polls)
            array.append(p.toJson());
        h->transport->respond("GET", QStringLiteral("sync/me"), 200, ModelHarness::accountJson());
        h->transport->respond("GET", QStringLiteral("sync/settings"), 200, ModelHarness::json(settings.toJson()));
        h->transport->respond("GET", QStringLiteral("sync/bookings"), 200, ModelHarness::list(QStringLiteral("bookings"), {}));
        h->transport->respond("GET", QStringLiteral("sync/history"), 200, ModelHarness::list(QStringLiteral("bookings"), {}));
        // The polls go out in the sync answer as each poll's own JSON.
        h->transport->respond("GET", QStringLiteral("sync/polls"), 200, ModelHarness::json({{QStringLiteral("polls"), array}}));
        h->transport->respond("GET", QStringLiteral("sync/google"), 200, R"({"connected":true})");
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        // Returns only after the first load has completed.
        QVERIFY(model->firstLoadDone());
    }

    static QPushButton *button(QWidget *root, const QString &name)
    {
        // Looked up by object name anywhere below `root`.
        auto *b = root->findChild<QPushButton *>(name);
        // qFatal aborts the run and names the missing button.
        if (!b)
            qFatal("no button %s", qPrintable(name));
        return b;
    }

private Q_SLOTS:
    void voteBars_data()
    {
        // Vote counts per option, the expected bar widths for a 300-wide track, and whether each
        // option leads.
        QTest::addColumn<QList<qint64>>("votes");
        QTest::addColumn<QList<qreal>>("widths");
        QTest::addColumn<QList<bool>>("green");
        // The top count is 3, so each 3 fills all 300 and the 1 gets 300 × 1 / 3 = 100; both 3s
        // lead.
        QTest::newRow("3/3/1: two leaders, a third") << QList<qint64>{3, 3, 1} << QList<qreal>{300, 300, 100}
                                                    << QList<bool>{true, true, false};
        // With no votes the top is still at least 1, and each 0 gets a 4-wide sliver; zero votes
        // do not lead.
        QTest::newRow("no votes: slivers, no leader") << QList<qint64>{0, 0} << QList<qreal>{4, 4}
                                                     << QList<bool>{false, false};
        // One vote against a top of 100 would be 3 wide; the floor of 4 applies instead.
        QTest::newRow("one vote of 100: floor") << QList<qint64>{100, 1} << QList<qreal>{300, 4}
                                               << QList<bool>{true, false};
        // No options at all: the checks below have nothing to compare and still pass.
        QTest::newRow("no options") << QList<qint64>{} << QList<qreal>{} << QList<bool>{};
    }
    void voteBars()
    {
        QFETCH(QList<qint64>, votes);
        QFETCH(QList<qreal>, widths);
        QFETCH(QList<bool>, green);
        const Poll p = poll(QStringLiteral("p"), QStringLiteral("Sync"), votes);
        const qint64 top = PollsLogic::topCount(p);
        // Holds even when every count is zero or there are no options.
        QVERIFY(top >= 1);
        for (qsizetype i = 0; i < votes.size(); ++i) {
            QCOMPARE(PollsLogic::barWidth(300, votes[i], top), widths[i]);
            QCOMPARE(PollsLogic::leads(votes[i], top), green[i]);
        }
        // The painted bars follow the same rule at their real width.
        PollCard card(model.get(), p);
        card.resize(420, card.sizeHint().height());
        card.show();
        QCOMPARE(card.optionRows().size(), votes.size());
        for (qsizetype i = 0; i < votes.size(); ++i) {
            const VoteBar *bar = card.optionRows()[i].bar;
            QCOMPARE(bar->isLeading(), green[i]);
            // The painted width equals the rule applied to the bar's own width.
            QCOMPARE(bar->barWidth(), PollsLogic::barWidth(bar->width(), votes[i], top));
            // Each row also shows its raw vote count.
            QCOMPARE(card.optionRows()[i].count->text(), QString::number(votes[i]));
        }
    }

    // The bars alone show how the votes stand: the leader's and the others'
    // stand out from their card at 3:1, in both palettes.
    void voteBarsStandOut_data() { PixelContrast::palettes(); }
    void voteBarsStandOut()
    {
        QFETCH(bool, dark);
        // Switches to the light or dark palette for this row while `measuring` is alive.
        const PixelContrast::Measuring measuring(dark);
        // Three votes against one, so both a leading and a non-leading bar are sampled.
        PollCard card(model.get(), poll(QStringLiteral("p"), QStringLiteral("Sync"), {3, 1}));
        card.resize(420, card.sizeHint().height());
        card.show();
        // Waits until the card is shown, so that the grab holds its painted pixels.
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const QImage image = PixelContrast::grab(&card);
        for (const PollCard::OptionRow &row : card.optionRows()) {
            const VoteBar *bar = row.bar;
            const QRect at(bar->mapTo(&card, QPoint()), bar->size());
            // The card itself, in its padding beside the row.
            const QColor ground = image.pixelColor(Card::padding / 2, at.center().y());
            // Inset 4 pixels on each side and 2 at top and bottom from the filled part, so samples
            // stay off the fill's edges; for the one-vote bar this is its width less 8.
            const QRect drawn(at.left() + 4, at.top() + 2, int(bar->barWidth()) - 8, at.height() - 4);
            // Each pixel row at the fill's centre column is compared with the card's ground.
            for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
                const qreal ratio = Style::contrast(image.pixelColor(drawn.center().x(), y), ground);
                QVERIFY2(ratio >= 3,
                         qPrintable(QStringLiteral("%1 votes: %2").arg(row.count->text()).arg(ratio)));
            }
        }
    }

    void texts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Voter names are joined with a comma and a space after the label.
        QTest::newRow("two voters") << PollsLogic::votersLine({QStringLiteral("Ann"), QStringLiteral("Bo")})
                                    << QStringLiteral("Voters: Ann, Bo");
        QTest::newRow("no voters") << PollsLogic::votersLine({}) << QStringLiteral("No votes yet");
        // The poll title is wrapped in typographic quotes.
        QTest::newRow("question") << PollsLogic::deleteQuestion(QStringLiteral("Team sync"))
                                  << QStringLiteral("Delete \u201CTeam sync\u201D?");
        const QUrl base(QStringLiteral("https://brindaro.example"));
        QTest::newRow("plain id") << PollsLogic::link(base, QStringLiteral("abc"))
                                  << QStringLiteral("https://brindaro.example/poll/abc");
        // Slash, question mark, hash and space are percent-encoded, so the id can neither end the
        // path nor start a query or fragment.
        QTest::newRow("id with separators stays one segment")
            << PollsLogic::link(base, QStringLiteral("a/b?c#d e")) << QStringLiteral("https://brindaro.example/poll/a%2Fb%3Fc%23d%20e");
        const QDateTime thursday(QDate(2025, 3, 6), QTime(15, 5), Qt::UTC);
        // Weekday, month, day and 12-hour time with AM or PM for US English.
        QTest::newRow("option, 12-hour") << PollsLogic::optionText(thursday, QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc())
                                         << QStringLiteral("Thu, Mar 6, 3:05 PM");
        // The German form has an abbreviated weekday with a dot, day before month, and 24-hour
        // time.
        QTest::newRow("option, 24-hour") << PollsLogic::optionText(thursday, QLocale(QLocale::German, QLocale::Germany), QTimeZone::utc())
                                         << QStringLiteral("Do., 6. März, 15:05");
    }
    void texts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void columnsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrow") << 200 << 1;
        // The boundary lies between 653 and 654: one pixel narrower, and a second column of the
        // minimum width with its gap no longer fits.
        QTest::newRow("just under two") << 653 << 1;
        QTest::newRow("exactly two") << 654 << 2;
        QTest::newRow("three") << 1000 << 3;
    }
    void columnsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(AdaptiveGrid::columnsFor(width, PollsView::minimumColumnWidth, PollsView::spacing), columns);
    }

    void placeholderThenEmptyStateAndBothButtonsAskForTheSheet()
    {
        // The window manager owns the command registry whose newPoll action the header button
        // shares.
        WindowManager windows(model.get());
        CommandRegistry *commands = windows.commands();
        PollsView page(model.get(), commands);
        page.resize(800, 600);
        page.show();
        // Before any load, the page shows a three-row skeleton and hides its empty state.
        auto *placeholder = page.findChild<SkeletonList *>(QStringLiteral("pollsPlaceholder"));
        QVERIFY(placeholder->isVisible());
        QCOMPARE(placeholder->rows(), 3);
        QVERIFY(!page.findChild<QWidget *>(QStringLiteral("pollsEmpty"))->isVisible());
        // The header's button shows the menu's own action, which waits for the
        // account in use: no sheet that could only be cancelled.
        QCOMPARE(button(&page, QStringLiteral("newPollButton"))->toolTip(),
                 commands->action(Command::newPoll)->toolTip());
        // Disabled until an account has loaded.
        QVERIFY(!button(&page, QStringLiteral("newPollButton"))->isEnabled());

        // An account with no polls.
        load({});
        // After the load, the header button asks for the sheet through the model.
        button(&page, QStringLiteral("newPollButton"))->click();
        QVERIFY(model->showNewPoll());
        // Cleared so the empty state's button can be seen to ask again.
        model->setShowNewPoll(false);
        // The placeholder leaves once the first load is in.
        QTRY_VERIFY(!placeholder->isVisible());
        QWidget *empty = page.findChild<QWidget *>(QStringLiteral("pollsEmpty"));
        QVERIFY(empty->isVisible());
        // The empty state has a fixed height of 300.
        QCOMPARE(empty->height(), 300);
        button(&page, QStringLiteral("createPollButton"))->click();
        QVERIFY(model->showNewPoll());
    }

    void cardsFollowTheSnapshotInPlace()
    {
        // The first poll has two voters and two options tied at the top.
        load({poll(QStringLiteral("p1"), QStringLiteral("Quarterly <b>planning</b>"), {3, 3, 1},
                   {QStringLiteral("Ann"), QStringLiteral("Bo")}),
              poll(QStringLiteral("p2"), QStringLiteral("Design review"), {0, 0}),
              poll(QStringLiteral("p3"), QStringLiteral("Empty"), {})});
        // Built after the load, so it starts from the snapshot already there.
        PollsView page(model.get());
        page.resize(1000, 700);
        page.show();
        // Cards may arrive only after the event loop turns, hence the wait.
        QTRY_COMPARE(page.cards().size(), 3);
        const QList<PollCard *> cards = page.cards();
        QCOMPARE(cards[0]->findChild<QLabel *>(QStringLiteral("pollVoters"))->text(), QStringLiteral("Voters: Ann, Bo"));
        QCOMPARE(cards[0]->findChild<QLabel *>(QStringLiteral("pollMinutes"))->text(), QStringLiteral("30 min"));
        // The third poll, without voters, shows the no-votes line.
        QCOMPARE(cards[2]->findChild<QLabel *>(QStringLiteral("pollVoters"))->text(), QStringLiteral("No votes yet"));
        // Two columns at this width, side by side, 14 apart.
        QCOMPARE(page.findChild<AdaptiveGrid *>()->columns(), 2);
        // The second card shares the first card's row: its left edge is the first card's right
        // edge plus one, as QRect's right is inclusive, plus the spacing.
        QCOMPARE(cards[1]->x(), cards[0]->geometry().right() + 1 + PollsView::spacing);
        // The third card wraps to the left edge of the next row.
        QCOMPARE(cards[2]->x(), 0);

        // A new vote and a deleted poll: the kept cards are the same widgets.
        QPointer<PollCard> first = cards[0];
        QPointer<QWidget> firstRow = cards[0]->optionRows()[0].row;
        QPointer<PollCard> gone = cards[1];
        // The reload gives option two a fourth vote and leaves out p2.
        load({poll(QStringLiteral("p1"), QStringLiteral("Quarterly <b>planning</b>"), {3, 4, 1},
                   {QStringLiteral("Ann"), QStringLiteral("Bo"), QStringLiteral("Cy")}),
              poll(QStringLiteral("p3"), QStringLiteral("Empty"), {})});
        QTRY_COMPARE(page.cards().size(), 2);
        // The kept poll's card and its first option row are reused, not rebuilt.
        QCOMPARE(page.cards()[0], first.data());
        QCOMPARE(first->optionRows()[0].row, firstRow.data());
        // The lead moves from the 3/3 tie to the four-vote option.
        QVERIFY(!first->optionRows()[0].bar->isLeading());
        QVERIFY(first->optionRows()[1].bar->isLeading());
        // The removed poll's card is deleted, possibly later, hence the wait.
        QTRY_VERIFY(!gone);
        // Page width halves: one column.
        page.resize(500, 700);
        // In one column, the second card starts a row of its own.
        QTRY_COMPARE(page.cards()[1]->x(), 0);
    }

    void copyAndOpen()
    {
        load({poll(QStringLiteral("abc"), QStringLiteral("Sync"), {1})});
        PollsView page(model.get());
        page.show();
        QTRY_COMPARE(page.cards().size(), 1);
        button(&page, QStringLiteral("copyPollLink"))->click();
        // Copying puts the base address, "/poll/" and the id in the clipboard and shows a banner.
        QCOMPARE(h->desktop->clipboard(), model->baseURL().toString() + QStringLiteral("/poll/abc"));
        QCOMPARE(model->banner()->message, QStringLiteral("Poll link copied"));
        button(&page, QStringLiteral("openPoll"))->click();
        // Opening hands the same address to the desktop.
        QCOMPARE(h->desktop->opened, QList<QUrl>{QUrl(model->baseURL().toString() + QStringLiteral("/poll/abc"))});
    }

    void deletionAsksFirst_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void deletionAsksFirst()
    {
        QFETCH(bool, confirm);
        // Two polls, so the check can see which of them is asked about.
        load({poll(QStringLiteral("p1"), QStringLiteral("Team sync"), {1}),
              poll(QStringLiteral("p2"), QStringLiteral("Other"), {1})});
        PollsView page(model.get());
        page.show();
        QTRY_COMPARE(page.cards().size(), 2);
        // A delete answer is scripted for the row that confirms.
        h->transport->respond("POST", QStringLiteral("sync/polls/delete"), 200, "{}");
        button(page.cards()[0], QStringLiteral("deletePoll"))->click();
        QMessageBox *box = page.confirmation();
        QVERIFY(box && box->isVisible());
        // Window-modal: the box blocks its parent window, not the whole application.
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->text(), QStringLiteral("Delete \u201CTeam sync\u201D?"));
        QCOMPARE(box->informativeText(), QStringLiteral("The poll link stops working."));
        // The pending deletion names the poll whose trash button was clicked.
        QCOMPARE(page.confirmDelete()->id, QStringLiteral("p1"));
        // Named for what each does; the safe one is the default.
        QCOMPARE(button(box, QStringLiteral("confirmDeletePoll"))->text(), QStringLiteral("Delete Poll"));
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("Keep Poll"));
        if (confirm)
            button(box, QStringLiteral("confirmDeletePoll"))->click();
        else
            box->button(QMessageBox::Cancel)->click();
        // Either choice clears the pending deletion.
        QVERIFY(!page.confirmDelete());
        if (confirm) {
            QTRY_COMPARE(h->transport->count("POST", QStringLiteral("sync/polls/delete")), 1);
            // The delete request carries only the poll's id.
            QCOMPARE(*h->transport->requests("POST", QStringLiteral("sync/polls/delete")).first().body,
                     QByteArray(R"({"id":"p1"})"));
        }
        // Gives a late request time to go out, so the count below proves exactly one after
        // confirming and none after cancelling.
        QTest::qWait(20);
        QCOMPARE(h->transport->count("POST", QStringLiteral("sync/polls/delete")), confirm ? 1 : 0);
    }

    // After a sign-in as another account and before its first answer, the
    // former account's polls stay in place, but none is deleted and none made.
    void pollActionsWaitForTheAccountInUse()
    {
        load({poll(QStringLiteral("p1"), QStringLiteral("Team sync"), {1})});
        WindowManager windows(model.get());
        // The main window, with its page and sheet, as a person would use them.
        auto *main = qobject_cast<MainWindow *>(windows.open(QStringLiteral("main")));
        model->setSection(AppSection::polls);
        auto *page = qobject_cast<PollsView *>(main->currentPage());
        QVERIFY(page);
        QTRY_COMPARE(page->cards().size(), 1);
        // Tracked to show that the card survives the switch as the same widget.
        QPointer<PollCard> card = page->cards()[0];
        QPushButton *trash = button(card, QStringLiteral("deletePoll"));
        QAction *newPoll = windows.commands()->action(Command::newPoll);
        QVERIFY(trash->isEnabled() && newPoll->isEnabled());
        // Opens the confirmation while the first account is still in use.
        trash->click();
        QPushButton *confirm = button(page->confirmation(), QStringLiteral("confirmDeletePoll"));
        QVERIFY(confirm->isEnabled());
        // Opens the sheet through the model, as the menu command does.
        model->setShowNewPoll(true);
        QPointer<QDialog> sheet = main->newPollSheet();
        QPushButton *create = button(sheet, QStringLiteral("createPoll"));
        QVERIFY(create->isEnabled());

        // The new account has a poll of the same id: its card stays the same
        // widget, kept behind the placeholder while the account loads.
        const Poll same = poll(QStringLiteral("p1"), QStringLiteral("Team sync"), {2});
        // Scripted before the sign-in, so the new account's refresh finds it.
        h->transport->respond("GET", QStringLiteral("sync/polls"), 200,
                              ModelHarness::json({{QStringLiteral("polls"), QJsonArray{same.toJson()}}}));
        // The new account's answer is held, keeping the model between accounts until release.
        const int held = h->signInHeld(*model);
        auto *placeholder = page->findChild<QWidget *>(QStringLiteral("pollsPlaceholder"));
        auto *grid = page->findChild<QWidget *>(QStringLiteral("pollGrid"));
        // The placeholder covers the former account's grid meanwhile.
        QTRY_VERIFY(placeholder->isVisible());
        QVERIFY(!grid->isVisible());
        // Every way to create or delete a poll is disabled while the account is pending.
        QVERIFY(!newPoll->isEnabled());
        QVERIFY(!button(page, QStringLiteral("newPollButton"))->isEnabled());
        QVERIFY(!create->isEnabled());
        QVERIFY(!confirm->isEnabled());
        // The trash button may be disabled on a later pass of the event loop, hence the wait.
        QTRY_VERIFY(!trash->isEnabled());
        QCOMPARE(page->cards().value(0), card.data());
        // Return in the title field does not create while Create is disabled, and the sheet stays
        // open.
        QTest::keyClick(sheet->findChild<QLineEdit *>(QStringLiteral("pollTitleField")), Qt::Key_Return);
        QVERIFY(sheet->isVisible());
        confirm->click();
        // Time for any request to go out before the counts.
        QTest::qWait(20);
        QCOMPARE(h->transport->count("POST", QStringLiteral("sync/polls")), 0);
        QCOMPARE(h->transport->count("POST", QStringLiteral("sync/polls/delete")), 0);

        // Lets the new account's answer through.
        h->transport->release(held);
        QTRY_VERIFY(model->canAct());
        QVERIFY(newPoll->isEnabled());
        QVERIFY(create->isEnabled());
        QTRY_VERIFY(trash->isEnabled());
        QVERIFY(grid->isVisible() && !placeholder->isVisible());
        // Still the same card, now showing the new account's p1.
        QCOMPARE(page->cards().value(0), card.data());
        // Asked about the former account's poll, it is not answered for the new one.
        QVERIFY(!confirm->isEnabled());
        // Closes both dialogs that were opened for the former account.
        page->confirmation()->reject();
        sheet->reject();
    }

    void sheetStartsFromTheDefaultEveryTime_data()
    {
        // The account's active types, and the slug the sheet should start from, empty when there
        // is none.
        QTest::addColumn<QList<EventType>>("types");
        QTest::addColumn<QString>("slug");
        // The first 30-minute type is picked over an earlier 45-minute one.
        QTest::newRow("45/30/30: first 30") << QList<EventType>{type(QStringLiteral("a"), 45), type(QStringLiteral("b"), 30),
                                                               type(QStringLiteral("c"), 30)}
                                           << QStringLiteral("b");
        // With no 30-minute type, the first type is picked.
        QTest::newRow("15/60: first") << QList<EventType>{type(QStringLiteral("a"), 15), type(QStringLiteral("b"), 60)}
                                      << QStringLiteral("a");
        // No types: nothing is picked and Create stays disabled.
        QTest::newRow("none") << QList<EventType>{} << QString();
    }
    void sheetStartsFromTheDefaultEveryTime()
    {
        QFETCH(QList<EventType>, types);
        QFETCH(QString, slug);
        load({}, types);
        WindowManager windows(model.get());
        auto *main = qobject_cast<MainWindow *>(windows.open(QStringLiteral("main")));
        // Opened twice, so the second opening shows what the first one left behind.
        for (int opening = 0; opening < 2; ++opening) {
            model->setShowNewPoll(true);
            QPointer<QDialog> sheet = main->newPollSheet();
            QVERIFY(sheet && sheet->isVisible());
            QCOMPARE(sheet->windowModality(), Qt::WindowModal);
            // The sheet has the fixed width NewPollSheet declares.
            QCOMPARE(sheet->width(), NewPollSheet::width);
            auto *content = sheet->findChild<NewPollSheet *>();
            auto *field = content->findChild<QLineEdit *>(QStringLiteral("pollTitleField"));
            auto *picker = content->findChild<QComboBox *>(QStringLiteral("pollTypePicker"));
            // Every opening starts with this title.
            QCOMPARE(content->title(), QStringLiteral("Team sync"));
            QCOMPARE(content->type(), slug);
            // The picker lists each active type, with the first row formatted by typeRow.
            QCOMPARE(picker->count(), types.size());
            if (!types.isEmpty())
                QCOMPARE(picker->itemText(0), NewPollSheet::typeRow(types[0]));
            // Create needs a picked type; the title is already filled in.
            QCOMPARE(button(content, QStringLiteral("createPoll"))->isEnabled(), !slug.isEmpty());
                // Changes made now are forgotten by the next opening.
            field->setText(QStringLiteral("Other"));
            picker->setCurrentIndex(picker->count() - 1);
            // Escape cancels: it clears showNewPoll and the dialog is deleted.
            QTest::keyClick(field, Qt::Key_Escape);
            QVERIFY(!model->showNewPoll());
            QTRY_VERIFY(!sheet);
        }
        // Cancelling sent no create request.
        QCOMPARE(h->transport->count("POST", QStringLiteral("sync/polls")), 0);
    }

    void pickerFollowsActiveTypesWhileOpen()
    {
        load({}, {type(QStringLiteral("a"), 30), type(QStringLiteral("b"), 45), type(QStringLiteral("c"), 60)});
        // The sheet on its own, without a window around it.
        NewPollSheet sheet(model.get());
        sheet.show();
        auto *picker = sheet.findChild<QComboBox *>(QStringLiteral("pollTypePicker"));
        picker->setCurrentIndex(1);
        QCOMPARE(sheet.type(), QStringLiteral("b"));
        // Counts index changes from this point on.
        QSignalSpy picked(picker, &QComboBox::currentIndexChanged);

        EventType renamed = type(QStringLiteral("c"), 60);
        renamed.title = QStringLiteral("Long chat");
        // c is renamed and moved first, b is kept, and a is replaced by d.
        const QList<EventType> next{renamed, type(QStringLiteral("b"), 45), type(QStringLiteral("d"), 15)};
        load({}, next);
        QStringList rows;
        for (int i = 0; i < picker->count(); ++i)
            rows.append(picker->itemText(i));
        QCOMPARE(rows, (QStringList{NewPollSheet::typeRow(next[0]), NewPollSheet::typeRow(next[1]),
                                    NewPollSheet::typeRow(next[2])}));
        // b stays picked across the rebuild.
        QCOMPARE(sheet.type(), QStringLiteral("b"));
        QVERIFY(button(&sheet, QStringLiteral("createPoll"))->isEnabled());

        // The picked type gone: nothing is picked for the host.
        load({}, {renamed});
        QCOMPARE(picker->count(), 1);
        // With b gone nothing is picked, not even the first row.
        QCOMPARE(sheet.type(), QString());
        QVERIFY(!button(&sheet, QStringLiteral("createPoll"))->isEnabled());
        QCOMPARE(picked.count(), 0); // following the model is no choice of the host's
    }

    void createPollEnabling_data()
    {
        // The title text, and whether Create should be enabled with type intro.
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << QString() << false;
        // A single space counts as a title: it is not trimmed away.
        QTest::newRow("one blank is a title") << QStringLiteral(" ") << true;
        QTest::newRow("text") << QStringLiteral("Kickoff") << true;
    }
    void createPollEnabling()
    {
        QFETCH(QString, title);
        QFETCH(bool, enabled);
        // canCreate also needs a type and a true third argument; without either it is false.
        QCOMPARE(PollsLogic::canCreate(title, QStringLiteral("intro"), true), enabled);
        QVERIFY(!PollsLogic::canCreate(title, QString(), true));
        QVERIFY(!PollsLogic::canCreate(title, QStringLiteral("intro"), false));
        load({});
        WindowManager windows(model.get());
        auto *main = qobject_cast<MainWindow *>(windows.open(QStringLiteral("main")));
        model->setShowNewPoll(true);
        QPointer<QDialog> sheet = main->newPollSheet();
        auto *field = sheet->findChild<QLineEdit *>(QStringLiteral("pollTitleField"));
        field->setText(title);
        QCOMPARE(button(sheet, QStringLiteral("createPoll"))->isEnabled(), enabled);
        h->transport->respond("POST", QStringLiteral("sync/polls"), 200, "{}");
        // Return presses Create Poll only while it is enabled; the sheet closes at once.
        QTest::keyClick(field, Qt::Key_Return);
        // Return presses Create only while it is enabled, and the sheet closes before the request
        // is answered.
        QCOMPARE(model->showNewPoll(), !enabled);
        if (enabled) {
            QTRY_COMPARE(h->transport->count("POST", QStringLiteral("sync/polls")), 1);
            const QJsonObject body =
                QJsonDocument::fromJson(*h->transport->requests("POST", QStringLiteral("sync/polls")).first().body).object();
            QCOMPARE(body.value(QStringLiteral("title")).toString(), title);
            QCOMPARE(body.value(QStringLiteral("type")).toString(), QStringLiteral("intro"));
        } else {
            // Time for a stray request to go out before counting.
            QTest::qWait(20);
            QCOMPARE(h->transport->count("POST", QStringLiteral("sync/polls")), 0);
        }
    }

    void createOverRealHttp()
    {
        // A local service answering over real HTTP instead of scripted answers.
        FakeService service;
        QVERIFY(service.start());
        // The token the service accepts.
        h->tokens = std::make_shared<InMemoryTokenStore>(service.token());
        AppModel::Services services = h->services();
        auto factory = std::make_shared<RecordingFactory>();
        // Every request the new model makes goes through the recorder.
        services.transports = factory;
        services.clock = Clock::system();
        // Points the model at the local service.
        services.settings->setValue(QStringLiteral("serverURL"), service.baseUrl().toString());
        // The old model goes before a new one is built over the changed services.
        model.reset();
        model = std::make_unique<AppModel>(services);
        ModelTest::run(model->refresh(false));
        QVERIFY(!model->activeTypes().isEmpty());
        // The slug the sheet should default to for the service's types.
        const QString expectedType = DefaultType::defaultTypeSlug(model->activeTypes());

        WindowManager windows(model.get());
        auto *main = qobject_cast<MainWindow *>(windows.open(QStringLiteral("main")));
        // Opening the window refreshes; the new poll must come with a later refresh.
        QTRY_VERIFY_WITH_TIMEOUT(!model->loading(), 10000);
        model->setSection(AppSection::polls);
        auto *page = qobject_cast<PollsView *>(main->currentPage());
        QVERIFY(page);
        QTRY_VERIFY(model->firstLoadDone());
        // The number of cards before creating.
        const qsizetype before = model->snapshot().polls.size();
        QTRY_COMPARE(page->cards().size(), before);

        // Triggered the way the menu would trigger it.
        windows.commands()->action(Command::newPoll)->trigger();
        QPointer<QDialog> sheet = main->newPollSheet();
        QVERIFY(sheet);
        sheet->findChild<QLineEdit *>(QStringLiteral("pollTitleField"))->setText(QStringLiteral("Launch review"));
        button(sheet, QStringLiteral("createPoll"))->click();
        QVERIFY(!model->showNewPoll());

        // Creating copies the new poll's link.
        QTRY_VERIFY_WITH_TIMEOUT(h->desktop->clipboard().contains(QStringLiteral("/poll/")), 10000);
        // The new card arrives with a later refresh.
        QTRY_COMPARE_WITH_TIMEOUT(page->cards().size(), before + 1, 10000);
        QCOMPARE(page->cards().last()->poll().title, QStringLiteral("Launch review"));
        // The clipboard holds the new card's own link.
        QCOMPARE(h->desktop->clipboard(), page->cards().last()->url());
        QTRY_COMPARE(model->banner()->message, QStringLiteral("Poll created. Link copied."));
        // Counts recorded POSTs whose path ends in /sync/polls; the delete path ends differently
        // and is not counted.
        const auto posts = std::count_if(factory->recorder->sent.cbegin(), factory->recorder->sent.cend(),
                                         [](const HTTPRequest &r) { return r.method == "POST" && r.url.path().endsWith(QLatin1String("/sync/polls")); });
        // Exactly one create request went over the wire.
        QCOMPARE(posts, 1);
        for (const HTTPRequest &r : std::as_const(factory->recorder->sent)) {
            if (r.method == "POST" && r.url.path().endsWith(QLatin1String("/sync/polls")))
                QCOMPARE(QJsonDocument::fromJson(*r.body).object(),
                         (QJsonObject{{QStringLiteral("title"), QStringLiteral("Launch review")},
                                      {QStringLiteral("type"), expectedType}}));
        }
        main->resize(1180, 760);
        model->setSection(AppSection::insights);
        // The insights page also shows data from the same service.
        QTRY_VERIFY(main->currentPage()->findChild<QWidget *>(QStringLiteral("insightsData"))->isVisible());
    }
};

QTEST_MAIN(TestPolls)
#include "tst_polls.moc"
