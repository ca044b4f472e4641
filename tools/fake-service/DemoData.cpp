/*
 * Builds the fake service's starting state from a clock reading and a base URL: a host account,
 * settings with five event types, weekly availability and focus blocks, a connected calendar
 * record, a generated list of bookings around today, and three polls. Static tables of guests,
 * notes and answers feed the generator. A Mersenne Twister seeded from the host-zone date chooses
 * from these tables, so every draw repeats within a day while times still follow `now`. Bookings
 * are first drafted as start/type pairs, sorted by start, then turned into JSON in that order, so
 * their ids rise with start time.
 */
#include "DemoData.h"

#include <QJsonArray>
#include <QSet>
#include <QTimeZone>

#include <random>

// Converting to UTC first makes Qt write a trailing "Z" instead of an offset; Qt::ISODate drops
// any milliseconds.
QString wireDate(const QDateTime &date) { return date.toUTC().toString(Qt::ISODate); }
// The same UTC conversion with milliseconds kept; the server stamps changed bookings this way, so
// its edits sort after the whole-second seed stamps.
QString wireDateMs(const QDateTime &date) { return date.toUTC().toString(Qt::ISODateWithMs); }

namespace {

// All three fields point at string literals, so the table below needs no construction at run time.
struct Guest {
    const char *name;
    const char *email;
    const char *tz;
};

// Always indexed through std::size(guests), so adding rows widens the choice without touching the
// generator.
const Guest guests[] = {
    {"Amara Okafor", "amara.okafor@northwind-labs.example", "Africa/Lagos"},
    {"Jonas Weber", "jonas.weber@kesselhaus.example", "Europe/Berlin"},
    {"Priya Raman", "priya@raman-consulting.example", "Asia/Kolkata"},
    {"Lea Fischer", "lea.fischer@mailbox.example", "Europe/Vienna"},
    {"Tomás Herrera", "tomas.herrera@andes-foods.example", "America/Bogota"},
    {"Hannah Brooks", "hbrooks@brightwater.example", "America/New_York"},
    {"Kenji Watanabe", "k.watanabe@sakura-design.example", "Asia/Tokyo"},
    {"Sofia Lindgren", "sofia.lindgren@fjordtech.example", "Europe/Stockholm"},
    {"Daniel O'Connor", "dan.oconnor@greenfield.example", "Europe/Dublin"},
    {"Mei Chen", "mei.chen@harbourline.example", "Asia/Singapore"},
    {"Lucas Moreau", "lucas.moreau@atelier-bleu.example", "Europe/Paris"},
    {"Grace Mensah", "grace.mensah@kumasi-ventures.example", "Africa/Accra"},
    {"Oliver Grant", "oliver@grantandpartners.example", "Europe/London"},
    {"Isabela Costa", "isabela.costa@riomarket.example", "America/Sao_Paulo"},
    {"Noah Patel", "noah.patel@cedarworks.example", "America/Chicago"},
    {"Ava Thompson", "ava.thompson@pinecrest.example", "America/Los_Angeles"},
    {"Mateusz Kowalski", "m.kowalski@wisla-soft.example", "Europe/Warsaw"},
    {"Elena Petrova", "elena.petrova@nordlicht.example", "Europe/Helsinki"},
    {"Samuel Adeyemi", "samuel.adeyemi@lagosbuild.example", "Africa/Lagos"},
    {"Chloé Martin", "chloe.martin@lumiere-studio.example", "Europe/Paris"},
    {"Ravi Iyer", "ravi.iyer@monsoon-analytics.example", "Asia/Kolkata"},
    {"Emily Clarke", "emily.clarke@oakridge.example", "America/Toronto"},
    {"Finn Larsen", "finn.larsen@nordkyst.example", "Europe/Oslo"},
    {"Yara Haddad", "yara.haddad@cedar-media.example", "Asia/Beirut"},
    {"Marco Rossi", "marco.rossi@trattoria-digitale.example", "Europe/Rome"},
    {"Zoe Nguyen", "zoe.nguyen@lotusapps.example", "Asia/Ho_Chi_Minh"},
    {"Benjamin Hart", "ben.hart@hartlogistics.example", "Australia/Sydney"},
    {"Ingrid Svensson", "ingrid.svensson@vasa-group.example", "Europe/Stockholm"},
    {"Carlos Mendoza", "carlos.mendoza@sierra-solar.example", "America/Mexico_City"},
    {"Nadia Rahman", "nadia.rahman@delta-health.example", "Asia/Dhaka"},
};

// About 40 percent of bookings get one of these as their notes.
const char *notesPool[] = {
    "Running five minutes late possibly, coming from another call.",
    "Would love to go over the proposal draft I sent last week.",
    "Please call my mobile if the video link does not work.",
    "First time booking, looking forward to it!",
    "Can we keep this one short? I have a hard stop.",
    "Bringing a colleague from our product team along.",
    "Let's review the numbers from Q3.",
    "I'd like to discuss pricing for the workshop.",
};

// The fallback answer for any question that is neither "Company" nor a goals question.
const char *topicAnswers[] = {
    "Exploring whether your coaching program fits our team.",
    "A second opinion on our hiring plan.",
    "Feedback on our onboarding flow.",
    "Partnership idea for a community event.",
    "Getting started with a brand refresh.",
};

// Answers used only for a question whose text is exactly "Company".
const char *companies[] = {"Northwind Labs", "Kesselhaus GmbH", "Brightwater Inc.", "Fjordtech AB", "Self-employed"};

// Answers used for any question that starts with "What are your goals".
const char *goalAnswers[] = {
    "Leave with a clear plan for the next quarter.",
    "Understand what a realistic timeline looks like.",
    "Decide between two product directions.",
    "Get concrete feedback on our pitch deck.",
};

// Meeting length and the buffer minutes before and after it; the server's slot search keeps the
// buffers clear of other bookings. Only location "meet" gets a generated video link. The question
// texts decide which answer pool is used.
struct TypeDef {
    const char *slug;
    const char *title;
    int minutes;
    int before;
    int after;
    const char *color;
    bool active;
    const char *description;
    const char *location;
    const char *detail;
    QStringList questions;
};

// The order matters: a draft's type is an index into this list, and the generator offers only the
// first four, so the paused workshop must stay last. Event-type ids take their digit from this
// position, 1 to 5.
QList<TypeDef> typeDefs()
{
    return {
        {"intro-call", "Intro call", 15, 0, 5, "#0A84FF", true, "A quick hello to see whether we are a good fit.", "meet", "",
         {QStringLiteral("What would you like to talk about?")}},
        {"consultation", "Consultation", 30, 5, 10, "#30D158", true, "A focused session on one question you bring.", "meet", "",
         {QStringLiteral("Company"), QStringLiteral("What are your goals for this session?")}},
        {"deep-dive", "Project deep dive", 60, 15, 15, "#FF9F0A", true, "Two hours' worth of whiteboard in one.", "in_person",
         "Studio 4, Hafenstraße 12, Hamburg", {}},
        {"phone-catch-up", "Phone catch-up", 20, 0, 0, "#BF5AF2", true, "I'll call you at the number you leave.", "phone",
         "Number given when booking", {}},
        {"team-workshop", "Team workshop", 90, 15, 30, "#FF375F", false, "Half-day format, currently paused.", "custom",
         "Whiteboard link shared after booking", {}},
    };
}

// Minutes after local midnight, so range(540, 720) means 09:00 to 12:00.
QJsonObject range(int start, int end) { return {{"start", start}, {"end", end}}; }

} // namespace

// Nothing here reads the clock; every time derives from `now`, and `base` only prefixes the public
// booking links.
DemoData DemoData::make(const QDateTime &now, const QString &base)
{
    DemoData data;
    const QString hostTz = QStringLiteral("Europe/Berlin");
    // The host zone sets the wall-clock times of drafted bookings and poll options, and the date
    // used as the seed.
    const QTimeZone zone(hostTz.toUtf8());
    const QString handle = QStringLiteral("maya");
    const QString email = QStringLiteral("maya@lindqvist-studio.example");

    const QList<TypeDef> types = typeDefs();
    QJsonArray eventTypes;
    QJsonArray links;
    // Counts from 1. Both "%1" markers in the id template take the same number, so each id carries
    // its position twice.
    int n = 0;
    for (const TypeDef &t : types) {
        ++n;
        eventTypes.append(QJsonObject{
            {"id", QStringLiteral("3F2A1C0%1-8B4D-4E6A-9C21-5D7E8F90A1B%1").arg(n)},
            {"slug", t.slug},
            {"title", t.title},
            {"minutes", t.minutes},
            {"bufferBefore", t.before},
            {"bufferAfter", t.after},
            {"colorHex", t.color},
            {"isActive", t.active},
            {"description", t.description},
            {"location", t.location},
            {"locationDetail", t.detail},
            {"questions", QJsonArray::fromStringList(t.questions)},
        });
        // Only active types get a public link in the account; the paused type still appears in
        // eventTypes, with isActive false.
        if (t.active)
            links.append(QJsonObject{{"title", t.title}, {"minutes", t.minutes}, {"url", base + "/" + handle + "/" + t.slug}});
    }

    // Monday to Thursday with a lunch break, a short Friday.
    QJsonArray availability;
    // Weekdays here count 1 = Sunday, matching the server's slot search, so 2 to 5 are Monday to
    // Thursday. The ranges are 09:00 to 12:00 and 13:00 to 17:00.
    for (int weekday = 2; weekday <= 5; ++weekday)
        availability.append(QJsonObject{{"weekday", weekday}, {"ranges", QJsonArray{range(540, 720), range(780, 1020)}}});
    // Weekday 6 is Friday, with one range from 09:00 to 13:00.
    availability.append(QJsonObject{{"weekday", 6}, {"ranges", QJsonArray{range(540, 780)}}});

    // Tuesday 09:00 to 10:30 and Thursday 14:00 to 15:00; the server's slot search never offers a
    // slot that overlaps these.
    const QJsonArray focusBlocks{
        QJsonObject{{"id", "9E1B6C2D-4F3A-4B8E-A1D2-7C5E6F708192"}, {"weekday", 3}, {"range", range(540, 630)}, {"label", "Deep work"}},
        QJsonObject{{"id", "0A7D3E4F-5B6C-4D8E-9F10-2A3B4C5D6E7F"}, {"weekday", 5}, {"range", range(840, 900)}, {"label", "Writing"}},
    };

    // The server returns this whole object from /sync/settings. Its slot search reads timezone,
    // eventTypes, availability, focusBlocks, minNoticeMinutes and handle from it.
    data.settings = QJsonObject{
        {"owner", "Maya Lindqvist"},
        {"handle", handle},
        {"timezone", hostTz},
        {"eventTypes", eventTypes},
        {"availability", availability},
        {"focusBlocks", focusBlocks},
        {"maxMeetingsPerDay", 6},
        {"minNoticeMinutes", 120},
        {"horizonDays", 30},
        {"alertMinutesBefore", 10},
        {"busyCalendarIDs", QJsonArray{"primary", "c_team_holidays@group.calendar.example"}},
        {"bookingCalendarID", "primary"},
        {"addMeet", true},
    };

    // Repeats the links built above plus a short google summary; the server's disconnect rewrites
    // that summary.
    data.account = QJsonObject{
        {"id", 4821},
        {"email", email},
        {"name", "Maya Lindqvist"},
        {"handle", handle},
        {"base", base},
        {"google", QJsonObject{{"connected", true}, {"email", email}}},
        {"links", links},
    };

    // connectedAt lies 124 days before `now` and carries milliseconds like the other change
    // stamps.
    data.google = QJsonObject{
        {"connected", true},
        {"email", email},
        {"connectedAt", wireDateMs(now.addDays(-124))},
        {"calendars", QJsonArray{
             QJsonObject{{"id", email}, {"title", "Maya Lindqvist"}, {"primary", true}, {"writable", true}, {"color", "#4285F4"}},
             QJsonObject{{"id", "c_team_holidays@group.calendar.example"}, {"title", "Team holidays"}, {"primary", false}, {"writable", false}, {"color", "#0B8043"}},
             QJsonObject{{"id", "c_side_projects@group.calendar.example"}, {"title", "Side projects"}, {"primary", false}, {"writable", true}, {"color", "#8E24AA"}},
         }},
    };

    // Seeded by the day, so a restart on the same day gives the same data.
    const QDate today = now.toTimeZone(zone).date();
    // The date is taken in the host zone, so the seed changes at the host's midnight, not at UTC
    // midnight.
    std::mt19937 rng(static_cast<unsigned>(today.toJulianDay()));
    // Returns 0 to bound-1 and needs a positive bound. Each call advances the shared generator, so
    // adding, removing or reordering a pick changes every later draw and the whole data set.
    auto pick = [&rng](int bound) { return int(rng() % unsigned(bound)); };

    // Indexes `types`; pick(4) never chooses the fifth, paused type.
    const int activeTypes = 4; // the first four are offered
    // Keys are the day's ISO text followed by the start minute, so one day and start minute is
    // drafted at most once across both place calls.
    QSet<QString> taken;
    struct Draft {
        QDateTime start;
        int type;
    };
    QList<Draft> drafts;
    // Adds `count` drafts on weekdays whose offsets from today lie in dayFrom..dayTo, both ends
    // included.
    auto place = [&](int dayFrom, int dayTo, int count) {
        // Caps the attempts at 10000, so the loop ends even when too few free slots remain; place
        // then adds fewer than asked.
        int guard = 0;
        while (count > 0 && guard++ < 10000) {
            const QDate day = today.addDays(dayFrom + pick(dayTo - dayFrom + 1));
            // Qt counts Monday = 1, so 6 and 7 are the weekend. This numbering differs from the
            // one in availability.
            if (day.dayOfWeek() > 5)
                continue;
            // Start minutes from 09:30 (570) to 16:00 (960).
            static const int starts[] = {570, 600, 660, 810, 870, 930, 960};
            // Fridays draw only from the first three starts, 09:30, 10:00 and 11:00, which fit the
            // short Friday.
            const int minute = starts[pick(day.dayOfWeek() == 5 ? 3 : 7)];
            const QString key = day.toString(Qt::ISODate) + QString::number(minute);
            if (taken.contains(key))
                continue;
            // The start is built on the host's wall clock and stored as UTC in the draft.
            const QDateTime start(day, QTime(minute / 60, minute % 60), zone);
            // Future drafts must start more than an hour after now, so today's earlier hours are
            // skipped.
            if (dayFrom >= 0 && start <= now.addSecs(3600))
                continue;
            // Past drafts must start strictly before now.
            if (dayFrom < 0 && start >= now)
                continue;
            taken.insert(key);
            drafts.append({start.toUTC(), pick(activeTypes)});
            --count;
        }
    };
    // 200 bookings over the last 180 days, then 38 over the next 28 days (offsets 0 to 27),
    // sharing one `taken` set.
    place(-180, -1, 200);
    place(0, 27, 38);
    // Two meetings later today, whatever the hour, so the today view has content.
    const QDateTime soon = QDateTime::fromSecsSinceEpoch((now.toSecsSinceEpoch() / 1800 + 2) * 1800, QTimeZone::utc());
    drafts.append({soon, 0});
    drafts.append({soon.addSecs(7200), 1});
    // The list is sorted by start here, so the ids given below rise with start and the server can
    // walk the bookings in time order.
    std::sort(drafts.begin(), drafts.end(), [](const Draft &a, const Draft &b) { return a.start < b.start; });

    int index = 0;
    for (const Draft &draft : drafts) {
        const TypeDef &t = types.at(draft.type);
        const Guest &g = guests[pick(int(std::size(guests)))];
        const bool past = draft.start < now;
        const QDateTime end = draft.start.addSecs(t.minutes * 60);
        // Created one to twenty days and up to ten hours before the start. For meetings starting
        // soon that can land after now, so it is clamped to one to 48 hours before now.
        QDateTime created = draft.start.addDays(-(1 + pick(20))).addSecs(-pick(36000));
        if (created > now)
            created = now.addSecs(-3600 * (1 + pick(48)));
        QDateTime updated = created;
        QString status = QStringLiteral("confirmed");
        // For past bookings, rolls 0 to 7 mean cancelled (8 percent), 8 to 10 rejected, and the
        // rest stay confirmed. Future bookings are pending on rolls 0 to 11.
        const int roll = pick(100);
        if (past) {
            if (roll < 8)
                status = QStringLiteral("cancelled");
            else if (roll < 11)
                status = QStringLiteral("rejected");
        } else if (roll < 12) {
            status = QStringLiteral("pending");
        }
        // Cancelled and rejected bookings get an update one to thirty hours after creation, capped
        // at half an hour before the start.
        if (status == QLatin1String("cancelled") || status == QLatin1String("rejected")) {
            updated = created.addSecs(3600 * (1 + pick(30)));
            if (updated > draft.start)
                updated = draft.start.addSecs(-1800);
        }
        // Ids run from bk_1001 in start order; inCalendar is true only for confirmed bookings.
        QJsonObject booking{
            {"id", QStringLiteral("bk_%1").arg(index + 1001)},
            {"type", t.slug},
            {"start", wireDate(draft.start)},
            {"end", wireDate(end)},
            {"name", g.name},
            {"email", g.email},
            {"tz", g.tz},
            {"status", status},
            {"inCalendar", status == QLatin1String("confirmed")},
            {"created", wireDate(created)},
            {"updated", wireDate(updated)},
        };
        if (QLatin1String(t.location) == QLatin1String("meet")) {
            // 25 letters with no "l"; pick(25) indexes exactly this string.
            const char *letters = "abcdefghijkmnopqrstuvwxyz";
            QString code;
            // Builds three groups of 3, 4 and 3 letters joined by hyphens.
            for (int part : {3, 4, 3}) {
                if (!code.isEmpty())
                    code += QLatin1Char('-');
                for (int i = 0; i < part; ++i)
                    code += QLatin1Char(letters[pick(25)]);
            }
            booking.insert("meet", QStringLiteral("https://meet.example.com/") + code);
        }
        if (pick(100) < 40)
            booking.insert("notes", notesPool[pick(int(std::size(notesPool)))]);
        if (!t.questions.isEmpty()) {
            QJsonArray answers;
            for (const QString &q : t.questions) {
                QString a;
                // The answer pool is chosen by question text, so rewording a question in typeDefs
                // changes which answers it gets.
                if (q == QLatin1String("Company"))
                    a = QString::fromUtf8(companies[pick(int(std::size(companies)))]);
                else if (q.startsWith(QLatin1String("What are your goals")))
                    a = QString::fromUtf8(goalAnswers[pick(int(std::size(goalAnswers)))]);
                else
                    a = QString::fromUtf8(topicAnswers[pick(int(std::size(topicAnswers)))]);
                answers.append(QJsonObject{{"q", q}, {"a", a}});
            }
            booking.insert("answers", answers);
        }
        // About 5 percent of past confirmed bookings are marked as no-shows.
        if (past && status == QLatin1String("confirmed") && pick(100) < 5)
            booking.insert("noShow", true);
        data.bookings.append(booking);
        ++index;
    }

    // Takes a day offset from today and a minute of the day on the host's clock, and returns the
    // start in UTC.
    auto option = [&](int days, int minute, int votes) {
        const QDateTime start(today.addDays(days), QTime(minute / 60, minute % 60), zone);
        return QJsonObject{{"start", wireDate(start)}, {"votes", votes}};
    };
    // The ids are fixed, so clients can address these polls across restarts. Only the third poll
    // is already booked.
    data.polls = {
        QJsonObject{{"id", "pl_7Hq2Kx"}, {"title", "Quarterly planning with the design team"}, {"minutes", 60}, {"booked", false},
                    {"voters", QJsonArray{"Jonas Weber", "Priya Raman", "Lea Fischer"}},
                    {"options", QJsonArray{option(3, 600, 2), option(4, 840, 3), option(6, 570, 1)}}},
        QJsonObject{{"id", "pl_Bn4Zt9"}, {"title", "Book club: spring pick"}, {"minutes", 45}, {"booked", false},
                    {"voters", QJsonArray{"Sofia Lindgren", "Marco Rossi"}},
                    {"options", QJsonArray{option(8, 1020, 1), option(9, 1050, 2)}}},
        QJsonObject{{"id", "pl_Qe8Wm3"}, {"title", "Advisory board check-in"}, {"minutes", 30}, {"booked", true},
                    {"voters", QJsonArray{"Hannah Brooks", "Oliver Grant", "Grace Mensah", "Kenji Watanabe"}},
                    {"options", QJsonArray{option(2, 660, 4), option(2, 900, 1)}}},
    };
    return data;
}
