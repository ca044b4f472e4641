/*
 * Tests the scheduling model records. TimeRange, DayAvailability, FocusBlock and MeetingLocation
 * decode strictly and name the failing key, while EventType and HostSettings fall back to defaults
 * for wrong-typed keys and skip list elements they can't read. HostSettings keeps the document it
 * was decoded from: toJson returns that document with only the edited keys replaced, keeping
 * unknown keys and unreadable elements in place, while fieldsToJson writes the current field
 * values. The shared settingsFixture feeds the edit, equality and round-trip tests.
 */
#include "core/models/HostSettings.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

namespace {

// QJsonValue::toObject gives an empty object when the parsed value is not an object.
QJsonObject object(const QByteArray &json)
{
    return JSON::parse(json).toObject();
}

// HostSettings uses this zone when a document has no readable timezone, so the expected value
// depends on the machine running the tests.
QString systemZone()
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

// Anchored match for a hyphenated UUID with upper-case hex digits and no braces.
bool isUpperUuid(const QString &text)
{
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return uuid.match(text).hasMatch();
}

// Every field differs from the EventType defaults (45 minutes, in_person, inactive, two
// questions), so the round-trip and equality tests notice any field that is dropped.
EventType sampleType()
{
    return EventType(QStringLiteral("ID"), QStringLiteral("intro"), QStringLiteral("Intro"), 45, 5, 10,
                     QStringLiteral("#FF0000"), false, QStringLiteral("desc"), MeetingLocation::in_person,
                     QStringLiteral("Main St 1"), {QStringLiteral("Why?"), QStringLiteral("Who?")});
}

// Settings as a service may send them: an unknown key, no time zone, values
// this app reads by fallback, and unreadable list elements between readable ones.
const QByteArray settingsFixture = R"({"owner":"o","handle":"h","minNoticeMinutes":60,"future":{"x":1},
 "maxMeetingsPerDay":"5",
 "eventTypes":[{"id":"A","slug":"a","location":"zoom","extra":true},{"title":"no slug"},
               {"slug":"b","questions":["q",5]},{"id":"C","slug":"c"}],
 "availability":[{"weekday":2,"ranges":[{"start":540,"end":1020}]},{"weekday":3}],
 "focusBlocks":[{"id":"F","weekday":2,"range":{"start":600,"end":660},"label":"Deep","colour":"red"}],
 "busyCalendarIDs":["primary",7]})";

// Only id and slug are set, so the rest take the defaults; the add edit appends this type and
// expects exactly its own encoding.
EventType newType()
{
    EventType t;
    t.id = QStringLiteral("N");
    t.slug = QStringLiteral("n");
    return t;
}

// Returns a pointer into s.eventTypes that stays valid only while the list is not changed, or
// nullptr when no type has that slug; the edit tests dereference it directly, so the slug must
// exist in the fixture.
EventType *typeWithSlug(HostSettings &s, const QString &slug)
{
    for (EventType &t : s.eventTypes) {
        if (t.slug == slug)
            return &t;
    }
    return nullptr;
}

} // namespace

class TestSchedulingModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Two equal ranges collapse to one set entry while TimeRange(2, 1) stays separate, so hashing
    // and equality depend on which value is start and which is end.
    void initTestCase()
    {
        // Hashing support is what lets the records live in QSet/QHash.
        QSet<TimeRange> ranges{TimeRange(1, 2), TimeRange(1, 2), TimeRange(2, 1)};
        QCOMPARE(ranges.size(), 2);
    }

    // Missing, null and wrong-typed keys are rejected with a path relative to the record, and a
    // bad range inside a list names its position. Unknown keys such as x are accepted and dropped.
    // Meeting locations must match a raw value exactly, so a trailing blank or the display label
    // is rejected.
    void strictRecords_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error"); // empty: decodes

        QTest::newRow("range") << QByteArray("range") << QByteArray(R"({"start":540,"end":1020,"x":1})") << "";
        QTest::newRow("range without end") << QByteArray("range") << QByteArray(R"({"start":540})")
                                           << "end: key not found";
        QTest::newRow("range end null") << QByteArray("range") << QByteArray(R"({"start":540,"end":null})")
                                        << "end: value is null";
        QTest::newRow("range end as text") << QByteArray("range") << QByteArray(R"({"start":540,"end":"1020"})")
                                           << "end: type mismatch: expected a 64-bit integer but found a string";
        QTest::newRow("day") << QByteArray("day") << QByteArray(R"({"weekday":2,"ranges":[{"start":1,"end":2}]})")
                             << "";
        QTest::newRow("day without ranges") << QByteArray("day") << QByteArray(R"({"weekday":2})")
                                            << "ranges: key not found";
        QTest::newRow("day with a bad range") << QByteArray("day")
                                              << QByteArray(R"({"weekday":2,"ranges":[{"start":1,"end":2},{"start":1}]})")
                                              << "ranges[1].end: key not found";
        QTest::newRow("block") << QByteArray("block")
                               << QByteArray(R"({"id":"F","weekday":3,"range":{"start":1,"end":2},"label":"Focus"})")
                               << "";
        QTest::newRow("block without label") << QByteArray("block")
                                             << QByteArray(R"({"id":"F","weekday":3,"range":{"start":1,"end":2}})")
                                             << "label: key not found";
        QTest::newRow("block with a flat range") << QByteArray("block")
                                                 << QByteArray(R"({"id":"F","weekday":3,"range":5,"label":"x"})")
                                                 << "range: type mismatch: expected an object but found the number 5";
        QTest::newRow("location") << QByteArray("location") << QByteArray(R"("in_person")") << "";
        QTest::newRow("location with a blank") << QByteArray("location") << QByteArray(R"("phone ")")
                                               << "(root): unknown meeting location \"phone \"";
        QTest::newRow("location label") << QByteArray("location") << QByteArray(R"("In person")")
                                        << "(root): unknown meeting location \"In person\"";
        QTest::newRow("location number") << QByteArray("location") << QByteArray("3")
                                         << "(root): type mismatch: expected a string but found the number 3";
    }

    void strictRecords()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        // Scalars are wrapped so that the parser takes them; decoding starts at the element.
        const QJsonValue value = JSON::parse("[" + json + "]").toArray().at(0);
        try {
            QJsonValue back;
            if (kind == "range")
                back = TimeRange::fromJson(value).toJson();
            else if (kind == "day")
                back = DayAvailability::fromJson(value).toJson();
            else if (kind == "block")
                back = FocusBlock::fromJson(value).toJson();
            else
                back = MeetingLocation::fromJson(value).toJson();
            // Reaching this line with a non-empty error means a document that should fail was
            // accepted.
            QVERIFY2(error.isEmpty(), "decoded");
            // Every key is written back; unknown ones are dropped.
            QJsonValue expected = value;
            // Only the range row carries an unknown key, so its expected output is the input
            // without x; every other accepted row must round-trip unchanged.
            if (kind == "range")
                expected = object(R"({"start":540,"end":1020})");
            QCOMPARE(back, expected);
        } catch (const JSON::DecodingError &e) {
            QCOMPARE(e.description(), error);
        }
    }

    void derivedValues()
    {
        // duration is end minus start with no clamping, so 540 to 1020 gives 480 and 600 to 540
        // gives -60.
        QCOMPARE(TimeRange(540, 1020).duration(), 480);
        QCOMPARE(TimeRange(600, 540).duration(), -60);
        const DayAvailability a(2, {TimeRange(540, 600)});
        const DayAvailability b(2, {TimeRange(540, 660)});
        QVERIFY(a != b);
        // id is the weekday, so two days with different ranges share id 2 while still comparing
        // unequal.
        QCOMPARE(a.id(), b.id());
        QCOMPARE(a.id(), 2);
        QVERIFY(qHash(a) == qHash(DayAvailability(2, {TimeRange(540, 600)})));
    }

    void meetingLocations_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("meet") << int(MeetingLocation::meet) << "meet" << "Google Meet" << "video.fill";
        QTest::newRow("phone") << int(MeetingLocation::phone) << "phone" << "Phone call" << "phone.fill";
        QTest::newRow("in_person") << int(MeetingLocation::in_person) << "in_person" << "In person"
                                   << "mappin.and.ellipse";
        QTest::newRow("custom") << int(MeetingLocation::custom) << "custom" << "Custom" << "text.bubble.fill";
    }

    void meetingLocations()
    {
        QFETCH(int, value);
        QFETCH(QString, raw);
        QFETCH(QString, label);
        QFETCH(QString, symbol);
        const MeetingLocation location(static_cast<MeetingLocation::Value>(value));
        QCOMPARE(location.rawValue(), raw);
        QCOMPARE(location.id(), raw);
        QCOMPARE(location.label(), label);
        QCOMPARE(location.symbol(), symbol);
        QCOMPARE(MeetingLocation::fromRawValue(raw), location);
        // fromRawValue is case-sensitive, so MEET gives no location.
        QCOMPARE(MeetingLocation::fromRawValue(raw.toUpper()), std::nullopt);
        // allCases is ordered like the enum values, so indexing it with a value returns that same
        // location.
        QCOMPARE(MeetingLocation::allCases().at(value), location);
        QCOMPARE(MeetingLocation::allCases().size(), 4);
    }

    // Only slug is required; every other key takes its default. A document without an id gets a
    // generated upper-case UUID, which is the same for an identical document and changes once any
    // content differs, as adding a title shows.
    void eventTypeFromSlugOnly()
    {
        const EventType t = EventType::fromJson(object(R"({"slug":"intro"})"));
        QVERIFY2(isUpperUuid(t.id), qPrintable(t.id));
        QCOMPARE(t.slug, QStringLiteral("intro"));
        QCOMPARE(t.title, QStringLiteral("Meeting"));
        QCOMPARE(t.minutes, 30);
        QCOMPARE(t.bufferBefore, 0);
        QCOMPARE(t.bufferAfter, 0);
        QCOMPARE(t.colorHex, QStringLiteral("#0A84FF"));
        QCOMPARE(t.isActive, true);
        QCOMPARE(t.description, QString());
        QCOMPARE(t.location, MeetingLocation::meet);
        QCOMPARE(t.locationDetail, QString());
        QCOMPARE(t.questions, QStringList());
        // A document without an id keeps one id for as long as it is unchanged.
        QCOMPARE(EventType::fromJson(object(R"({"slug":"intro"})")).id, t.id);
        QVERIFY(EventType::fromJson(object(R"({"slug":"intro","title":"x"})")).id != t.id);
        QVERIFY(isUpperUuid(EventType::newID()));
    }

    // Unlike the other EventType keys, a missing, null or wrong-typed slug, or a document that
    // isn't an object, throws instead of falling back.
    void eventTypeSlugIsRequired_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("missing") << QByteArray(R"({"title":"x"})");
        QTest::newRow("null") << QByteArray(R"({"slug":null})");
        QTest::newRow("number") << QByteArray(R"({"slug":5})");
        QTest::newRow("not an object") << QByteArray(R"([{"slug":"a"}])");
    }

    void eventTypeSlugIsRequired()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JSON::DecodingError, JSON::decode<EventType>(json));
    }

    // Each row decodes a slug plus one key and compares that key as written back. Wrong types take
    // the default rather than being converted: "45" gives 30, and true for a buffer gives 0.
    // location accepts only raw values, so a label, an unknown name or a number gives meet, and
    // questions keep only their string elements.
    void eventTypeTolerantKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("minutes null") << "minutes" << QByteArray("null") << QByteArray("30");
        QTest::newRow("minutes as text") << "minutes" << QByteArray(R"("45")") << QByteArray("30");
        QTest::newRow("minutes fraction") << "minutes" << QByteArray("45.5") << QByteArray("30");
        QTest::newRow("minutes") << "minutes" << QByteArray("45") << QByteArray("45");
        QTest::newRow("buffer") << "bufferBefore" << QByteArray("10") << QByteArray("10");
        QTest::newRow("buffer as bool") << "bufferAfter" << QByteArray("true") << QByteArray("0");
        QTest::newRow("isActive number") << "isActive" << QByteArray("0") << QByteArray("true");
        QTest::newRow("isActive false") << "isActive" << QByteArray("false") << QByteArray("false");
        QTest::newRow("location label") << "location" << QByteArray(R"("In person")") << QByteArray(R"("meet")");
        QTest::newRow("location unknown") << "location" << QByteArray(R"("zoom")") << QByteArray(R"("meet")");
        QTest::newRow("location number") << "location" << QByteArray("2") << QByteArray(R"("meet")");
        QTest::newRow("location") << "location" << QByteArray(R"("custom")") << QByteArray(R"("custom")");
        QTest::newRow("questions mixed") << "questions" << QByteArray(R"(["a",1])") << QByteArray(R"(["a"])");
        QTest::newRow("questions text") << "questions" << QByteArray(R"("a")") << QByteArray("[]");
        QTest::newRow("questions") << "questions" << QByteArray(R"(["a","b"])") << QByteArray(R"(["a","b"])");
        QTest::newRow("title number") << "title" << QByteArray("5") << QByteArray(R"("Meeting")");
        QTest::newRow("colour null") << "colorHex" << QByteArray("null") << QByteArray("\"#0A84FF\"");
        QTest::newRow("description object") << "description" << QByteArray("{}") << QByteArray("\"\"");
        QTest::newRow("id") << "id" << QByteArray(R"("abc")") << QByteArray(R"("abc")");
    }

    void eventTypeTolerantKeys()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, given);
        QFETCH(QByteArray, expected);
        // The slug is added so the document decodes and only the key under test can fall back.
        const EventType t = JSON::decode<EventType>("{\"slug\":\"s\",\"" + key.toUtf8() + "\":" + given + "}");
        QCOMPARE(JSON::encode(t.toJson().value(key)), expected);
    }

    void eventTypeEqualityCoversEveryField()
    {
        const EventType base = sampleType();
        // codingKeys lists twelve keys and toJson writes exactly these, as the sorted comparison
        // below confirms; changing each one in turn must break equality, so operator== covers
        // every field.
        QCOMPARE(EventType::codingKeys().size(), 12);
        QCOMPARE(base, JSON::decode<EventType>(JSON::encode(base.toJson())));
        QCOMPARE(qHash(base), qHash(sampleType()));
        // Change each field in turn through its JSON form.
        const QJsonObject json = base.toJson();
        QStringList keys = EventType::codingKeys();
        keys.sort();
        QCOMPARE(json.keys(), keys);
        for (const QString &key : EventType::codingKeys()) {
            QJsonObject changed = json;
            const QJsonValue v = json.value(key);
            // Booleans are flipped, numbers raised by 1 and lists replaced. location gets another
            // known raw value, because unknown text would fall back to meet instead of being kept.
            if (v.isBool())
                changed[key] = !v.toBool();
            else if (v.isDouble())
                changed[key] = v.toInteger() + 1;
            else if (v.isArray())
                changed[key] = QJsonArray{QStringLiteral("other")};
            else if (key == u"location")
                changed[key] = QStringLiteral("custom");
            else
                changed[key] = v.toString() + u'x';
            QVERIFY2(EventType::fromJson(changed) != base, qPrintable(key));
        }
    }

    // An empty document gives every default; fieldsToJson reflects the field values alone, so it
    // matches a default-constructed HostSettings.
    void hostSettingsDefaults()
    {
        const HostSettings s = JSON::decode<HostSettings>("{}");
        QCOMPARE(s.owner, QString());
        QCOMPARE(s.handle, QString());
        QCOMPARE(s.timezone, systemZone());
        QVERIFY(s.eventTypes.isEmpty());
        QVERIFY(s.availability.isEmpty());
        QVERIFY(s.focusBlocks.isEmpty());
        QCOMPARE(s.maxMeetingsPerDay, 5);
        QCOMPARE(s.minNoticeMinutes, 60);
        QCOMPARE(s.horizonDays, 14);
        QCOMPARE(s.alertMinutesBefore, 10);
        QCOMPARE(s.busyCalendarIDs, QStringList{QStringLiteral("primary")});
        QCOMPARE(s.bookingCalendarID, QStringLiteral("primary"));
        QCOMPARE(s.addMeet, true);
        QCOMPARE(s.fieldsToJson(), HostSettings().fieldsToJson());
        // Nothing was edited, so nothing is added to what goes back.
        QCOMPARE(s.toJson(), QJsonObject());
    }

    // List keys decode element by element and drop elements that fail: a type without slug, a day
    // without ranges, a block without label; kept event types still use their own tolerant
    // decoding. A list key holding an object becomes empty, but busyCalendarIDs given as one text
    // falls back to primary. Wrong-typed scalars take their defaults.
    void hostSettingsTolerantKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<QByteArray>("expected"); // empty: the system's zone

        QTest::newRow("type without slug skipped")
            << "eventTypes" << QByteArray(R"([{"title":"b"},{"slug":"a","id":"1"}])")
            << QByteArray("[{\"bufferAfter\":0,\"bufferBefore\":0,\"colorHex\":\"#0A84FF\",\"description\":\"\",\"id\":\"1\",\"isActive\":true,\"location\":\"meet\",\"locationDetail\":\"\",\"minutes\":30,\"questions\":[],\"slug\":\"a\",\"title\":\"Meeting\"}]");
        QTest::newRow("types decoded tolerantly")
            << "eventTypes" << QByteArray(R"([{"slug":"a","id":"1","minutes":"x"}])")
            << QByteArray("[{\"bufferAfter\":0,\"bufferBefore\":0,\"colorHex\":\"#0A84FF\",\"description\":\"\",\"id\":\"1\",\"isActive\":true,\"location\":\"meet\",\"locationDetail\":\"\",\"minutes\":30,\"questions\":[],\"slug\":\"a\",\"title\":\"Meeting\"}]");
        QTest::newRow("day without ranges skipped")
            << "availability" << QByteArray(R"([{"weekday":2,"ranges":[]},{"weekday":3}])")
            << QByteArray(R"([{"ranges":[],"weekday":2}])");
        QTest::newRow("days") << "availability" << QByteArray(R"([{"weekday":2,"ranges":[{"start":1,"end":2}]}])")
                              << QByteArray(R"([{"ranges":[{"end":2,"start":1}],"weekday":2}])");
        QTest::newRow("block without label skipped")
            << "focusBlocks" << QByteArray(R"([{"id":"F","weekday":3,"range":{"start":1,"end":2}}])") << QByteArray("[]");
        QTest::newRow("list as object") << "focusBlocks" << QByteArray("{}") << QByteArray("[]");
        QTest::newRow("calendar ids as one text") << "busyCalendarIDs" << QByteArray(R"("work")")
                                                  << QByteArray(R"(["primary"])");
        QTest::newRow("calendar ids mixed") << "busyCalendarIDs" << QByteArray(R"(["a",1])")
                                            << QByteArray(R"(["a"])");
        QTest::newRow("calendar ids empty") << "busyCalendarIDs" << QByteArray("[]") << QByteArray("[]");
        QTest::newRow("count as text") << "maxMeetingsPerDay" << QByteArray(R"("7")") << QByteArray("5");
        QTest::newRow("count") << "horizonDays" << QByteArray("30") << QByteArray("30");
        QTest::newRow("addMeet null") << "addMeet" << QByteArray("null") << QByteArray("true");
        QTest::newRow("addMeet false") << "addMeet" << QByteArray("false") << QByteArray("false");
        QTest::newRow("timezone number") << "timezone" << QByteArray("5") << QByteArray();
        QTest::newRow("timezone") << "timezone" << QByteArray(R"("Europe/Berlin")") << QByteArray(R"("Europe/Berlin")");
        QTest::newRow("owner array") << "owner" << QByteArray("[]") << QByteArray("\"\"");
    }

    void hostSettingsTolerantKeys()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, given);
        QFETCH(QByteArray, expected);
        // fieldsToJson is read because toJson would send the given document back unchanged while
        // nothing is edited.
        const HostSettings s = JSON::decode<HostSettings>("{\"" + key.toUtf8() + "\":" + given + "}");
        // An empty expected value stands for the system zone, which differs between machines and
        // so can't be written in the row.
        if (expected.isEmpty())
            expected = JSON::encode(QJsonValue(systemZone()));
        QCOMPARE(JSON::encode(s.fieldsToJson().value(key)), expected);
    }

    // Each row applies one edit to the decoded fixture and gives the value expected under the
    // edited key; every other key, including unknown future, must be sent as received. Untouched
    // list elements keep their received text: a keeps extra, the unreadable type stays beside a,
    // and b keeps its numeric question. An edited element is its received object with only the
    // changed key replaced, so appending to b's questions gives q, 5, new.
    void settingsEditReplacesOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("sent"); // NEW: the new type's own encoding

        const QByteArray a = R"({"id":"A","slug":"a","location":"zoom","extra":true})";
        const QByteArray bad = R"({"title":"no slug"})";
        const QByteArray b = R"({"slug":"b","questions":["q",5]})";
        const QByteArray c = R"({"id":"C","slug":"c"})";
        // Joins raw element texts into one JSON array text, keeping each element exactly as
        // written.
        const auto list = [](QList<QByteArray> items) { return "[" + items.join(',') + "]"; };

        QTest::newRow("minimum notice") << "notice" << "minNoticeMinutes" << QByteArray("120");
        QTest::newRow("max meetings read by fallback") << "max" << "maxMeetingsPerDay" << QByteArray("6");
        QTest::newRow("type without id retitled")
            << "retitle b" << "eventTypes" << list({a, bad, R"({"slug":"b","questions":["q",5],"title":"B"})", c});
        QTest::newRow("type added") << "add" << "eventTypes" << list({a, bad, b, c, "NEW"});
        QTest::newRow("type before unreadable deleted") << "delete a" << "eventTypes" << list({bad, b, c});
        QTest::newRow("type moved") << "move c" << "eventTypes" << list({c, a, bad, b});
        QTest::newRow("location edited, unknown key kept")
            << "phone a" << "eventTypes"
            << list({R"({"id":"A","slug":"a","location":"phone","extra":true})", bad, b, c});
        QTest::newRow("question added") << "ask b" << "eventTypes"
                                        << list({a, bad, R"({"slug":"b","questions":["q",5,"new"]})", c});
        QTest::newRow("day edited")
            << "day" << "availability" << QByteArray(R"([{"weekday":2,"ranges":[{"start":480,"end":1020}]},{"weekday":3}])");
        QTest::newRow("block relabelled")
            << "block" << "focusBlocks"
            << QByteArray(R"([{"id":"F","weekday":2,"range":{"start":600,"end":660},"label":"Calm","colour":"red"}])");
        QTest::newRow("calendar added") << "calendar" << "busyCalendarIDs" << QByteArray(R"(["primary",7,"work"])");
    }

    void settingsEditReplacesOnlyWhatChanged()
    {
        QFETCH(QString, edit);
        QFETCH(QString, key);
        QFETCH(QByteArray, sent);
        const QJsonObject original = object(settingsFixture);
        HostSettings s = HostSettings::fromJson(original);
        // Before any edit, toJson gives back the fixture exactly, unknown keys and unreadable
        // elements included.
        QCOMPARE(s.toJson(), original);

        if (edit == u"notice")
            s.minNoticeMinutes = 120;
        else if (edit == u"max")
            s.maxMeetingsPerDay = 6;
        else if (edit == u"retitle b")
            typeWithSlug(s, QStringLiteral("b"))->title = QStringLiteral("B");
        else if (edit == u"add")
            s.eventTypes.append(newType());
        else if (edit == u"delete a")
            s.eventTypes.removeFirst();
        else if (edit == u"move c")
            s.eventTypes.move(2, 0);
        else if (edit == u"phone a")
            s.eventTypes[0].location = MeetingLocation::phone;
        else if (edit == u"ask b")
            typeWithSlug(s, QStringLiteral("b"))->questions.append(QStringLiteral("new"));
        else if (edit == u"day")
            s.availability[0].ranges[0].start = 480;
        else if (edit == u"block")
            s.focusBlocks[0].label = QStringLiteral("Calm");
        else if (edit == u"calendar")
            s.busyCalendarIDs.append(QStringLiteral("work"));

        // The NEW placeholder appears only in the add row and becomes the new type's own encoding.
        sent.replace("NEW", JSON::encode(newType().toJson()));
        QJsonObject expected = original;
        // Wrapping in brackets lets a scalar such as 120 parse, and insert replaces that key in
        // the original document.
        expected.insert(key, JSON::parse("[" + sent + "]").toArray().first());
        QCOMPARE(s.toJson(), expected);
        // The edited settings also compare unequal to a fresh decode of the fixture.
        QVERIFY(s != HostSettings::fromJson(original));
    }

    void settingsDecodedTwiceAreEqual()
    {
        const HostSettings first = JSON::decode<HostSettings>(settingsFixture);
        const HostSettings second = JSON::decode<HostSettings>(settingsFixture);
        QCOMPARE(first, second);
        // Three types decode; the untitled element without a slug is skipped. b, at index 1, has
        // no id in the fixture, so both decodes must generate the same UUID for it.
        QCOMPARE(first.eventTypes.size(), 3);
        QCOMPARE(first.eventTypes[1].id, second.eventTypes[1].id);
        QVERIFY(isUpperUuid(first.eventTypes[1].id));

        // An edit undone sends the document as it arrived.
        HostSettings edited = first;
        edited.horizonDays = 1;
        // The fixture has no horizonDays, so 14 is the default it was read with, and setting it
        // back to 14 restores equality.
        edited.horizonDays = 14;
        QCOMPARE(edited, first);
        // Same fields, different unknown keys: different documents to send.
        QJsonObject other = object(settingsFixture);
        // future is a key HostSettings doesn't know, so only the kept document differs between the
        // two decodes.
        other.insert(QStringLiteral("future"), 2);
        QVERIFY(HostSettings::fromJson(other) != first);
    }

    // Tolerance covers keys inside the settings object only; a document that is not an object
    // throws.
    void hostSettingsMustBeAnObject_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("text") << QByteArray(R"(["x"])");
    }

    void hostSettingsMustBeAnObject()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JSON::DecodingError, JSON::decode<HostSettings>(json));
    }

    void hostSettingsEncodingAndRoundTrip()
    {
        // The arguments run owner, handle, timezone, event types, days, blocks, then
        // maxMeetingsPerDay 1, minNoticeMinutes 2, horizonDays 3, alertMinutesBefore 4, as the
        // encoded text shows. Settings built in code have no received document, so toJson writes
        // every coding key.
        const HostSettings empty(QString(), QStringLiteral("me"), QStringLiteral("UTC"), {}, {}, {}, 1, 2, 3, 4, {},
                                 QStringLiteral("cal"), false);
        QCOMPARE(JSON::encode(empty.toJson()),
                 QByteArray(R"({"addMeet":false,"alertMinutesBefore":4,"availability":[],"bookingCalendarID":"cal","busyCalendarIDs":[],"eventTypes":[],"focusBlocks":[],"handle":"me","horizonDays":3,"maxMeetingsPerDay":1,"minNoticeMinutes":2,"owner":"","timezone":"UTC"})"));
        QStringList keys = HostSettings::codingKeys();
        keys.sort();
        QCOMPARE(empty.toJson().keys(), keys);

        const HostSettings full(QStringLiteral("o"), QStringLiteral("h"), QStringLiteral("Asia/Tokyo"), {sampleType()},
                                {DayAvailability(2, {TimeRange(540, 720), TimeRange(780, 1020)})},
                                {FocusBlock(QStringLiteral("F"), 4, TimeRange(600, 660), QStringLiteral("Deep"))}, 6, 120,
                                30, 15, {QStringLiteral("primary"), QStringLiteral("work")}, QStringLiteral("work"),
                                true);
        // The full settings round-trip through encoding, and changing minutes inside the nested
        // event type makes them unequal, so equality reaches into list elements.
        QCOMPARE(JSON::decode<HostSettings>(JSON::encode(full.toJson())), full);
        HostSettings edited = full;
        edited.eventTypes[0].minutes = 60;
        QVERIFY(edited != full);
    }
};

QTEST_GUILESS_MAIN(TestSchedulingModels)
#include "tst_scheduling_models.moc"
