// The event types page and the editor as a person sees and uses them, offscreen.
#include "network/NetworkTransport.h"
#include "support/AnimationClock.h"
#include "support/FakeService.h"
#include "support/ModelTestCase.h"
#include "ui/components/ElidedLabel.h"
#include "ui/eventtypes/BufferPreview.h"
#include "ui/components/Tween.h"
#include "ui/eventtypes/ColorSwatch.h"
#include "ui/eventtypes/EventTypeEditor.h"
#include "ui/eventtypes/EventTypeListModel.h"
#include "ui/eventtypes/EventTypesLogic.h"
#include "ui/eventtypes/EventTypesView.h"
#include "ui/components/SkeletonList.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// Logs what goes on the wire and hands it to the real transport.
class CountingTransport : public HTTPTransport {
public:
    // Wraps another transport and records each request before forwarding it, so requests show up
    // in sent even while their replies are still pending.
    explicit CountingTransport(std::shared_ptr<HTTPTransport> inner) : m_inner(std::move(inner)) {}
    QCoro::Task<HTTPResponse> send(HTTPRequest request, CancelToken cancel) override
    {
        sent.append(request);
        HTTPResponse response = co_await m_inner->send(std::move(request), std::move(cancel));
        co_return response;
    }
    // Keeps only the PUT requests, in the order they were sent.
    QList<HTTPRequest> puts() const
    {
        QList<HTTPRequest> out;
        for (const HTTPRequest &r : sent) {
            if (r.method == "PUT")
                out.append(r);
        }
        return out;
    }
    QList<HTTPRequest> sent;

private:
    std::shared_ptr<HTTPTransport> m_inner;
};

// Harness defaults plus a third type, giving the order Intro Call, Deep Dive, Pairing that the
// later tests rely on; Pairing has a custom location with a detail.
HostSettings threeTypes()
{
    HostSettings s = ModelHarness::hostSettings();
    EventType third = ModelHarness::eventType(QStringLiteral("pair"), QStringLiteral("Pairing"));
    third.location = MeetingLocation::custom;
    third.locationDetail = QStringLiteral("Room 4");
    s.eventTypes.append(third);
    return s;
}

// Dereferences the draft without a check, so callers must have loaded first.
QStringList titles(const AppModel &model)
{
    QStringList out;
    for (const EventType &t : model.draftSettings()->eventTypes)
        out.append(t.title);
    return out;
}

} // namespace

class TestEventTypes : public ModelTestCase {
    Q_OBJECT


    void load(const HostSettings &settings = threeTypes())
    {
        h->scriptRefresh({}, {}, settings);
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        QTRY_VERIFY(model->draftSettings().has_value());
    }

    int puts() const { return h->transport->count("PUT", QStringLiteral("sync/settings")); }

    // Logs the missing name before returning null, so a test that then crashes on the pointer
    // still says which widget was absent.
    template<typename T> static T *find(QWidget *page, const QString &name)
    {
        T *w = page->findChild<T *>(name);
        if (!w)
            qWarning() << "no widget" << name;
        return w;
    }

protected:
    // Every settings PUT is echoed back, so saves succeed and the tests count them through puts().
    void prepareHarness() override
    {
        h->transport->echoAlways("PUT", QStringLiteral("sync/settings"));
    }

private Q_SLOTS:
    // The meeting part as painted, measured along a line above the labels.
    void bufferBarPaintsTheMeeting_data()
    {
        QTest::addColumn<qint64>("before");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<qint64>("after");
        QTest::newRow("plain 30m") << qint64(0) << qint64(30) << qint64(0);
        QTest::newRow("with buffers") << qint64(5) << qint64(30) << qint64(5);
        // A zero-length meeting between buffers and an all-zero type are included to check the
        // meeting width when there is nothing to draw.
        QTest::newRow("0 minutes between buffers") << qint64(30) << qint64(0) << qint64(30);
        QTest::newRow("all zero") << qint64(0) << qint64(0) << qint64(0);
    }
    void bufferBarPaintsTheMeeting()
    {
        QFETCH(qint64, before);
        QFETCH(qint64, minutes);
        QFETCH(qint64, after);
        EventType t = ModelHarness::eventType(QStringLiteral("t"), QStringLiteral("T"), true, QStringLiteral("#FF0000"));
        t.bufferBefore = before;
        t.minutes = minutes;
        t.bufferAfter = after;
        BufferPreview bar;
        bar.setType(t);
        bar.resize(400, BufferPreview::barHeight);
        const QImage image = bar.grab().toImage();
        // The expected width is the drawn length of the meeting segment that
        // BufferPreview::segments computes for 400 pixels; it stays 0 when there is no meeting
        // segment.
        qreal expected = 0;
        for (const BufferPreview::Segment &s : BufferPreview::segments(before, minutes, after, 400))
            if (s.kind == BufferPreview::Kind::meeting)
                expected = s.drawn;
        int red = 0;
        for (int x = 0; x < image.width(); ++x) {
            // Row 3 is above the labels, so only the bar's fill is counted; a tolerance of 2
            // pixels allows for anti-aliased edges.
            const QColor c = image.pixelColor(x, 3); // above the label
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
        QVERIFY2(std::abs(red - expected) <= 2, qPrintable(QStringLiteral("%1 red, %2 drawn").arg(red).arg(expected)));
    }

    void listFollowsTheDraftByDifference()
    {
        EventTypeListModel list;
        // The tester checks the model's consistency after each change, and the spies are created
        // after the first setTypes so the initial fill is not counted.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<EventType> types = threeTypes().eventTypes;
        list.setTypes(types);
        QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
        QSignalSpy moves(&list, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserts(&list, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);

        // Moving the last type to the front must arrive as a single rowsMoved, not as a reset.
        types.move(2, 0);
        list.setTypes(types);
        QCOMPARE(moves.size(), 1);
        // Trace: after the move the list is Pairing, Intro Call, Deep Dive; Intro Call is renamed,
        // New is appended and Deep Dive, now at index 2, is removed, leaving Pairing, Renamed,
        // New: one change, one insert, one remove.
        types[1].title = QStringLiteral("Renamed");
        types.append(ModelHarness::eventType(QStringLiteral("new"), QStringLiteral("New")));
        types.removeAt(2);
        list.setTypes(types);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(inserts.size(), 1);
        QCOMPARE(removes.size(), 1);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(list.types(), types);
        // The subtitle is built from the minutes and the slug, so the renamed row still reads 30
        // min and /intro.
        QCOMPARE(list.index(1).data(EventTypeListModel::SubtitleRole).toString(), QStringLiteral("30 min \u00B7 /intro"));
    }

    void placeholderThenListAndFirstSelected()
    {
        EventTypesView page(model.get(), nullptr);
        page.resize(900, 600);
        page.show();
        auto *placeholder = find<SkeletonList>(&page, QStringLiteral("typesPlaceholder"));
        // Before any data arrives, the page shows a three-row placeholder with the add button
        // already visible.
        QCOMPARE(placeholder->rows(), 3);
        QVERIFY(placeholder->isVisible());
        QVERIFY(find<QToolButton>(&page, QStringLiteral("addType"))->isVisible());
        load();
        QTRY_VERIFY(find<QWidget>(&page, QStringLiteral("typesList"))->isVisible());
        // Shown before the load, so nothing was selected then.
        QCOMPARE(page.selection(), std::nullopt);
        QVERIFY(find<QWidget>(&page, QStringLiteral("typesEmpty"))->isVisible());
        page.hide();
        // Hiding and showing the page again is what makes it select the first type and open the
        // editor; no save follows.
        page.show();
        QCOMPARE(page.selection(), std::optional<QString>(QStringLiteral("intro-id")));
        QVERIFY(page.findChild<EventTypeEditor *>()->isVisible());
        QCOMPARE(puts(), 0);
    }

    void emptyListAddsAMeeting()
    {
        HostSettings none = ModelHarness::hostSettings();
        none.eventTypes.clear();
        load(none);
        EventTypesView page(model.get(), nullptr);
        page.show();
        QCOMPARE(page.selection(), std::nullopt);
        QVERIFY(find<QWidget>(&page, QStringLiteral("typesEmpty"))->isVisible());
        auto *remove = find<QToolButton>(&page, QStringLiteral("removeType"));
        QVERIFY(!remove->isEnabled());
        find<QToolButton>(&page, QStringLiteral("addType"))->click();
        // Adding to an empty list creates one type with the meeting slug and the default colour,
        // selects it and opens it in the editor.
        QCOMPARE(model->draftSettings()->eventTypes.size(), 1);
        const EventType added = model->draftSettings()->eventTypes.first();
        QCOMPARE(added.slug, QStringLiteral("meeting"));
        QCOMPARE(added.colorHex, QStringLiteral("#0A84FF"));
        QCOMPARE(page.selection(), std::optional<QString>(added.id));
        QCOMPARE(page.findChild<EventTypeEditor *>()->typeId(), added.id);
        // The remove button stays disabled because the last remaining type cannot be deleted; the
        // addition saves once after the save delay.
        QVERIFY(!remove->isEnabled()); // the only type
        QTRY_COMPARE(puts(), 1);
    }

    void deleteMovesTheSelectionAndKeepsTheLast()
    {
        load();
        EventTypesView page(model.get(), nullptr);
        page.show();
        QCOMPARE(page.selection(), std::optional<QString>(QStringLiteral("intro-id")));
        // Deleting an unselected type still selects the first remaining one.
        page.deleteType(model->draftSettings()->eventTypes.at(2));
        QCOMPARE(titles(*model), (QStringList{"Intro Call", "Deep Dive"}));
        QCOMPARE(page.selection(), std::optional<QString>(QStringLiteral("intro-id")));
        // Removing the selected Intro Call moves the selection on to Deep Dive, now the only type.
        find<QToolButton>(&page, QStringLiteral("removeType"))->click();
        QCOMPARE(titles(*model), (QStringList{"Deep Dive"}));
        QCOMPARE(page.selection(), std::optional<QString>(QStringLiteral("deep-id")));
        QVERIFY(!find<QToolButton>(&page, QStringLiteral("removeType"))->isEnabled());
        // Deleting the last type does nothing, even when it is asked for directly rather than
        // through the disabled button.
        page.deleteType(model->draftSettings()->eventTypes.first()); // the context menu's way
        QCOMPARE(titles(*model), (QStringList{"Deep Dive"}));
    }

    void contextMenuDuplicatesLastAndSelected()
    {
        load();
        EventTypesView page(model.get(), nullptr);
        page.resize(900, 600);
        page.show();
        auto *view = find<QAbstractItemView>(&page, QStringLiteral("typesList"));
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QRect first = view->visualRect(view->model()->index(0, 0));
        // The signal is emitted directly, as a right-click over the first row would, and the menu
        // is then found by its object name.
        Q_EMIT view->customContextMenuRequested(first.center());
        auto *menu = page.findChild<QMenu *>(QStringLiteral("typeMenu"));
        QVERIFY(menu);
        QStringList items;
        for (QAction *a : menu->actions())
            items.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, (QStringList{"Copy Link", "Duplicate", "-", "Delete"}));
        // Action 1 is Duplicate; the copy is appended at the end with a copy suffix on the title
        // and the next free slug, and it becomes the selection.
        menu->actions().at(1)->trigger();
        const EventType copy = model->draftSettings()->eventTypes.last();
        QCOMPARE(copy.title, QStringLiteral("Intro Call copy"));
        QCOMPARE(copy.slug, QStringLiteral("intro-2"));
        QCOMPARE(page.selection(), std::optional<QString>(copy.id));
        menu->close();
    }

    void dropIsOneMoveAndOneEditKeepingTheSelection()
    {
        load();
        EventTypesView page(model.get(), nullptr);
        page.show();
        EventTypeListModel *list = page.listModel();
        QSignalSpy moved(list, &QAbstractItemModel::rowsMoved);
        QSignalSpy removed(list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy drafts(model.get(), &AppModel::draftSettingsChanged);
        // Moving source row 2 to destination 0 puts Pairing on top; it must be one draft change
        // and one row move, never a remove and insert.
        QVERIFY(list->moveRows(QModelIndex(), 2, 1, QModelIndex(), 0)); // last row to the top
        QCOMPARE(drafts.size(), 1);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(titles(*model), (QStringList{"Pairing", "Intro Call", "Deep Dive"}));
        // The selection follows Intro Call by id, so the selected row becomes 1.
        QCOMPARE(page.selection(), std::optional<QString>(QStringLiteral("intro-id")));
        auto *view = find<QAbstractItemView>(&page, QStringLiteral("typesList"));
        QCOMPARE(view->selectionModel()->selectedRows().value(0).row(), 1);
        QTRY_COMPARE(puts(), 1);
        // The single PUT carries the new order, with Pairing's slug first.
        const QJsonArray sent = QJsonDocument::fromJson(*h->transport->requests("PUT", QStringLiteral("sync/settings"))
                                                             .first()
                                                             .body)
                                    .object()
                                    .value(QStringLiteral("eventTypes"))
                                    .toArray();
        QCOMPARE(sent.at(0).toObject().value(QStringLiteral("slug")).toString(), QStringLiteral("pair"));
    }

    void openingTheEditorSavesNothing()
    {
        load();
        EventTypesView page(model.get(), nullptr);
        page.show();
        page.selectFirst();
        // Open every type, including one with a location detail and an odd duration.
        for (const EventType &t : model->draftSettings()->eventTypes) {
            EventTypeEditor editor(model.get(), t);
            editor.show();
            QCOMPARE(editor.edited(), t);
        }
        // Two save delays is enough for any debounced save to have gone out.
        QTest::qWait(h->timings.saveDelay.count() * 2);
        QCOMPARE(puts(), 0);
        QCOMPARE(model->draftSettings()->eventTypes, threeTypes().eventTypes);
    }

    void slugPasteReachesTheRowAndTheLink()
    {
        load();
        EventTypesView page(model.get(), nullptr);
        page.show();
        auto *slug = find<QLineEdit>(&page, QStringLiteral("slugField"));
        QCOMPARE(find<QLabel>(&page, QStringLiteral("slugPrefix"))->text(), QStringLiteral("/ann/"));
        slug->selectAll();
        // A paste is lowercased, its spaces become hyphens and a trailing hyphen is dropped, and
        // the draft and the row's subtitle follow at once.
        slug->insert(QStringLiteral("Sales Team -")); // a paste
        QCOMPARE(slug->text(), QStringLiteral("sales-team"));
        QCOMPARE(model->draftSettings()->eventTypes.first().slug, QStringLiteral("sales-team"));
        QCOMPARE(page.listModel()->index(0).data(EventTypeListModel::SubtitleRole).toString(),
                 QStringLiteral("30 min \u00B7 /sales-team"));
        QTest::keyClicks(slug, QStringLiteral("-x"));
        QCOMPARE(slug->text(), QStringLiteral("sales-team-x"));
        // Only a hyphen key keeps a trailing hyphen; erasing back to one does not.
        QTest::keyClick(slug, Qt::Key_Backspace);
        QCOMPARE(slug->text(), QStringLiteral("sales-team"));
        QTest::keyClick(slug, Qt::Key_Minus);
        // The field keeps the typed trailing hyphen while the draft keeps the last complete slug,
        // so the link shown still ends in sales-team.
        QCOMPARE(slug->text(), QStringLiteral("sales-team-"));
        QCOMPARE(model->draftSettings()->eventTypes.first().slug, QStringLiteral("sales-team"));
        QVERIFY(find<ElidedLabel>(&page, QStringLiteral("linkText"))->fullText().endsWith(QStringLiteral("/ann/sales-team")));
        // The link opens through the harness's desktop stub, which records the URL instead of
        // launching anything.
        find<QPushButton>(&page, QStringLiteral("openLink"))->click();
        QCOMPARE(h->desktop->opened.size(), 1);
        QVERIFY(h->desktop->opened.first().toString().endsWith(QStringLiteral("/ann/sales-team")));
    }

    void controlsOfTheForm()
    {
        HostSettings s = threeTypes();
        // Lowercase hex digits and a 35-minute duration, which is not one of the usual durations,
        // test how the editor matches stored values.
        s.eventTypes[0].colorHex = QStringLiteral("#0a84ff");
        s.eventTypes[0].minutes = 35;
        s.eventTypes[0].questions = {"One", "Two", "Three", "Four"};
        load(s);
        EventTypesView page(model.get(), nullptr);
        page.resize(900, 900);
        page.show();
        auto *editor = page.findChild<EventTypeEditor *>();

        // The ring finds its swatch whatever the digits' case.
        QVERIFY(find<ColorSwatch>(editor, QStringLiteral("swatch0A84FF"))->ringShown());
        QVERIFY(!find<ColorSwatch>(editor, QStringLiteral("swatch34C759"))->ringShown());
        QCOMPARE(find<ColorSwatch>(editor, QStringLiteral("swatch34C759"))->accessibleName(),
                 QStringLiteral("Color #34C759"));
        // The ring eases over from the old swatch to the new one.
        auto *was = find<ColorSwatch>(editor, QStringLiteral("swatch0A84FF"));
        auto *now = find<ColorSwatch>(editor, QStringLiteral("swatch34C759"));
        // The ease length is read from the swatch's Tween, and AnimationClock advances animations
        // by hand, so the opacity can be sampled a third of the way through and at the end.
        const int ease = now->findChild<Tween *>()->duration();
        {
            AnimationClock clock;
            now->click();
            QCOMPARE(model->draftSettings()->eventTypes.first().colorHex, QStringLiteral("#34C759"));
            clock.step(ease / 3);
            QVERIFY2(now->ringOpacity() > 0.05 && now->ringOpacity() < 0.75, qPrintable(QString::number(now->ringOpacity())));
            clock.step(ease);
            // When the ease ends, the new ring rests at 0.8 opacity and the old ring is fully
            // gone.
            QCOMPARE(now->ringOpacity(), 0.8);
            QCOMPARE(was->ringOpacity(), 0.0);
        }

        auto *duration = find<QComboBox>(editor, QStringLiteral("durationPicker"));
        QCOMPARE(duration->count(), 12);
        // The picker still shows the stored 35 minutes among its 12 items.
        QCOMPARE(duration->currentText(), QStringLiteral("35 min"));

        auto *before = find<QSpinBox>(editor, QStringLiteral("bufferBefore"));
        // One step up from the stored value gives 5 minutes, as the label beside the box shows.
        before->stepUp();
        QCOMPARE(find<QLabel>(editor, QStringLiteral("bufferBeforeLabel"))->text(), QStringLiteral("Buffer before: 5 min"));
        // 200 is clamped to the box's maximum of 120, which reaches both the draft and the
        // preview's accessible name.
        before->setValue(200);
        QCOMPARE(model->draftSettings()->eventTypes.first().bufferBefore, 120);
        QCOMPARE(find<BufferPreview>(editor, QStringLiteral("bufferPreview"))->accessibleName(),
                 QStringLiteral("Blocks 120 minutes before, 35 minute meeting, 0 minutes after"));

        // Location: the detail survives a trip through Meet.
        auto *where = find<QComboBox>(editor, QStringLiteral("locationPicker"));
        auto *detail = find<QLineEdit>(editor, QStringLiteral("locationDetail"));
        auto *note = find<QLabel>(editor, QStringLiteral("locationNote"));
        QVERIFY(!detail->isVisible());
        QCOMPARE(note->text(), QStringLiteral("A Google Meet link is created for every booking."));
        where->setCurrentIndex(3); // "Custom", as the host picks it
        Q_EMIT where->activated(3);
        QVERIFY(detail->isVisible());
        QCOMPARE(detail->placeholderText(), QStringLiteral("Details (e.g. Zoom link)"));
        QTest::keyClicks(detail, QStringLiteral("zoom.example/j/1"));
        where->setCurrentIndex(0);
        Q_EMIT where->activated(0);
        QVERIFY(!detail->isVisible());
        QVERIFY(note->isVisible());
        where->setCurrentIndex(2);
        Q_EMIT where->activated(2);
        QCOMPARE(detail->text(), QStringLiteral("zoom.example/j/1"));
        QCOMPARE(detail->placeholderText(), QStringLiteral("Address"));
        QVERIFY(!note->isVisible());

        // Questions: a fifth, then no sixth; a blank one stays typed; removal keeps order.
        auto *field = find<QLineEdit>(editor, QStringLiteral("questionField"));
        auto *add = find<QPushButton>(editor, QStringLiteral("addQuestion"));
        // A question of only spaces cannot be added: the button stays disabled and Return leaves
        // the text in the field.
        QTest::keyClicks(field, QStringLiteral("   "));
        QVERIFY(!add->isEnabled());
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral("   "));
        field->clear();
        // Markup is stored literally and shown as plain text; a fifth question is accepted, while
        // a sixth leaves the button disabled and Return adds nothing.
        QTest::keyClicks(field, QStringLiteral("<b>Five</b>"));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(field->text().isEmpty());
        QTest::keyClicks(field, QStringLiteral("Six"));
        QVERIFY(!add->isEnabled());
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(model->draftSettings()->eventTypes.first().questions,
                 (QStringList{"One", "Two", "Three", "Four", "<b>Five</b>"}));
        const QList<QLabel *> texts = editor->findChildren<QLabel *>(QStringLiteral("questionText"));
        QCOMPARE(texts.last()->textFormat(), Qt::PlainText);
        QList<QToolButton *> removes = editor->findChildren<QToolButton *>(QStringLiteral("removeQuestion"));
        QCOMPARE(removes.at(1)->accessibleName(), QStringLiteral("Remove question Two"));
        // removes.at(1) belongs to Two; removing it keeps the other questions in order and enables
        // adding again.
        removes.at(1)->click();
        QCOMPARE(model->draftSettings()->eventTypes.first().questions,
                 (QStringList{"One", "Three", "Four", "<b>Five</b>"}));
        QVERIFY(add->isEnabled());
    }

    // Another type's link and a blank title stay on their fields with the reason
    // beside them; the type keeps its last good name and link, the other
    // fields still save, and only good values go out.
    void takenSlugAndBlankTitleStayOnTheirFields()
    {
        load();
        EventTypesView page(model.get(), nullptr);
        page.resize(900, 900);
        page.show();
        auto *editor = page.findChild<EventTypeEditor *>();
        auto *slug = find<QLineEdit>(editor, QStringLiteral("slugField"));
        auto *slugProblem = find<QLabel>(editor, QStringLiteral("slugProblem"));
        auto *title = find<QLineEdit>(editor, QStringLiteral("titleField"));
        auto *titleProblem = find<QLabel>(editor, QStringLiteral("titleProblem"));
        // Reads the live draft on each call, so every check sees the latest state.
        const auto intro = [this] { return model->draftSettings()->eventTypes.first(); };
        const QString taken = QStringLiteral("Another event type already uses this link.");
        const QString blank = QStringLiteral("The title can't be empty.");
        // What a screen reader hears besides the field's name (without a problem, its placeholder).
        const auto described = [](QWidget *field) {
            return QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description);
        };
        slug->selectAll();
        // deep is Deep Dive's slug, so the draft keeps intro, the problem label and the accessible
        // description give the reason, and the link still shows /ann/intro.
        slug->insert(QStringLiteral("Deep")); // a paste of Deep Dive's link
        QCOMPARE(slug->text(), QStringLiteral("deep"));
        QCOMPARE(intro().slug, QStringLiteral("intro"));
        QVERIFY(slugProblem && titleProblem);
        QVERIFY(!titleProblem->isVisible());
        QVERIFY(slugProblem->isVisible());
        QCOMPARE(slugProblem->text(), taken);
        QCOMPARE(described(slug), taken);
        QVERIFY(find<ElidedLabel>(editor, QStringLiteral("linkText"))->fullText().endsWith(QStringLiteral("/ann/intro")));
        // A trailing hyphen is not saved; adding the 2 makes deep-2, which is free, so it saves
        // and clears the problem.
        QTest::keyClick(slug, Qt::Key_Minus);
        QCOMPARE(intro().slug, QStringLiteral("intro"));
        QTest::keyClick(slug, Qt::Key_2);
        QCOMPARE(intro().slug, QStringLiteral("deep-2"));
        QVERIFY(!slugProblem->isVisible());
        QCOMPARE(described(slug), slug->placeholderText());

        title->selectAll();
        // Clearing the title and typing two spaces counts as blank, so the draft keeps Intro Call.
        QTest::keyClick(title, Qt::Key_Backspace);
        QTest::keyClicks(title, QStringLiteral("  "));
        QCOMPARE(intro().title, QStringLiteral("Intro Call"));
        QVERIFY(titleProblem->isVisible());
        QCOMPARE(titleProblem->text(), blank);
        QCOMPARE(described(title), blank);
        // Another field saves as ever, and the spaces typed so far stay.
        find<QCheckBox>(editor, QStringLiteral("activeSwitch"))->click();
        QCOMPARE(intro().isActive, false);
        QCOMPARE(intro().title, QStringLiteral("Intro Call"));
        QCOMPARE(title->text(), QStringLiteral("  "));
        QVERIFY(titleProblem->isVisible());
        // The typed title is not trimmed: the saved title keeps its two leading spaces.
        QTest::keyClicks(title, QStringLiteral("Chat"));
        QCOMPARE(intro().title, QStringLiteral("  Chat"));
        QVERIFY(!titleProblem->isVisible());
        QCOMPARE(described(title), title->placeholderText());

        // All the accepted edits go out as one PUT: the first type with deep-2 and the padded
        // title, the second still with deep.
        QTRY_COMPARE(puts(), 1);
        const QList<ScriptedTransport::Entry> sent = h->transport->requests("PUT", QStringLiteral("sync/settings"));
        const QJsonArray types =
            QJsonDocument::fromJson(sent.last().body.value_or(QByteArray())).object().value(QStringLiteral("eventTypes")).toArray();
        QCOMPARE(types.at(0).toObject().value(QStringLiteral("slug")).toString(), QStringLiteral("deep-2"));
        QCOMPARE(types.at(0).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("  Chat"));
        QCOMPARE(types.at(1).toObject().value(QStringLiteral("slug")).toString(), QStringLiteral("deep"));
    }

    // New data moves the message, never the half-typed text: a refresh that
    // frees the refused link lets it go out; one that takes the field's link says so.
    void refusedSlugFollowsNewData()
    {
        load();
        EventTypesView page(model.get(), nullptr);
        page.resize(900, 900);
        page.show();
        auto *editor = page.findChild<EventTypeEditor *>();
        auto *slug = find<QLineEdit>(editor, QStringLiteral("slugField"));
        auto *problem = find<QLabel>(editor, QStringLiteral("slugProblem"));
        slug->selectAll();
        slug->insert(QStringLiteral("deep"));
        // The refused deep leaves intro in the draft until new data frees the link.
        QCOMPARE(model->draftSettings()->eventTypes.first().slug, QStringLiteral("intro"));
        QVERIFY(problem && problem->isVisible());

        // On the web, Deep Dive moves to another link.
        HostSettings moved = threeTypes();
        moved.eventTypes[1].slug = QStringLiteral("deep-dive");
        // A second refresh moves Deep Dive to deep-dive; the field's unchanged text becomes valid,
        // the problem clears and deep is saved in one PUT.
        load(moved);
        QTRY_COMPARE(model->draftSettings()->eventTypes.at(1).slug, QStringLiteral("deep-dive"));
        QCOMPARE(slug->text(), QStringLiteral("deep"));
        QVERIFY(!problem->isVisible());
        QCOMPARE(slug->accessibleDescription(), QString());
        QTRY_COMPARE(model->draftSettings()->eventTypes.first().slug, QStringLiteral("deep"));
        QTRY_COMPARE(puts(), 1);
        // Waiting until the save finishes keeps it from overlapping the next refresh.
        QTRY_VERIFY(!model->saving());

        // Then Pairing takes the link this field shows.
        HostSettings clash = moved;
        // The service now gives deep to both the first type and Pairing; the field still shows
        // deep, the reason returns, and two further save delays pass with no second PUT.
        clash.eventTypes[0].slug = QStringLiteral("deep");
        clash.eventTypes[2].slug = QStringLiteral("deep");
        load(clash);
        QTRY_COMPARE(model->draftSettings()->eventTypes.at(2).slug, QStringLiteral("deep"));
        QCOMPARE(slug->text(), QStringLiteral("deep"));
        QVERIFY(problem->isVisible());
        QCOMPARE(slug->accessibleDescription(), QStringLiteral("Another event type already uses this link."));
        QTest::qWait(int(h->timings.saveDelay.count()) * 2);
        QCOMPARE(puts(), 1);
    }

    // A type the service does not have yet keeps the link it was made with
    // while its field shows another type's, not the letters typed on the way.
    void newTypeKeepsItsLinkWhileTheFieldIsRefused()
    {
        load();
        EventTypesView page(model.get(), nullptr);
        page.resize(900, 900);
        page.show();
        // add appends a type with the meeting slug and selects it, so its id is taken from the
        // selection.
        page.add();
        const QString id = *page.selection();
        // Looks the type up by id in the live draft on every call.
        const auto added = [this, &id] { return *EventTypesLogic::find(model->draftSettings()->eventTypes, id); };
        QCOMPARE(added().slug, QStringLiteral("meeting"));
        QTRY_COMPARE(page.findChildren<EventTypeEditor *>().size(), 1);
        auto *slug = find<QLineEdit>(page.findChild<EventTypeEditor *>(), QStringLiteral("slugField"));
        slug->selectAll();
        // dee is free and saves at once; the extra p makes deep, which is taken, and the draft
        // goes back to meeting, not to dee.
        QTest::keyClicks(slug, QStringLiteral("dee"));
        QCOMPARE(added().slug, QStringLiteral("dee"));
        QTest::keyClick(slug, Qt::Key_P);
        QCOMPARE(slug->text(), QStringLiteral("deep"));
        QCOMPARE(added().slug, QStringLiteral("meeting"));
        QTRY_COMPARE(puts(), 1);
        const QJsonArray sent = QJsonDocument::fromJson(
            h->transport->requests("PUT", QStringLiteral("sync/settings")).last().body.value_or(QByteArray()))
                                    .object().value(QStringLiteral("eventTypes")).toArray();
        // The single PUT sends the new type, last in the list, with meeting.
        QCOMPARE(sent.last().toObject().value(QStringLiteral("slug")).toString(), QStringLiteral("meeting"));
    }

    // Keys and typing keep a buffer on its 5-minute steps: a typed value goes
    // to the nearest step when the host leaves the field, and only then out.
    void buffersKeepToTheirStep()
    {
        load();
        EventTypeEditor editor(model.get(), model->draftSettings()->eventTypes.first());
        editor.resize(600, 900);
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        auto *before = find<QSpinBox>(&editor, QStringLiteral("bufferBefore"));
        // Reads the stored buffer fresh on each call.
        const auto stored = [this] { return model->draftSettings()->eventTypes.first().bufferBefore; };
        before->setFocus(Qt::TabFocusReason);
        // Each Up press moves a whole step, and two presses reach 10.
        QTest::keyClick(before, Qt::Key_Up);
        QTest::keyClick(before, Qt::Key_Up);
        QCOMPARE(stored(), 10);

        before->selectAll();
        // While typed text is in the field, nothing reaches the draft; leaving with Tab rounds 37
        // to 35 and stores it.
        QTest::keyClicks(before, QStringLiteral("37"));
        QCOMPARE(stored(), 10);
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(!before->hasFocus());
        QCOMPARE(before->value(), 35);
        QCOMPARE(before->text(), QStringLiteral("35 min"));
        QCOMPARE(stored(), 35);

        // Nearest to what it already holds: the field shows the step again.
        before->setFocus(Qt::TabFocusReason);
        before->selectAll();
        // 36 rounds back to the 35 already held, so Return restores the field's text and stores
        // nothing new; Down then steps to 30.
        QTest::keyClicks(before, QStringLiteral("36"));
        QTest::keyClick(before, Qt::Key_Return);
        QCOMPARE(before->text(), QStringLiteral("35 min"));
        QCOMPARE(stored(), 35);
        QTest::keyClick(before, Qt::Key_Down);
        QCOMPARE(stored(), 30);
    }

    // The row whose own button is clicked goes from sight at once and from memory after the click.
    void lastQuestionRemovedByItsOwnButton()
    {
        HostSettings s = threeTypes();
        s.eventTypes[0].questions = {QStringLiteral("One"), QStringLiteral("Two")};
        load(s);
        EventTypeEditor editor(model.get(), model->draftSettings()->eventTypes.first());
        editor.resize(600, 900);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // Counts only rows visible within the editor, since a removed row can outlive the click
        // before it is deleted.
        auto visibleRows = [&editor] {
            QStringList texts;
            for (QWidget *row : editor.findChildren<QWidget *>(QStringLiteral("questionRow"))) {
                if (row->isVisibleTo(&editor))
                    texts.append(row->findChild<QLabel *>(QStringLiteral("questionText"))->text());
            }
            return texts;
        };
        QCOMPARE(visibleRows(), (QStringList{"One", "Two"}));

        for (const QStringList &left : {QStringList{"One"}, QStringList{}}) {
            // The QPointer becomes null once the row widget is destroyed, which the test waits for
            // after checking that the draft and visible rows already changed.
            QPointer<QWidget> last = editor.findChildren<QWidget *>(QStringLiteral("questionRow")).last();
            auto *remove = last->findChild<QToolButton *>(QStringLiteral("removeQuestion"));
            QTest::mouseClick(remove, Qt::LeftButton);
            QCOMPARE(model->draftSettings()->eventTypes.first().questions, left);
            QCOMPARE(visibleRows(), left);
            QTRY_VERIFY(last.isNull());
        }
        // What goes out is the list without them.
        auto sentQuestions = [this] {
            const QList<ScriptedTransport::Entry> sent = h->transport->requests("PUT", QStringLiteral("sync/settings"));
            if (sent.isEmpty())
                return QJsonValue();
            const QJsonObject body = QJsonDocument::fromJson(sent.last().body.value_or(QByteArray())).object();
            return body.value(QStringLiteral("eventTypes")).toArray().first().toObject().value(QStringLiteral("questions"));
        };
        QTRY_COMPARE(sentQuestions(), QJsonValue(QJsonArray()));
    }

    // At the main window's least size: the link is cut in the middle with the whole of it in
    // the tooltip, and the question field stays in view as questions are added.
    void narrowEditorKeepsLinkAndFieldInView()
    {
        HostSettings s = threeTypes();
        s.eventTypes[0].slug = QStringLiteral("a-very-long-slug-for-the-quarterly-planning-session");
        load(s);
        EventTypesView page(model.get(), nullptr);
        // 730 by 560 is the size this test treats as the main window's smallest.
        page.resize(730, 560);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *editor = page.findChild<EventTypeEditor *>();
        auto *link = find<ElidedLabel>(editor, QStringLiteral("linkText"));
        // The elided text holds the ellipsis and still ends with session, so the cut is in the
        // middle; the tooltip holds the full link and the text fits the label's width.
        QTRY_VERIFY(link->text().contains(QChar(0x2026)));
        QVERIFY(link->text().endsWith(QStringLiteral("session")));
        QCOMPARE(link->toolTip(), link->fullText());
        QVERIFY(link->fontMetrics().horizontalAdvance(link->text()) <= link->contentsRect().width());

        auto *field = find<QLineEdit>(editor, QStringLiteral("questionField"));
        for (const QString &question : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}) {
            field->setFocus();
            QTest::keyClicks(field, question);
            QTest::keyClick(field, Qt::Key_Return);
            // After each question is added, the field's rectangle must lie wholly within the
            // editor's viewport, so the editor scrolls to keep it in view.
            QTRY_VERIFY(editor->viewport()->rect().contains(
                QRect(field->mapTo(editor->viewport(), QPoint(0, 0)), field->size())));
        }
        QCOMPARE(model->draftSettings()->eventTypes.first().questions.size(), 3);
    }

    // Real HTTP to the fake service: a title typed key by key is one save.
    void typedTitleIsOneSaveOverLoopback()
    {
        // Real HTTP to a local fake service, through a transport that counts PUTs, a system clock
        // and a server URL that points at the fake service.
        FakeService service;
        QVERIFY(service.start());
        ModelHarness harness;
        harness.tokens = std::make_shared<InMemoryTokenStore>(service.token());
        auto counting = std::make_shared<CountingTransport>(NetworkTransport::shared());
        AppModel::Services services = harness.services();
        services.transports = std::make_shared<FixedTransportFactory>(counting);
        services.clock = Clock::system();
        services.settings->setValue(QStringLiteral("serverURL"), service.baseUrl().toString());
        AppModel live(services);
        ModelTest::run(live.refresh(false));
        QVERIFY(live.draftSettings() && live.draftSettings()->eventTypes.size() >= 2);

        EventTypesView page(&live, nullptr);
        page.resize(980, 720);
        page.show();
        // Row 1 moves to the top; the first type, which was selected, follows to row 1.
        QVERIFY(page.listModel()->moveRows(QModelIndex(), 1, 1, QModelIndex(), 0));
        const QString movedId = live.draftSettings()->eventTypes.first().id;
        QCOMPARE(page.selection(), std::optional<QString>(live.draftSettings()->eventTypes.at(1).id));
        auto *title = page.findChild<QLineEdit *>(QStringLiteral("titleField"));
        title->selectAll();
        QTest::keyClick(title, Qt::Key_Backspace);
        // Typing is debounced: no PUT right after the keys, exactly one once the delay passes and
        // none more after two further delays.
        QTest::keyClicks(title, QStringLiteral("Office hours"));
        QCOMPARE(counting->puts().size(), 0);
        QTRY_COMPARE(counting->puts().size(), 1);
        QTRY_VERIFY(!live.saving());
        QTest::qWait(int(harness.timings.saveDelay.count()) * 2);
        QCOMPARE(counting->puts().size(), 1);

        // That one PUT carries both the new order and the new title, and the snapshot reflects the
        // saved title.
        const QJsonArray sent =
            QJsonDocument::fromJson(*counting->puts().first().body).object().value(QStringLiteral("eventTypes")).toArray();
        QCOMPARE(sent.at(0).toObject().value(QStringLiteral("id")).toString(), movedId);
        QCOMPARE(sent.at(1).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Office hours"));
        QCOMPARE(live.snapshot().settings->eventTypes.at(1).title, QStringLiteral("Office hours"));
    }
};

QTEST_MAIN(TestEventTypes)
#include "tst_eventtypes.moc"
