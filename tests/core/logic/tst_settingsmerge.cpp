/*
 * Checks SettingsMerge's three-way merge of host settings. rebase takes the document both sides
 * began from, the host's edited copy and the service's newer document, and lays only the host's
 * changes onto the newer one, filling a Report with deleted types, overridden web changes and
 * lists it could not place; rebaseAfterLostAnswer also receives what a lost write sent and tells
 * changes the service took from ones changed again since. Every case is a set of edits applied to
 * one shared document, so the sides differ only where a case says. The two holds predicates get
 * their own tables.
 */
#include "core/logic/SettingsMerge.h"

#include <QtTest>

#include <functional>

namespace {

using Edit = std::function<void(HostSettings &)>;
using SettingsMerge::Change;

// Only id, title and a slug lowered from the title are set; minutes and the rest keep EventType's
// defaults.
EventType type(const QString &id, const QString &title)
{
    EventType t;
    t.id = id;
    t.slug = title.toLower();
    t.title = title;
    return t;
}

// The document both sides started from, as the service sent it (with a key
// this app does not know).
HostSettings document()
{
    // Two types, weekdays 2 and 3 with one range each, and one focus block on weekday 2, so cases
    // can change, remove and add items in each list.
    HostSettings s;
    s.timezone = QStringLiteral("UTC");
    s.eventTypes = {type(QStringLiteral("A"), QStringLiteral("Intro")), type(QStringLiteral("B"), QStringLiteral("Deep"))};
    s.availability = {DayAvailability(2, {TimeRange(540, 1020)}), DayAvailability(3, {TimeRange(540, 1020)})};
    s.focusBlocks = {FocusBlock(QStringLiteral("f1"), 2, TimeRange(720, 780), QStringLiteral("Lunch"))};
    // Goes through JSON to add a key HostSettings has no field for, so the tests can check that it
    // passes through a merge from the newer document.
    QJsonObject json = s.toJson();
    json.insert(QStringLiteral("workflow"), QStringLiteral("keep me"));
    return HostSettings::fromJson(json);
}

HostSettings changed(const Edit &edit)
{
    // Each call starts from a fresh document, so edits made for one side never reach another.
    HostSettings s = document();
    edit(s);
    return s;
}

QStringList ids(const QList<EventType> &types)
{
    QStringList out;
    for (const EventType &t : types)
        out.append(t.id + QLatin1Char(':') + t.title + QLatin1Char(':') + QString::number(t.minutes));
    return out;
}

struct Case {
    const char *name;
    // The host's and the web's edits, each applied to its own fresh document.
    Edit host;
    Edit web;
    Edit expected; // made on the document: what the merge must give
    // The titles of the host's changed types the web deleted.
    QStringList lost = {};
    // The web's changes the host's replaced.
    QList<Change> overridden = {};
};

const QList<Case> &cases()
{
    // Weekdays are matched by day number: a day changed on one side only comes out as that side
    // made it, removing a day counts as a change, and when both sides change one day differently
    // the host's wins and overridden names the day as a string such as "2"; equal changes give no
    // entry.
    static const QList<Case> all{
        {"another weekday changed on the web",
         [](HostSettings &s) { s.availability.prepend(DayAvailability(1, {TimeRange(600, 720)})); },
         [](HostSettings &s) { s.availability[0].ranges = {TimeRange(600, 720)}; },
         [](HostSettings &s) {
             // The host's new day 1 and the web's new hours for day 2 both survive, in the order
             // 1, 2, 3.
             s.availability = {DayAvailability(1, {TimeRange(600, 720)}), DayAvailability(2, {TimeRange(600, 720)}),
                               DayAvailability(3, {TimeRange(540, 1020)})};
         }},
        {"the same weekday changed on both: the host's",
         [](HostSettings &s) { s.availability.removeAt(0); },
         [](HostSettings &s) { s.availability[0].ranges = {TimeRange(600, 720)}; },
         [](HostSettings &s) { s.availability.removeAt(0); },
         {},
         {{Change::Kind::weekday, QStringLiteral("2")}}},
        {"the same weekday changed to the same hours on both: no word",
         [](HostSettings &s) { s.availability[0].ranges = {TimeRange(600, 720)}; },
         [](HostSettings &s) { s.availability[0].ranges = {TimeRange(600, 720)}; },
         [](HostSettings &s) { s.availability[0].ranges = {TimeRange(600, 720)}; }},
        {"hours changed by the host, the day cleared on the web: the host's",
         [](HostSettings &s) { s.availability[1].ranges = {TimeRange(600, 720)}; },
         [](HostSettings &s) { s.availability.removeAt(1); },
         [](HostSettings &s) { s.availability[1].ranges = {TimeRange(600, 720)}; },
         {},
         {{Change::Kind::weekday, QStringLiteral("3")}}},
        {"a type renamed while the web changes another and adds one",
         [](HostSettings &s) { s.eventTypes[0].title = QStringLiteral("Hello"); },
         [](HostSettings &s) {
             // Types are matched by id: the host's rename of A, the web's new minutes for B and
             // its new type C all reach the result.
             s.eventTypes[1].minutes = 90;
             s.eventTypes.append(type(QStringLiteral("C"), QStringLiteral("Chat")));
         },
         [](HostSettings &s) {
             s.eventTypes[0].title = QStringLiteral("Hello");
             s.eventTypes[1].minutes = 90;
             s.eventTypes.append(type(QStringLiteral("C"), QStringLiteral("Chat")));
         }},
        {"two fields of one type, one each; one field on both: the host's",
         [](HostSettings &s) {
             // The host changes title and colorHex of A, the web minutes and colorHex of the same
             // type.
             s.eventTypes[0].title = QStringLiteral("Hello");
             s.eventTypes[0].colorHex = QStringLiteral("#111111");
         },
         [](HostSettings &s) {
             s.eventTypes[0].minutes = 45;
             s.eventTypes[0].colorHex = QStringLiteral("#222222");
         },
         [](HostSettings &s) {
             // Fields merge one by one: each side's own field survives, the shared colorHex is the
             // host's, and overridden carries the type's host title plus the field name.
             s.eventTypes[0].title = QStringLiteral("Hello");
             s.eventTypes[0].minutes = 45;
             s.eventTypes[0].colorHex = QStringLiteral("#111111");
         },
         {},
         {{Change::Kind::eventType, QStringLiteral("Hello"), QStringLiteral("colorHex")}}},
        {"a type deleted by the host and changed on the web stays deleted",
         [](HostSettings &s) { s.eventTypes.removeAt(1); },
         [](HostSettings &s) { s.eventTypes[1].minutes = 90; },
         [](HostSettings &s) { s.eventTypes.removeAt(1); },
         {},
         {{Change::Kind::eventType, QStringLiteral("Deep")}}},
        {"a type changed by the host and deleted on the web stays deleted",
         [](HostSettings &s) { s.eventTypes[1].title = QStringLiteral("Deeper"); },
         [](HostSettings &s) { s.eventTypes.removeAt(1); },
         [](HostSettings &s) { s.eventTypes.removeAt(1); },
         {QStringLiteral("Deeper")}},
        {"a type the host did not touch and the web deleted stays deleted",
         [](HostSettings &s) { s.eventTypes[0].title = QStringLiteral("Hello"); },
         [](HostSettings &s) { s.eventTypes.removeAt(1); },
         [](HostSettings &s) {
             // Deletion wins both ways: a web change to a type the host deleted is reported as
             // overridden without a field, a host change to a type the web deleted goes into
             // deletedTypes as the host's version, and deleting a type the host left alone, as
             // here, is silent.
             s.eventTypes.removeAt(1);
             s.eventTypes[0].title = QStringLiteral("Hello");
         }},
        {"a new type goes after the one it followed",
         [](HostSettings &s) { s.eventTypes.insert(1, type(QStringLiteral("N"), QStringLiteral("New"))); },
         [](HostSettings &s) { s.eventTypes.prepend(type(QStringLiteral("C"), QStringLiteral("Chat"))); },
         [](HostSettings &s) {
             // The host put N right after A and the web put C before A; N keeps its place after A,
             // giving C, A, N, B.
             s.eventTypes = {type(QStringLiteral("C"), QStringLiteral("Chat")), s.eventTypes[0],
                             type(QStringLiteral("N"), QStringLiteral("New")), s.eventTypes[1]};
         }},
        {"types moved by the host keep the host's order; one added on the web keeps its place",
         [](HostSettings &s) { s.eventTypes.swapItemsAt(0, 1); },
         [](HostSettings &s) { s.eventTypes.append(type(QStringLiteral("C"), QStringLiteral("Chat"))); },
         [](HostSettings &s) {
             // The host's swap sets the order of the types both have, and C, new on the web, stays
             // after them at the end.
             s.eventTypes.swapItemsAt(0, 1);
             s.eventTypes.append(type(QStringLiteral("C"), QStringLiteral("Chat")));
         }},
        {"focus blocks by identifier",
         [](HostSettings &s) {
             // Focus blocks are matched by id, so the host's new f2 and the web's relabelled f1
             // both survive; when both change f1, as in the next case, the host's block is kept
             // whole, unlike a type's fields, and named by its host label.
             s.focusBlocks.append(FocusBlock(QStringLiteral("f2"), 5, TimeRange(540, 600), QStringLiteral("Focus")));
         },
         [](HostSettings &s) { s.focusBlocks[0].label = QStringLiteral("Lunch break"); },
         [](HostSettings &s) {
             s.focusBlocks[0].label = QStringLiteral("Lunch break");
             s.focusBlocks.append(FocusBlock(QStringLiteral("f2"), 5, TimeRange(540, 600), QStringLiteral("Focus")));
         }},
        {"a focus block changed on both: the host's whole",
         [](HostSettings &s) { s.focusBlocks[0].label = QStringLiteral("Siesta"); },
         [](HostSettings &s) { s.focusBlocks[0].range = TimeRange(750, 810); },
         [](HostSettings &s) { s.focusBlocks[0].label = QStringLiteral("Siesta"); },
         {},
         {{Change::Kind::focusBlock, QStringLiteral("Siesta")}}},
        {"busy calendars by membership",
         [](HostSettings &s) { s.busyCalendarIDs.append(QStringLiteral("work")); },
         [](HostSettings &s) { s.busyCalendarIDs = {QStringLiteral("home")}; },
         [](HostSettings &s) { s.busyCalendarIDs = {QStringLiteral("home"), QStringLiteral("work")}; }},
        {"a rule on both: the host's; another rule from the web stays",
         [](HostSettings &s) { s.minNoticeMinutes = 120; },
         [](HostSettings &s) {
             // The case before merges busy calendars as a set: the web's home stays and the host's
             // work is added after it.
             s.minNoticeMinutes = 240;
             s.horizonDays = 30;
         },
         [](HostSettings &s) {
             // Plain settings merge one by one: minNoticeMinutes is the host's 120, reported by
             // name with no field, and horizonDays the web's 30.
             s.minNoticeMinutes = 120;
             s.horizonDays = 30;
         },
         {},
         {{Change::Kind::setting, QStringLiteral("minNoticeMinutes")}}},
        {"a type's field on both, to the same value: no word",
         [](HostSettings &s) { s.eventTypes[0].description = QStringLiteral("Same"); },
         [](HostSettings &s) { s.eventTypes[0].description = QStringLiteral("Same"); },
         [](HostSettings &s) { s.eventTypes[0].description = QStringLiteral("Same"); }},
    };
    // In the last case both sides set the same description, so nothing is reported as overridden.
    return all;
}

// As the service sends it: a type written without an id gets one made from
// its content on decoding.
HostSettings served(const HostSettings &settings)
{
    QJsonObject json = settings.toJson();
    QJsonArray types;
    for (const QJsonValue &type : json.value(u"eventTypes").toArray()) {
        QJsonObject o = type.toObject();
        if (o.value(u"id").toString().isEmpty())
            o.remove(u"id");
        types.append(o);
    }
    json.insert(u"eventTypes", types);
    return HostSettings::fromJson(json);
}

const Edit typesWithoutIDs = [](HostSettings &s) {
    for (EventType &t : s.eventTypes)
        t.id.clear();
};

const Edit nothing = [](HostSettings &) {};

enum class Side { host, web };

// Lists whose elements cannot be told apart on both sides.
struct Whole {
    const char *name;
    Edit start; // made on the document the service sent both sides
    Edit host;
    Edit web;
    Side kept; // whose lists the merge gives
    // What the report must list as unplaced: the kind of list that went whole, with an empty name.
    QList<Change> unplaced = {};
};

const QList<Whole> &wholeCases()
{
    // Without ids, served gives each type an id made from its content, so a renamed type no longer
    // matches its old self. The host's list is kept when the web left types alone; once both sides
    // touched the list, the web's is kept and the host's change is reported as unplaced, even when
    // both touched the same type, so no type is reported deleted.
    static const QList<Whole> all{
        {.name = "types without ids: a rename, no type changed on the web",
         .start = typesWithoutIDs,
         .host = [](HostSettings &s) { s.eventTypes[0].title = QStringLiteral("Hello"); },
         .web = [](HostSettings &s) { s.horizonDays = 30; },
         .kept = Side::host},
        {.name = "types without ids: a rename while the web changes another",
         .start = typesWithoutIDs,
         .host = [](HostSettings &s) { s.eventTypes[0].title = QStringLiteral("Hello"); },
         .web = [](HostSettings &s) { s.eventTypes[1].minutes = 90; },
         .kept = Side::web,
         .unplaced = {{Change::Kind::eventTypes, {}}}},
        {.name = "types without ids: a rename while the web changes the same type is no deletion",
         .start = typesWithoutIDs,
         .host = [](HostSettings &s) { s.eventTypes[0].title = QStringLiteral("Hello"); },
         .web = [](HostSettings &s) { s.eventTypes[0].minutes = 45; },
         .kept = Side::web,
         .unplaced = {{Change::Kind::eventTypes, {}}}},
        {.name = "types without ids: one deleted by the host, changed on the web",
         .start = typesWithoutIDs,
         .host = [](HostSettings &s) { s.eventTypes.removeAt(1); },
         .web = [](HostSettings &s) { s.eventTypes[1].minutes = 90; },
         .kept = Side::web,
         .unplaced = {{Change::Kind::eventTypes, {}}}},
        {.name = "a focus-block id twice",
         .start =
             [](HostSettings &s) {
                 // Two blocks share id f1, and in the last case the web lists weekday 2 twice;
                 // neither list can be matched by key, so the web's whole list is kept.
                 s.focusBlocks.append(
                     FocusBlock(QStringLiteral("f1"), 4, TimeRange(600, 660), QStringLiteral("Gym")));
             },
         .host = [](HostSettings &s) { s.focusBlocks[0].label = QStringLiteral("Lunch break"); },
         .web = [](HostSettings &s) { s.focusBlocks.removeAt(1); },
         .kept = Side::web,
         .unplaced = {{Change::Kind::focusBlocks, {}}}},
        {.name = "a weekday twice on the web",
         .start = nothing,
         .host = [](HostSettings &s) { s.availability[1].ranges = {TimeRange(600, 720)}; },
         .web = [](HostSettings &s) { s.availability.append(DayAvailability(2, {TimeRange(1080, 1200)})); },
         .kept = Side::web,
         .unplaced = {{Change::Kind::availability, {}}}},
    };
    return all;
}

// A write of the host's changes whose answer never came.
struct LostAnswer {
    const char *name;
    Edit sent;     // the changes written, made on the document
    Edit later;    // the host's changes since, made on those
    Edit web;      // the service's document now, made on the document
    Edit expected; // made on the service's document now: what the merge must give
    // Sent changes the service has since changed again; the service's value stays.
    QList<Change> changedAgain = {};
    QList<Change> unplaced = {};
    QStringList lost = {}; // as ids() gives them
    Edit start = nothing;  // made on the document the service sent first
    // Web changes replaced by the host's later edits, as in plain rebase.
    QList<Change> overridden = {};
};

const QList<LostAnswer> &lostAnswerCases()
{
    static const QList<LostAnswer> all{
        {.name = "taken",
         .sent =
             [](HostSettings &s) {
                 // The service holds every sent change plus its own horizonDays, so the write went
                 // through: merged equals newer and nothing is reported.
                 s.minNoticeMinutes = 120;
                 s.eventTypes[0].title = QStringLiteral("Hello");
                 s.availability.removeAt(1);
             },
         .later = nothing,
         .web =
             [](HostSettings &s) {
                 s.minNoticeMinutes = 120;
                 s.eventTypes[0].title = QStringLiteral("Hello");
                 s.availability.removeAt(1);
                 s.horizonDays = 30;
             },
         .expected = nothing},
        {.name = "not taken",
         .sent =
             [](HostSettings &s) {
                 // None of the sent changes reached the service, so the rule, the deleted type and
                 // the new focus block are all applied again on top of the web's horizonDays.
                 s.minNoticeMinutes = 120;
                 s.eventTypes.removeAt(1);
                 s.focusBlocks.append(
                     FocusBlock(QStringLiteral("f2"), 5, TimeRange(540, 600), QStringLiteral("Focus")));
             },
         .later = nothing,
         .web = [](HostSettings &s) { s.horizonDays = 30; },
         .expected =
             [](HostSettings &s) {
                 s.minNoticeMinutes = 120;
                 s.eventTypes.removeAt(1);
                 s.focusBlocks.append(
                     FocusBlock(QStringLiteral("f2"), 5, TimeRange(540, 600), QStringLiteral("Focus")));
             }},
        {.name = "a rule changed again; another not taken",
         .sent =
             [](HostSettings &s) {
                 // Sent changes are judged one by one: minNoticeMinutes now differs from both base
                 // and what was sent, so the service's 240 stays and is reported as changed again,
                 // while addMeet, untouched on the service, is applied again; unlike plain rebase,
                 // the host does not win.
                 s.minNoticeMinutes = 120;
                 s.addMeet = false;
             },
         .later = nothing,
         .web = [](HostSettings &s) { s.minNoticeMinutes = 240; },
         .expected = [](HostSettings &s) { s.addMeet = false; },
         .changedAgain = {{Change::Kind::setting, QStringLiteral("minNoticeMinutes")}}},
        {.name = "a weekday changed again",
         .sent = [](HostSettings &s) { s.availability[0].ranges = {TimeRange(600, 720)}; },
         .later = nothing,
         .web = [](HostSettings &s) { s.availability[0].ranges = {TimeRange(480, 600)}; },
         .expected = nothing,
         .changedAgain = {{Change::Kind::weekday, QStringLiteral("2")}}},
        {.name = "a weekday taken, a range added elsewhere that day since: no word",
         .sent = [](HostSettings &s) { s.availability[0].ranges = {TimeRange(540, 720)}; },
         .later = nothing,
         .web =
             [](HostSettings &s) {
                 // Day 2 on the service still holds the sent range and only gains one elsewhere,
                 // so the change counts as taken; the case before, where day 2 got other hours,
                 // keeps the service's hours and reports the day.
                 s.availability[0].ranges = {TimeRange(540, 720), TimeRange(1080, 1200)};
             },
         .expected = nothing},
        {.name = "a weekday taken, hours the host closed opened again since",
         .sent = [](HostSettings &s) { s.availability[0].ranges = {TimeRange(540, 720)}; },
         .later = nothing,
         .web =
             [](HostSettings &s) {
                 // The added range reopens hours the host's change closed, so the change no longer
                 // holds: the service's hours stay and day 2 is reported.
                 s.availability[0].ranges = {TimeRange(540, 720), TimeRange(900, 1020)};
             },
         .expected = nothing,
         .changedAgain = {{Change::Kind::weekday, QStringLiteral("2")}}},
        {.name = "two fields of a type changed again, one taken, one not: the type named once",
         .sent =
             [](HostSettings &s) {
                 // Four fields of A are sent; on the service title and colorHex changed again,
                 // minutes matches what was sent and bufferAfter never arrived.
                 s.eventTypes[0].title = QStringLiteral("Hello");
                 s.eventTypes[0].minutes = 45;
                 s.eventTypes[0].colorHex = QStringLiteral("#111111");
                 s.eventTypes[0].bufferAfter = 5;
             },
         .later = nothing,
         .web =
             [](HostSettings &s) {
                 // Only bufferAfter is applied again, and A is named once in changedAgain, by its
                 // sent title and without a field, though two of its fields changed again.
                 s.eventTypes[0].title = QStringLiteral("Hi");
                 s.eventTypes[0].minutes = 45;
                 s.eventTypes[0].colorHex = QStringLiteral("#222222");
             },
         .expected = [](HostSettings &s) { s.eventTypes[0].bufferAfter = 5; },
         .changedAgain = {{Change::Kind::eventType, QStringLiteral("Hello")}}},
        {.name = "a focus block changed again",
         .sent = [](HostSettings &s) { s.focusBlocks[0].label = QStringLiteral("Lunch break"); },
         .later = nothing,
         .web = [](HostSettings &s) { s.focusBlocks[0].range = TimeRange(750, 810); },
         .expected = nothing,
         .changedAgain = {{Change::Kind::focusBlock, QStringLiteral("Lunch break")}}},
        {.name = "a focus block's label taken, the block moved since: no word",
         .sent = [](HostSettings &s) { s.focusBlocks[0].label = QStringLiteral("Lunch break"); },
         .later = nothing,
         .web =
             [](HostSettings &s) {
                 // The sent label is there although the block moved to another day and range
                 // since; only what the host changed is checked, so nothing is reported.
                 s.focusBlocks[0] =
                     FocusBlock(QStringLiteral("f1"), 3, TimeRange(780, 840), QStringLiteral("Lunch break"));
             },
         .expected = nothing},
        {.name = "a focus block's hours taken, renamed since: no word",
         .sent = [](HostSettings &s) { s.focusBlocks[0].range = TimeRange(720, 840); },
         .later = nothing,
         .web =
             [](HostSettings &s) {
                 // Likewise the sent hours survive a later rename. In the next case the block
                 // moves to another weekday, which undoes an hours change and is reported under
                 // the label the service has.
                 s.focusBlocks[0].range = TimeRange(720, 840);
                 s.focusBlocks[0].label = QStringLiteral("Siesta");
             },
         .expected = nothing},
        {.name = "a focus block's hours taken, moved since",
         .sent = [](HostSettings &s) { s.focusBlocks[0].range = TimeRange(720, 840); },
         .later = nothing,
         .web = [](HostSettings &s) { s.focusBlocks[0].weekday = 3; },
         .expected = nothing,
         .changedAgain = {{Change::Kind::focusBlock, QStringLiteral("Lunch")}}},
        {.name = "a focus block deleted, changed since",
         .sent = [](HostSettings &s) { s.focusBlocks.clear(); },
         .later = nothing,
         .web = [](HostSettings &s) { s.focusBlocks[0].label = QStringLiteral("Siesta"); },
         .expected = nothing,
         .changedAgain = {{Change::Kind::focusBlock, QStringLiteral("Lunch")}}},
        {.name = "a focus block added, there with another value",
         .sent =
             [](HostSettings &s) {
                 // The sent f2 exists on the service with another range, so the service's block
                 // stays and is reported by label; in the case before, a block the host deleted
                 // but the service changed since is also kept and reported.
                 s.focusBlocks.append(
                     FocusBlock(QStringLiteral("f2"), 5, TimeRange(540, 600), QStringLiteral("Focus")));
             },
         .later = nothing,
         .web =
             [](HostSettings &s) {
                 s.focusBlocks.append(
                     FocusBlock(QStringLiteral("f2"), 5, TimeRange(540, 660), QStringLiteral("Focus")));
             },
         .expected = nothing,
         .changedAgain = {{Change::Kind::focusBlock, QStringLiteral("Focus")}}},
        {.name = "a later change goes on top",
         .sent = [](HostSettings &s) { s.minNoticeMinutes = 120; },
         .later = [](HostSettings &s) { s.eventTypes[0].title = QStringLiteral("Hello"); },
         .web =
             [](HostSettings &s) {
                 // Edits made after the lost write follow plain rebase: the later title beats the
                 // service's Hi and goes into overridden with its field, while the sent
                 // minNoticeMinutes loses to the service's 240. In the next case the host sets
                 // that rule again later, and its 180 wins as an override, not a changed-again.
                 s.minNoticeMinutes = 240;
                 s.eventTypes[0].title = QStringLiteral("Hi");
             },
         .expected = [](HostSettings &s) { s.eventTypes[0].title = QStringLiteral("Hello"); },
         .changedAgain = {{Change::Kind::setting, QStringLiteral("minNoticeMinutes")}},
         .overridden = {{Change::Kind::eventType, QStringLiteral("Hello"), QStringLiteral("title")}}},
        {.name = "changed again, then changed by the host once more",
         .sent = [](HostSettings &s) { s.minNoticeMinutes = 120; },
         .later = [](HostSettings &s) { s.minNoticeMinutes = 180; },
         .web = [](HostSettings &s) { s.minNoticeMinutes = 240; },
         .expected = [](HostSettings &s) { s.minNoticeMinutes = 180; },
         .overridden = {{Change::Kind::setting, QStringLiteral("minNoticeMinutes")}}},
        {.name = "a type changed, deleted on the web since: named as the host has it now",
         .sent = [](HostSettings &s) { s.eventTypes[1].title = QStringLiteral("Deeper"); },
         .later = [](HostSettings &s) { s.eventTypes[1].minutes = 50; },
         .web = [](HostSettings &s) { s.eventTypes.removeAt(1); },
         .expected = nothing,
         .lost = {QStringLiteral("B:Deeper:50")}},
        {.name = "types without ids: taken, then changed on top",
         .sent = [](HostSettings &s) { s.eventTypes[0].title = QStringLiteral("Hello"); },
         .later = [](HostSettings &s) { s.eventTypes[1].minutes = 50; },
         .web = [](HostSettings &s) { s.eventTypes[0].title = QStringLiteral("Hello"); },
         .expected = [](HostSettings &s) { s.eventTypes[1].minutes = 50; },
         .start = typesWithoutIDs},
        {.name = "types without ids: not taken, another changed on the web",
         .sent = [](HostSettings &s) { s.eventTypes[0].title = QStringLiteral("Hello"); },
         .later = nothing,
         .web = [](HostSettings &s) { s.eventTypes[1].minutes = 90; },
         .expected = nothing,
         .unplaced = {{Change::Kind::eventTypes, {}}},
         .start = typesWithoutIDs},
    };
    // The last cases: a type the host changed and the service deleted is reported with the host's
    // current fields, B:Deeper:50; without ids, a sent rename the service took lets a later change
    // be placed, while one not taken next to another web change cannot be placed and leaves newer
    // as it is.
    return all;
}

using Ranges = QList<TimeRange>;
using Block = std::optional<FocusBlock>;

// Always id f1, so every side of a table row refers to the same block.
Block lunch(qint64 weekday, TimeRange range, const QString &label = QStringLiteral("Lunch"))
{
    return FocusBlock(QStringLiteral("f1"), weekday, range, label);
}

} // namespace

namespace SettingsMerge {
// Named in a failed comparison.
QDebug operator<<(QDebug debug, const Change &change)
{
    // Lets QCOMPARE print Change values when lists differ, the kind as its integer; it sits in
    // SettingsMerge so argument-dependent lookup finds it.
    return debug << int(change.kind) << change.name << change.field;
}
} // namespace SettingsMerge

class TestSettingsMerge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rebaseTakesOnlyWhatTheHostChanged_data()
    {
        // Rows carry an index into cases() rather than the case, so the column type is a plain int
        // and the lambdas stay in the static list.
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << i;
    }
    void rebaseTakesOnlyWhatTheHostChanged()
    {
        QFETCH(int, index);
        const Case &c = cases()[index];
        // Kept in a variable so the check at the end reuses the very document the merge saw.
        const HostSettings newer = changed(c.web);
        SettingsMerge::Report report;
        // The base is the untouched document; the host's copy and the web's each carry only their
        // case's edits.
        const HostSettings merged = SettingsMerge::rebase(document(), changed(c.host), newer, &report);
        const HostSettings expected = changed(c.expected);
        QStringList lostTitles;
        // std::as_const keeps the range-for from detaching the report's list.
        for (const EventType &t : std::as_const(report.deletedTypes))
            lostTitles.append(t.title);
        QCOMPARE(lostTitles, c.lost);
        QCOMPARE(report.overridden, c.overridden);
        // Plain rebase leaves changedAgain empty in every case here.
        QVERIFY(report.changedAgain.isEmpty());
        QCOMPARE(ids(merged.eventTypes), ids(expected.eventTypes));
        QCOMPARE(merged.availability, expected.availability);
        QCOMPARE(merged.focusBlocks, expected.focusBlocks);
        QCOMPARE(merged.busyCalendarIDs, expected.busyCalendarIDs);
        QCOMPARE(merged.fieldsToJson(), expected.fieldsToJson());
        // What neither side knows a field for comes from the newer document.
        QCOMPARE(merged.toJson().value(QStringLiteral("workflow")).toString(), QStringLiteral("keep me"));

        // Made again on its own result, the change is already there.
        QCOMPARE(SettingsMerge::rebase(newer, merged, merged).fieldsToJson(), merged.fieldsToJson());
    }

    void listsThatCannotBeKeyedGoWhole_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < wholeCases().size(); ++i)
            QTest::newRow(wholeCases()[i].name) << i;
    }
    void listsThatCannotBeKeyedGoWhole()
    {
        QFETCH(int, index);
        const Whole &c = wholeCases()[index];
        // Both sides start from the served form of the start document, so types whose ids were
        // cleared carry content-made ids, as after decoding the service's answer.
        const HostSettings base = served(changed(c.start));
        HostSettings edited = base;
        c.host(edited);
        HostSettings newer = base;
        c.web(newer);
        // The web's document is served again after its edits, so a type changed there gets a new
        // content-made id, while the host's copy keeps the ids it decoded.
        newer = served(newer);
        SettingsMerge::Report report;
        const HostSettings merged = SettingsMerge::rebase(base, edited, newer, &report);
        // The case says whose lists must come back unchanged.
        const HostSettings &kept = c.kept == Side::host ? edited : newer;
        QCOMPARE(ids(merged.eventTypes), ids(kept.eventTypes));
        QCOMPARE(merged.availability, kept.availability);
        QCOMPARE(merged.focusBlocks, kept.focusBlocks);
        QCOMPARE(report.unplaced, c.unplaced);
        QVERIFY(report.deletedTypes.isEmpty());
        // An unplaced list makes the report non-empty, and in these cases nothing else fills it.
        QCOMPARE(report.isEmpty(), c.unplaced.isEmpty());
    }

    void rebaseAfterLostAnswer_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < lostAnswerCases().size(); ++i)
            QTest::newRow(lostAnswerCases()[i].name) << i;
    }
    void rebaseAfterLostAnswer()
    {
        QFETCH(int, index);
        const LostAnswer &c = lostAnswerCases()[index];
        const HostSettings base = served(changed(c.start));
        HostSettings sent = base;
        c.sent(sent);
        // The host's current copy is the sent one plus later edits, made while the answer was
        // missing.
        HostSettings edited = sent;
        c.later(edited);
        HostSettings newer = base;
        c.web(newer);
        // Served like an answer read back, so content-made ids follow the service's edits.
        newer = served(newer);
        // Unlike Case, expected starts from the service's document: the merge keeps newer and adds
        // back only what the host's changes still need.
        HostSettings expected = newer;
        c.expected(expected);
        SettingsMerge::Report report;
        const HostSettings merged = SettingsMerge::rebaseAfterLostAnswer(base, sent, edited, newer, &report);
        QCOMPARE(ids(merged.eventTypes), ids(expected.eventTypes));
        // The whole JSON is compared, so unknown keys and every field must match, not only the
        // lists.
        QCOMPARE(merged.toJson(), expected.toJson());
        QCOMPARE(report.changedAgain, c.changedAgain);
        QCOMPARE(report.unplaced, c.unplaced);
        // Deleted types compare as ids() strings, which shows the host's current minutes.
        QCOMPARE(ids(report.deletedTypes), c.lost);
        QCOMPARE(report.overridden, c.overridden);
    }

    // After a lost answer, a weekday someone changed again: whether the
    // merged hours still hold the host's change.
    void hoursChangeHeld_data()
    {
        QTest::addColumn<Ranges>("base");
        QTest::addColumn<Ranges>("hosts");
        QTest::addColumn<Ranges>("merged");
        QTest::addColumn<bool>("held");
        // day is one range, morning its first part, split two ranges with a gap between them.
        const Ranges day{TimeRange(540, 1020)};
        const Ranges morning{TimeRange(540, 720)};
        const Ranges split{TimeRange(540, 720), TimeRange(780, 1020)};
        // Rows expect that ranges the host's side added or changed are still in merged and that
        // nothing in merged overlaps hours the host removed; ranges the host left alone may change
        // freely.
        QTest::newRow("the host's hours, a range added elsewhere")
            << day << morning << Ranges{TimeRange(540, 720), TimeRange(1080, 1200)} << true;
        // Touching at 1020, the end of the hours the host closed, is no overlap.
        QTest::newRow("a range added right after the hours the host closed")
            << day << morning << Ranges{TimeRange(540, 720), TimeRange(1020, 1080)} << true;
        // The host's own range, ending at 720, is cut to end at 660.
        QTest::newRow("the very range changed again")
            << day << morning << Ranges{TimeRange(540, 660)} << false;
        QTest::newRow("hours the host closed opened again")
            << day << morning << Ranges{TimeRange(540, 720), TimeRange(900, 1020)} << false;
        QTest::newRow("a range removed, another added elsewhere")
            << split << morning << Ranges{TimeRange(540, 720), TimeRange(1080, 1200)} << true;
        // 840 to 960 lies inside the 780 to 1020 range the host removed.
        QTest::newRow("a range removed, part of it put back")
            << split << morning << Ranges{TimeRange(540, 720), TimeRange(840, 960)} << false;
        QTest::newRow("a range added, one the host left alone changed")
            << morning << split << Ranges{TimeRange(600, 720), TimeRange(780, 1020)} << true;
        // The host widened the first range to start at 480; losing the second, which it left
        // alone, does not matter.
        QTest::newRow("a range added, one the host left alone removed")
            << split << Ranges{TimeRange(480, 720), TimeRange(780, 1020)} << Ranges{TimeRange(480, 720)}
            << true;
        // The range the host added, 780 to 1020, now ends at 960.
        QTest::newRow("a range added, changed again")
            << morning << split << Ranges{TimeRange(540, 720), TimeRange(780, 960)} << false;
        // Clearing the day removed 540 to 1020, so 1080 to 1200 lies outside it, while 600 to 720
        // in the next row falls inside.
        QTest::newRow("the day cleared, other hours opened")
            << day << Ranges{} << Ranges{TimeRange(1080, 1200)} << true;
        QTest::newRow("the day cleared, hours put back")
            << day << Ranges{} << Ranges{TimeRange(600, 720)} << false;
        QTest::newRow("a new day, a range added elsewhere")
            << Ranges{} << morning << Ranges{TimeRange(540, 720), TimeRange(1080, 1200)} << true;
        // A day the host made from nothing must still have the host's range.
        QTest::newRow("a new day, cleared again") << Ranges{} << morning << Ranges{} << false;
    }
    void hoursChangeHeld()
    {
        QFETCH(Ranges, base);
        QFETCH(Ranges, hosts);
        QFETCH(Ranges, merged);
        QFETCH(bool, held);
        QCOMPARE(SettingsMerge::holdsHoursChange(base, hosts, merged), held);
    }

    // The same for a focus block, by what of it the host changed.
    void focusBlockChangeHeld_data()
    {
        QTest::addColumn<Block>("base");
        QTest::addColumn<Block>("hosts");
        QTest::addColumn<Block>("merged");
        QTest::addColumn<bool>("held");
        // before is f1 on weekday 2; longer changes only its range, renamed only its label.
        const Block before = lunch(2, TimeRange(720, 780));
        const Block longer = lunch(2, TimeRange(720, 840));
        const Block renamed = lunch(2, TimeRange(720, 780), QStringLiteral("Break"));
        // What must hold depends on what the host changed: after an hours change the weekday and
        // range must stay the host's while any label will do; after a rename the label must stay
        // while day and range may move.
        QTest::newRow("hours changed, renamed since")
            << before << longer << lunch(2, TimeRange(720, 840), QStringLiteral("Siesta")) << true;
        QTest::newRow("hours changed, moved since")
            << before << longer << lunch(3, TimeRange(900, 960)) << false;
        // The range is the host's but the weekday is not, so an hours change counts the day too.
        QTest::newRow("hours changed, another day since")
            << before << longer << lunch(3, TimeRange(720, 840)) << false;
        QTest::newRow("renamed, moved since")
            << before << renamed << lunch(3, TimeRange(900, 960), QStringLiteral("Break")) << true;
        QTest::newRow("renamed, renamed again")
            << before << renamed << lunch(2, TimeRange(720, 780), QStringLiteral("Siesta")) << false;
        // A block the host changed that is gone from merged, or one the host deleted that is still
        // there, does not hold.
        QTest::newRow("changed, deleted since") << before << longer << Block() << false;
        QTest::newRow("deleted, changed since")
            << before << Block() << lunch(2, TimeRange(720, 780), QStringLiteral("Siesta")) << false;
        // A block the host added must be there exactly as made; a later change, even to the label
        // alone, undoes it.
        QTest::newRow("added, renamed since")
            << Block() << longer << lunch(2, TimeRange(720, 840), QStringLiteral("Siesta")) << false;
        QTest::newRow("added, there as made") << Block() << longer << longer << true;
    }
    void focusBlockChangeHeld()
    {
        QFETCH(Block, base);
        QFETCH(Block, hosts);
        QFETCH(Block, merged);
        QFETCH(bool, held);
        QCOMPARE(SettingsMerge::holdsFocusBlockChange(base, hosts, merged), held);
    }

    void nothingChangedGivesTheNewerDocument()
    {
        // With the host's copy equal to the base there is nothing to lay on top, so the merged
        // JSON, unknown key included, equals newer's.
        const HostSettings newer = changed([](HostSettings &s) { s.horizonDays = 30; });
        const HostSettings merged = SettingsMerge::rebase(document(), document(), newer);
        QCOMPARE(merged.toJson(), newer.toJson());
    }
};

QTEST_GUILESS_MAIN(TestSettingsMerge)
#include "tst_settingsmerge.moc"
