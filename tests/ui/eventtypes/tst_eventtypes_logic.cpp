// The event types page's list operations and the editor's decisions, without widgets.
#include "ui/components/Stepper.h"
#include "ui/eventtypes/BufferPreview.h"
#include "ui/eventtypes/EventTypeEditorLogic.h"
#include "ui/eventtypes/EventTypesLogic.h"

#include <QtTest>

namespace {

// Builds a bare type whose id is its slug in capitals, so tests name types by slug and look them
// up by id; for example, "b" has the id "B".
EventType type(const QString &slug)
{
    EventType t;
    t.id = slug.toUpper();
    t.slug = slug;
    t.title = slug;
    return t;
}

// One type per slug, in the order given.
QList<EventType> types(const QStringList &slugs)
{
    QList<EventType> list;
    for (const QString &s : slugs)
        list.append(type(s));
    return list;
}

// Slugs in list order, used to compare orders after an operation.
QStringList slugsOf(const QList<EventType> &list)
{
    QStringList out;
    for (const EventType &t : list)
        out.append(t.slug);
    return out;
}

} // namespace

// Checks the static helpers of EventTypesLogic, EventTypeEditorLogic, Stepper and BufferPreview on
// plain values.
class TestEventTypesLogic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void add_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("color");
        // The expected colours follow the count of existing types: none gives the first colour,
        // one the second, two the third, and nine come round to the first again.
        QTest::newRow("empty list") << QStringList() << "meeting" << "#0A84FF";
        QTest::newRow("second type") << QStringList{"intro"} << "meeting" << "#34C759";
        // meeting and meeting-2 are taken, so the first free number is 3.
        QTest::newRow("meeting and meeting-2 taken") << QStringList{"meeting", "meeting-2"} << "meeting-3" << "#BF5AF2";
        QTest::newRow("nine types wrap the colour")
            << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i"} << "meeting" << "#0A84FF";
    }
    void add()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, slug);
        QFETCH(QString, color);
        // The id is passed in, which lets the test fix it; every other field checked below is one
        // of the new type's defaults.
        const EventType t = EventTypesLogic::newType(types(existing), QStringLiteral("ID"));
        QCOMPARE(t.slug, slug);
        QCOMPARE(t.colorHex, color);
        QCOMPARE(t.id, QStringLiteral("ID"));
        QCOMPARE(t.title, QStringLiteral("New Meeting"));
        QCOMPARE(t.minutes, 30);
        QCOMPARE(t.bufferBefore, 5);
        QCOMPARE(t.bufferAfter, 5);
        QVERIFY(t.isActive);
        QCOMPARE(t.location, MeetingLocation(MeetingLocation::meet));
        QVERIFY(t.description.isEmpty() && t.locationDetail.isEmpty() && t.questions.isEmpty());
    }

    void newIDsAreUpperCaseUuids()
    {
        const QString id = EventType::newID();
        // 36 characters is a UUID in its hyphenated form without braces. Parsing with QUuid checks
        // that form, and two calls must give different ids.
        QCOMPARE(id.size(), 36);
        QCOMPARE(id, id.toUpper());
        QVERIFY(!QUuid(id).isNull());
        QVERIFY(id != EventType::newID());
    }

    void duplicate()
    {
        EventType intro = type(QStringLiteral("intro"));
        intro.title = QStringLiteral("Intro Call");
        intro.isActive = false;
        intro.location = MeetingLocation::phone;
        intro.questions = {QStringLiteral("Phone?")};
        const QList<EventType> list{intro, type(QStringLiteral("intro-2")), type(QStringLiteral("deep"))};
        // intro and intro-2 are taken, so the copy gets intro-3, and " copy" is added to its
        // title.
        const EventType copy = EventTypesLogic::duplicate(intro, list, QStringLiteral("NEW"));
        QCOMPARE(copy.id, QStringLiteral("NEW"));
        QCOMPARE(copy.slug, QStringLiteral("intro-3"));
        QCOMPARE(copy.title, QStringLiteral("Intro Call copy"));
        // Only id, slug and title may differ: the copy keeps isActive false, the phone location
        // and the questions.
        EventType expected = intro;
        expected.id = copy.id;
        expected.slug = copy.slug;
        expected.title = copy.title;
        QCOMPARE(copy, expected); // everything else unchanged
    }

    void deleteAndSelection_data()
    {
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<QString>("selection");
        // In every row, the expected selection is the first type left in the list, whichever one
        // was deleted.
        QTest::newRow("selected second of three") << "b" << QStringList{"a", "c"} << "A";
        QTest::newRow("first") << "a" << QStringList{"b", "c"} << "B";
        QTest::newRow("an unselected last") << "c" << QStringList{"a", "b"} << "A";
    }
    void deleteAndSelection()
    {
        QFETCH(QString, deleted);
        QFETCH(QStringList, remaining);
        QFETCH(QString, selection);
        QList<EventType> list = types({"a", "b", "c"});
        QVERIFY(EventTypesLogic::canDelete(list));
        // remove takes an id, hence toUpper(). selectionAfterDelete is asked with the list already
        // shortened.
        EventTypesLogic::remove(list, deleted.toUpper());
        QCOMPARE(slugsOf(list), remaining);
        QCOMPARE(EventTypesLogic::selectionAfterDelete(list, deleted.toUpper()), std::optional<QString>(selection));
    }

    void lastTypeIsKept()
    {
        // Deleting is refused with one type and with none, and with no types there is nothing to
        // select.
        QVERIFY(!EventTypesLogic::canDelete(types({"only"})));
        QVERIFY(!EventTypesLogic::canDelete({}));
        QCOMPARE(EventTypesLogic::selectionAfterDelete({}, QStringLiteral("X")), std::nullopt);
    }

    void selectFirst()
    {
        const QList<EventType> list = types({"a", "b"});
        // With no selection, the first type's id is chosen; an empty list gives no selection.
        QCOMPARE(EventTypesLogic::selectFirst(std::nullopt, list), std::optional<QString>(QStringLiteral("A")));
        QCOMPARE(EventTypesLogic::selectFirst(std::nullopt, {}), std::nullopt);
        // A stale selection stays.
        QCOMPARE(EventTypesLogic::selectFirst(QStringLiteral("GONE"), list),
                 std::optional<QString>(QStringLiteral("GONE")));
    }

    void move_data()
    {
        // destination is an index into the list before the move. Moved items land just before the
        // element that stood there, and the list's count means the end.
        QTest::addColumn<QList<int>>("sources");
        QTest::addColumn<int>("destination");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("last to top") << QList<int>{3} << 0 << QStringList{"d", "a", "b", "c"};
        QTest::newRow("first to end") << QList<int>{0} << 4 << QStringList{"b", "c", "d", "a"};
        // a goes in before c, the element at index 2, giving b a c d.
        QTest::newRow("first before third") << QList<int>{0} << 2 << QStringList{"b", "a", "c", "d"};
        QTest::newRow("onto itself") << QList<int>{1} << 1 << QStringList{"a", "b", "c", "d"};
        // Sources 3 and 1 are given out of order but still land in list order, b then d, at the
        // top.
        QTest::newRow("two keep their order") << QList<int>{3, 1} << 0 << QStringList{"b", "d", "a", "c"};
    }
    void move()
    {
        QFETCH(QList<int>, sources);
        QFETCH(int, destination);
        QFETCH(QStringList, order);
        QList<EventType> list = types({"a", "b", "c", "d"});
        EventTypesLogic::move(list, sources, destination);
        QCOMPARE(slugsOf(list), order);
    }

    // An edit carries only the fields it changed: what the list holds newer
    // in the others (the web's) stays.
    void editMakesOnlyItsOwnFields()
    {
        QList<EventType> list = types({"a", "b"});
        // shown is a snapshot taken before description and minutes change in the list.
        const EventType shown = list.at(1);
        list[1].description = QStringLiteral("From the web");
        list[1].minutes = 45;
        EventType edited = shown;
        edited.bufferBefore = 5;
        edited.questions = {QStringLiteral("Why?")};
        // applyEdit writes only the fields where edited differs from shown, here bufferBefore and
        // questions. Description and minutes keep the list's newer values, and the other type is
        // left untouched.
        EventTypesLogic::applyEdit(list, shown, edited);
        QCOMPARE(list.at(1).bufferBefore, 5);
        QCOMPARE(list.at(1).questions, QStringList{QStringLiteral("Why?")});
        QCOMPARE(list.at(1).description, QStringLiteral("From the web"));
        QCOMPARE(list.at(1).minutes, 45);
        QCOMPARE(list.at(0), type(QStringLiteral("a")));

        // An edit of a type the list no longer holds changes nothing.
        EventType gone = type(QStringLiteral("gone"));
        const QList<EventType> before = list;
        EventType renamed = gone;
        renamed.title = QStringLiteral("Changed");
        EventTypesLogic::applyEdit(list, gone, renamed);
        QCOMPARE(list, before);
    }

    // Each row feeds the field one step at a time: the text after a key or a paste.
    void slug_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("slug");
        QTest::newRow("paste My Call") << QStringList{"My Call"} << "my-call" << "my-call";
        QTest::newRow("typed My Call") << QStringList{"M", "My", "my ", "myC", "myCa", "mycal", "mycall"} << "mycall"
                                       << "mycall";
        QTest::newRow("typed my-call") << QStringList{"m", "my", "my-", "my-c", "my-ca", "my-cal", "my-call"}
                                       << "my-call" << "my-call";
        // The field may keep a just-typed trailing hyphen so a letter can follow it, while the
        // slug drops it. A second hyphen is refused, leaving "my-".
        QTest::newRow("hyphen just typed") << QStringList{"m", "my", "my-"} << "my-" << "my";
        QTest::newRow("second hyphen typed") << QStringList{"my", "my-", "my--"} << "my-" << "my";
        // A cleared field falls back to meeting in both field and slug. A hyphen typed after that
        // is kept in the field only.
        QTest::newRow("cleared") << QStringList{""} << "meeting" << "meeting";
        QTest::newRow("hyphen into an empty field") << QStringList{"", "meeting-"} << "meeting-" << "meeting";
        // A lone hyphen cleans to nothing and falls back to meeting in the same way.
        QTest::newRow("lone hyphen") << QStringList{"-"} << "meeting" << "meeting";
        // A pasted trailing hyphen is no typing: the whole text is cleaned.
        QTest::newRow("paste My Call-") << QStringList{"My Call-"} << "my-call" << "my-call";
        QTest::newRow("paste Sales Team -") << QStringList{"Sales Team -"} << "sales-team" << "sales-team";
        QTest::newRow("typed over a pasted hyphen") << QStringList{"Sales Team", "sales-team-"} << "sales-team-"
                                                    << "sales-team";
        QTest::newRow("capitals before a typed hyphen") << QStringList{"ab", "ab-"} << "ab-" << "ab";
        // A second hyphen typed inside the slug is dropped, and the field stays as it was.
        QTest::newRow("hyphen typed in the middle") << QStringList{"my-call", "my--call"} << "my-call" << "my-call";
        // At 40 characters a trailing hyphen no longer fits, so the field stays at its 40 letters.
        QTest::newRow("no hyphen past 40")
            << QStringList{QString(40, QLatin1Char('a')), QString(40, QLatin1Char('a')) + "-"}
            << QString(40, QLatin1Char('a')) << QString(40, QLatin1Char('a'));
    }
    void slug()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, field);
        QFETCH(QString, slug);
        QString shown;
        EventTypeEditorLogic::SlugEdit edit;
        for (const QString &typed : steps) {
            // Each step passes the field's full text after the change, together with what the
            // field last showed.
            edit = EventTypeEditorLogic::normalizeSlug(shown, typed);
            shown = edit.field;
            // Every intermediate slug must be non-empty runs of lower-case letters and digits
            // joined by single hyphens, with no hyphen at either end.
            static const QRegularExpression clean(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
            QVERIFY2(clean.match(edit.slug).hasMatch(), qPrintable(edit.slug));
        }
        QCOMPARE(edit.field, field);
        QCOMPARE(edit.slug, slug);
    }

    // Key by key into what the field shows: at the limit no typed letter is lost.
    void slugKeysAtLimit_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("slug");
        // 38 letters plus the hyphen and b make exactly 40.
        QTest::newRow("hyphen and letter fit") << QString(38, u'a') + "-b" << QString(38, u'a') + "-b";
        // After 39 letters the hyphen would be the 40th character and leave no room for b, so the
        // hyphen is dropped and b is kept.
        QTest::newRow("no room for both") << QString(39, u'a') + "-b" << QString(39, u'a') + "b";
        // 33 letters plus five e's, each followed by a combining acute, are 43 QChar units but 38
        // characters. The hyphen and b still fit, so the limit counts characters.
        const QString accented = QString(33, u'a') + QString("e\u0301").repeated(5);
        QTest::newRow("accents count once") << accented + "-b" << accented + "-b";
    }
    void slugKeysAtLimit()
    {
        QFETCH(QString, keys);
        QFETCH(QString, slug);
        QString shown;
        EventTypeEditorLogic::SlugEdit edit;
        // Keys arrive one QChar at a time, so each combining accent comes as a key of its own. No
        // intermediate slug may end in a hyphen.
        for (QChar key : keys) {
            edit = EventTypeEditorLogic::normalizeSlug(shown, shown + key);
            shown = edit.field;
            QVERIFY2(!edit.slug.endsWith(u'-'), qPrintable(edit.slug));
        }
        QCOMPARE(edit.slug, slug);
        QCOMPARE(shown, slug);
    }

    void durations()
    {
        // 35 is not one of the standard choices, so it is inserted in order between 30 and 45. 30
        // is one of them, so the list comes back unchanged. 240 lies past the end and is appended
        // last.
        QCOMPARE(EventTypeEditorLogic::durationChoices(35), (QList<qint64>{10, 15, 20, 25, 30, 35, 45, 50, 60, 75, 90, 120}));
        QCOMPARE(EventTypeEditorLogic::durationChoices(30), EventTypeEditorLogic::durations);
        QCOMPARE(EventTypeEditorLogic::durationChoices(240).last(), 240);
    }

    void questions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("added"); // empty: refused
        // Spaces and tabs are trimmed, yet a trailing line break is kept.
        QTest::newRow("trimmed") << " \tYour phone? \t" << 0 << "Your phone?";
        QTest::newRow("line breaks stay") << "Why?\n" << 0 << "Why?\n";
        QTest::newRow("only spaces") << "   " << 0 << "";
        // Four existing questions allow a fifth. At five or more, including stored counts past
        // that limit, the text is refused.
        QTest::newRow("fifth") << "Five" << 4 << "Five";
        QTest::newRow("sixth") << "Six" << 5 << "";
        QTest::newRow("past stored extras") << "Seven" << 6 << "";
    }
    void questions()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, added);
        // A refused question comes back as nullopt, which value_or turns into the empty string the
        // data uses for refusal.
        QCOMPARE(EventTypeEditorLogic::questionToAdd(text, count).value_or(QString()), added);
    }

    // Against intro (this type), deep and meeting: the field's text as it would be stored.
    void fieldProblems_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("slug");
        QTest::addColumn<bool>("titleRefused");
        QTest::addColumn<bool>("slugRefused");
        QTest::newRow("own slug, a title") << "Intro" << "intro" << false << false;
        QTest::newRow("free slug") << "x" << "intro-2" << false << false;
        QTest::newRow("another's slug") << "x" << "deep" << false << true;
        // A slug another type uses clashes regardless of case and of a trailing hyphen.
        QTest::newRow("another's slug in capitals") << "x" << "Deep" << false << true;
        QTest::newRow("another's slug, hyphen just typed") << "x" << "deep-" << false << true;
        // An empty slug is checked as meeting, which the list already uses.
        QTest::newRow("cleared onto a taken meeting") << "x" << "" << false << true;
        QTest::newRow("empty title") << "" << "intro" << true << false;
        // A tab and a no-break space count as white space here too. A title with text in it passes
        // however it is padded.
        QTest::newRow("white space title") << " \t\u00A0 " << "intro" << true << false;
        QTest::newRow("title with spaces around") << "  Intro  " << "intro" << false << false;
    }
    void fieldProblems()
    {
        QFETCH(QString, title);
        QFETCH(QString, slug);
        QFETCH(bool, titleRefused);
        QFETCH(bool, slugRefused);
        const QList<EventType> list = types({"intro", "deep", "meeting"});
        const QString titleProblem = EventTypeEditorLogic::titleProblem(title);
        // INTRO is the edited type's own id, so its own slug does not clash.
        const QString slugProblem = EventTypeEditorLogic::slugProblem(slug, QStringLiteral("INTRO"), list);
        QCOMPARE(titleProblem, titleRefused ? QStringLiteral("The title can't be empty.") : QString());
        QCOMPARE(slugProblem, slugRefused ? QStringLiteral("Another event type already uses this link.") : QString());
    }

    // A typed or spoken value goes to the nearest step within the range.
    void nearestStep_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("expected");
        QTest::newRow("on a step") << 35 << 5 << 0 << 120 << 35;
        QTest::newRow("down to it") << 37 << 5 << 0 << 120 << 35;
        QTest::newRow("up to it") << 38 << 5 << 0 << 120 << 40;
        // 6 is 2 away from both 4 and 8; the tie goes up.
        QTest::newRow("halfway goes up") << 6 << 4 << 0 << 120 << 8;
        QTest::newRow("below the first") << 2 << 5 << 0 << 120 << 0;
        QTest::newRow("near the top") << 119 << 5 << 0 << 120 << 120;
        QTest::newRow("past the top") << 500 << 5 << 0 << 120 << 120;
        // 120 is past max 118, so the nearest step inside the range is 115.
        QTest::newRow("top off the grid") << 118 << 5 << 0 << 118 << 115;
        // Steps are multiples of step counted from zero, not from min: with min 1, 0 is out of
        // range and 5 is nearest to 2.
        QTest::newRow("bottom off the grid") << 2 << 5 << 1 << 120 << 5;
        // No multiple of 10 lies in 2..8, so the value comes back unchanged.
        QTest::newRow("no step in the range") << 3 << 10 << 2 << 8 << 3;
        // -7 is nearer to -5 than to -10.
        QTest::newRow("negative") << -7 << 5 << -20 << 20 << -5;
    }
    void nearestStep()
    {
        QFETCH(int, value);
        QFETCH(int, step);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, expected);
        QCOMPARE(Stepper::nearestStep(value, step, min, max), expected);
    }

    void openOnlyWebLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        // Only the https link and the http loopback link open; the file, javascript and relative
        // links are refused.
        QTest::newRow("https") << "https://book.example.com/ann/intro" << true;
        QTest::newRow("http loopback") << "http://127.0.0.1:8080/ann/intro" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("relative") << "/ann/intro" << false;
    }
    void openOnlyWebLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        QCOMPARE(EventTypeEditorLogic::canOpen(link), opens);
    }

    void bufferWidths_data()
    {
        using Kind = BufferPreview::Kind;
        using Segs = QList<BufferPreview::Segment>;
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("after");
        QTest::addColumn<Segs>("segments");
        // The 400 px are shared out by minutes. drawn is the width less 2, but at least 4, and a
        // zero buffer makes no segment.
        QTest::newRow("no buffers") << 0 << 30 << 0 << Segs{{Kind::meeting, 400, 398, "30m"}};
        // 5, 30 and 5 over 40 minutes give 50, 300 and 50 px, and the 50 px buffers carry no
        // label.
        QTest::newRow("5, 30, 5") << 5 << 30 << 5
                                  << Segs{{Kind::before, 50, 48, ""}, {Kind::meeting, 300, 298, "30m"},
                                          {Kind::after, 50, 48, ""}};
        // Over 250 minutes, each 120-minute buffer takes 192 px and reads Buffer, while the 16 px
        // meeting gets no label.
        QTest::newRow("120, 10, 120") << 120 << 10 << 120
                                      << Segs{{Kind::before, 192, 190, "Buffer"}, {Kind::meeting, 16, 14, ""},
                                              {Kind::after, 192, 190, "Buffer"}};
        // All zero still yields the meeting segment: 0 px wide, but drawn at 4.
        QTest::newRow("all zero") << 0 << 0 << 0 << Segs{{Kind::meeting, 0, 4, ""}};
        // One minute of 121 is about 3.3 px, drawn at the minimum of 4. There is no after segment,
        // since after is 0.
        QTest::newRow("a sliver") << 1 << 120 << 0
                                  << Segs{{Kind::before, 400.0 / 121, 4, ""}, {Kind::meeting, 400.0 * 120 / 121, 400.0 * 120 / 121 - 2, "120m"}};
    }
    void bufferWidths()
    {
        QFETCH(int, before);
        QFETCH(int, minutes);
        QFETCH(int, after);
        QFETCH(QList<BufferPreview::Segment>, segments);
        const QList<BufferPreview::Segment> got = BufferPreview::segments(before, minutes, after, 400);
        QCOMPARE(got.size(), segments.size());
        for (int i = 0; i < got.size(); ++i) {
            QCOMPARE(got.at(i).kind, segments.at(i).kind);
            // QCOMPARE on qreal compares fuzzily, so the fractional widths of the sliver row still
            // match.
            QCOMPARE(got.at(i).width, segments.at(i).width);
            QCOMPARE(got.at(i).drawn, segments.at(i).drawn);
            QCOMPARE(got.at(i).label, segments.at(i).label);
        }
    }

    void bufferAccessibleText()
    {
        // Buffers are read as plural minutes and the meeting as a "minute meeting"; zero values
        // are still read out.
        QCOMPARE(BufferPreview::accessibleText(5, 30, 5),
                 QStringLiteral("Blocks 5 minutes before, 30 minute meeting, 5 minutes after"));
        QCOMPARE(BufferPreview::accessibleText(0, 0, 0),
                 QStringLiteral("Blocks 0 minutes before, 0 minute meeting, 0 minutes after"));
    }
};

// QTEST_GUILESS_MAIN runs these tests without a QApplication, and no widget is created here.
QTEST_GUILESS_MAIN(TestEventTypesLogic)
#include "tst_eventtypes_logic.moc"
