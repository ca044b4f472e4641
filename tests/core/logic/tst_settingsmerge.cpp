#include "core/logic/SettingsMerge.h"

#include <QtTest>

#include <functional>

namespace {

using Change = std::function<void(HostSettings &)>;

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
    HostSettings s;
    s.timezone = QStringLiteral("UTC");
    s.eventTypes = {type(QStringLiteral("A"), QStringLiteral("Intro")), type(QStringLiteral("B"), QStringLiteral("Deep"))};
    s.availability = {DayAvailability(2, {TimeRange(540, 1020)}), DayAvailability(3, {TimeRange(540, 1020)})};
    s.focusBlocks = {FocusBlock(QStringLiteral("f1"), 2, TimeRange(720, 780), QStringLiteral("Lunch"))};
    QJsonObject json = s.toJson();
    json.insert(QStringLiteral("workflow"), QStringLiteral("keep me"));
    return HostSettings::fromJson(json);
}

HostSettings changed(const Change &change)
{
    HostSettings s = document();
    change(s);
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
    Change host;
    Change web;
    Change expected; // made on the document: what the merge must give
    // The titles of the host's changed types the web deleted.
    QStringList lost = {};
};

const QList<Case> &cases()
{
    static const QList<Case> all{
        {"another weekday changed on the web",
         [](HostSettings &s) { s.availability.prepend(DayAvailability(1, {TimeRange(600, 720)})); },
         [](HostSettings &s) { s.availability[0].ranges = {TimeRange(600, 720)}; },
         [](HostSettings &s) {
             s.availability = {DayAvailability(1, {TimeRange(600, 720)}), DayAvailability(2, {TimeRange(600, 720)}),
                               DayAvailability(3, {TimeRange(540, 1020)})};
         }},
        {"the same weekday changed on both: the host's",
         [](HostSettings &s) { s.availability.removeAt(0); },
         [](HostSettings &s) { s.availability[0].ranges = {TimeRange(600, 720)}; },
         [](HostSettings &s) { s.availability.removeAt(0); }},
        {"a type renamed while the web changes another and adds one",
         [](HostSettings &s) { s.eventTypes[0].title = QStringLiteral("Hello"); },
         [](HostSettings &s) {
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
             s.eventTypes[0].title = QStringLiteral("Hello");
             s.eventTypes[0].colorHex = QStringLiteral("#111111");
         },
         [](HostSettings &s) {
             s.eventTypes[0].minutes = 45;
             s.eventTypes[0].colorHex = QStringLiteral("#222222");
         },
         [](HostSettings &s) {
             s.eventTypes[0].title = QStringLiteral("Hello");
             s.eventTypes[0].minutes = 45;
             s.eventTypes[0].colorHex = QStringLiteral("#111111");
         }},
        {"a type deleted by the host and changed on the web stays deleted",
         [](HostSettings &s) { s.eventTypes.removeAt(1); },
         [](HostSettings &s) { s.eventTypes[1].minutes = 90; },
         [](HostSettings &s) { s.eventTypes.removeAt(1); }},
        {"a type changed by the host and deleted on the web stays deleted",
         [](HostSettings &s) { s.eventTypes[1].title = QStringLiteral("Deeper"); },
         [](HostSettings &s) { s.eventTypes.removeAt(1); },
         [](HostSettings &s) { s.eventTypes.removeAt(1); },
         {QStringLiteral("Deeper")}},
        {"a type the host did not touch and the web deleted stays deleted",
         [](HostSettings &s) { s.eventTypes[0].title = QStringLiteral("Hello"); },
         [](HostSettings &s) { s.eventTypes.removeAt(1); },
         [](HostSettings &s) {
             s.eventTypes.removeAt(1);
             s.eventTypes[0].title = QStringLiteral("Hello");
         }},
        {"a new type goes after the one it followed",
         [](HostSettings &s) { s.eventTypes.insert(1, type(QStringLiteral("N"), QStringLiteral("New"))); },
         [](HostSettings &s) { s.eventTypes.prepend(type(QStringLiteral("C"), QStringLiteral("Chat"))); },
         [](HostSettings &s) {
             s.eventTypes = {type(QStringLiteral("C"), QStringLiteral("Chat")), s.eventTypes[0],
                             type(QStringLiteral("N"), QStringLiteral("New")), s.eventTypes[1]};
         }},
        {"types moved by the host keep the host's order; one added on the web keeps its place",
         [](HostSettings &s) { s.eventTypes.swapItemsAt(0, 1); },
         [](HostSettings &s) { s.eventTypes.append(type(QStringLiteral("C"), QStringLiteral("Chat"))); },
         [](HostSettings &s) {
             s.eventTypes.swapItemsAt(0, 1);
             s.eventTypes.append(type(QStringLiteral("C"), QStringLiteral("Chat")));
         }},
        {"focus blocks by identifier",
         [](HostSettings &s) {
             s.focusBlocks.append(FocusBlock(QStringLiteral("f2"), 5, TimeRange(540, 600), QStringLiteral("Focus")));
         },
         [](HostSettings &s) { s.focusBlocks[0].label = QStringLiteral("Lunch break"); },
         [](HostSettings &s) {
             s.focusBlocks[0].label = QStringLiteral("Lunch break");
             s.focusBlocks.append(FocusBlock(QStringLiteral("f2"), 5, TimeRange(540, 600), QStringLiteral("Focus")));
         }},
        {"busy calendars by membership",
         [](HostSettings &s) { s.busyCalendarIDs.append(QStringLiteral("work")); },
         [](HostSettings &s) { s.busyCalendarIDs = {QStringLiteral("home")}; },
         [](HostSettings &s) { s.busyCalendarIDs = {QStringLiteral("home"), QStringLiteral("work")}; }},
        {"a rule on both: the host's; another rule from the web stays",
         [](HostSettings &s) { s.minNoticeMinutes = 120; },
         [](HostSettings &s) {
             s.minNoticeMinutes = 240;
             s.horizonDays = 30;
         },
         [](HostSettings &s) {
             s.minNoticeMinutes = 120;
             s.horizonDays = 30;
         }},
    };
    return all;
}

} // namespace

class TestSettingsMerge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rebaseTakesOnlyWhatTheHostChanged_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << i;
    }
    void rebaseTakesOnlyWhatTheHostChanged()
    {
        QFETCH(int, index);
        const Case &c = cases()[index];
        const HostSettings newer = changed(c.web);
        QList<EventType> lost;
        const HostSettings merged = SettingsMerge::rebase(document(), changed(c.host), newer, &lost);
        const HostSettings expected = changed(c.expected);
        QStringList lostTitles;
        for (const EventType &t : lost)
            lostTitles.append(t.title);
        QCOMPARE(lostTitles, c.lost);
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

    void nothingChangedGivesTheNewerDocument()
    {
        const HostSettings newer = changed([](HostSettings &s) { s.horizonDays = 30; });
        const HostSettings merged = SettingsMerge::rebase(document(), document(), newer);
        QCOMPARE(merged.toJson(), newer.toJson());
    }
};

QTEST_GUILESS_MAIN(TestSettingsMerge)
#include "tst_settingsmerge.moc"
