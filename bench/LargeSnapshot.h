/*
 * Builds a large synthetic Snapshot for benchmarks. make fills in an account and host settings
 * with four event types, then calls booking once per index to generate upcoming and past bookings
 * spaced 36 minutes apart around a given time. booking derives every field from its index by
 * modulo, so names, types, zones and statuses repeat in fixed cycles while ids, names and emails
 * stay unique. The result depends only on now and the two counts; only the static string tables
 * are shared between calls.
 */
#pragma once
// A signed-in snapshot the size of a busy host's: 2,500 upcoming and 7,500 past
// bookings around `now`, with repeated types, zones and locations.
#include "core/models/Snapshot.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace LargeSnapshot {

// The id is zero-padded to six digits, so i=42 gives "bk_000042". The type cycles through the same
// four slugs that make registers as event types.
inline Booking booking(int i, const QDateTime &start)
{
    static const char *names[] = {"Ana Lima", "Bo Chen", "Carla Souza", "Dev Patel", "Emma Novak", "Femi Ade"};
    static const char *types[] = {"intro", "demo", "review", "support"};
    static const char *zones[] = {"Europe/London", "America/New_York", "Asia/Tokyo"};
    Booking b;
    b.id = QStringLiteral("bk_%1").arg(i, 6, 10, QLatin1Char('0'));
    b.type = QLatin1String(types[i % 4]);
    b.start = start;
    b.end = start.addSecs(30 * 60);
    b.name = QLatin1String(names[i % 6]) + QStringLiteral(" %1").arg(i);
    b.email = QStringLiteral("guest%1@example.com").arg(i);
    b.tz = QLatin1String(zones[i % 3]);
    if (i % 3 == 0)
        b.setNotes(QStringLiteral("Wants to talk about pricing and the onboarding plan"));
    // Cancelled wins when both tests hold: i=77 is cancelled although 77 % 7 == 0, i=14 is
    // pending, and i=1 is confirmed.
    b.status = i % 11 == 0 ? BookingStatus::cancelled : (i % 7 == 0 ? BookingStatus::pending : BookingStatus::confirmed);
    // Meeting links repeat every 50 indices, unlike name and email, which carry the full index.
    b.meet = QStringLiteral("https://meet.example.com/abc-%1").arg(i % 50);
    return b;
}

// History indices continue after the upcoming ones (booking(upcoming + i)), so ids never collide
// between the two lists.
inline Snapshot make(const QDateTime &now, int upcoming = 2500, int history = 7500)
{
    Snapshot s;
    s.account = Account::fromJson(QJsonDocument::fromJson(
                                      R"({"id":1,"email":"ann@example.com","handle":"ann","name":"Ann Lee"})")
                                      .object());
    HostSettings settings;
    settings.owner = QStringLiteral("Ann Lee");
    settings.handle = QStringLiteral("ann");
    settings.timezone = QStringLiteral("UTC");
    const char *slugs[][2] = {{"intro", "Intro Call"}, {"demo", "Product Demo"}, {"review", "Review"}, {"support", "Support"}};
    for (const auto &pair : slugs) {
        EventType t;
        t.id = QLatin1String(pair[0]) + QStringLiteral("-id");
        t.slug = QLatin1String(pair[0]);
        t.title = QLatin1String(pair[1]);
        t.isActive = true;
        t.colorHex = QStringLiteral("#34C759");
        settings.eventTypes.append(t);
    }
    s.settings = settings;
    // About 40 a day: upcoming from half an hour ago on, history before that.
    for (int i = 0; i < upcoming; ++i)
        s.upcoming.append(booking(i, now.addSecs(qint64(i) * 36 * 60 - 15 * 60)));
    // History runs backwards, latest first. i=0 starts at now − 96 min and ends at now − 66 min,
    // clear of the first upcoming booking at now − 15 min. Each later entry is 36 minutes earlier.
    for (int i = 0; i < history; ++i)
        s.history.append(booking(upcoming + i, now.addSecs(-qint64(i + 1) * 36 * 60 - 60 * 60)));
    // savedAt is set to now, the same time both lists are placed around.
    s.savedAt = now;
    return s;
}

} // namespace LargeSnapshot
