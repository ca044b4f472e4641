/*
 * Tests Notifier, which posts booking notifications and timed reminders to the freedesktop
 * Notifications service over D-Bus and reports clicks back through the responded signal. Each test
 * gets a new private bus with two connections: one serves FakeNotifications, which records every
 * Notify call, and the Notifier uses the other, together with a TestClock set to a fixed instant.
 * cleanup tears these down in reverse order, so the Notifier never outlives its bus. The tests
 * cover the exact Notify arguments, replacement by id, filtering of incoming signals by sender and
 * id, reminder timing and content, and the authorized check.
 */
#include "app/services/Notifier.h"

#include "PrivateBus.h"
#include "support/FakeNotifications.h"
#include "support/TestClock.h"
#include "support/TestEnvironment.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QtTest>

#include <QCoro/QCoroTask>

namespace {

// The trailing "Z" in every time string makes all test times UTC.
QDateTime at(const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// Builds a booking for the same attendee; tests vary only the id, start, status, meeting link and
// type.
Booking booking(const QString &id, const QDateTime &start, BookingStatus status = BookingStatus::confirmed,
                std::optional<QString> meet = std::nullopt, const QString &type = QStringLiteral("intro"))
{
    Booking b;
    b.id = id;
    b.type = type;
    b.start = start;
    // 1800 s, so every booking lasts 30 minutes.
    b.end = start.addSecs(1800);
    b.name = QStringLiteral("Ada Lovelace");
    b.email = QStringLiteral("ada@example.com");
    b.tz = QStringLiteral("UTC");
    b.status = status;
    b.meet = meet;
    return b;
}

// The caller starts this coroutine without awaiting it and turns the event loop with
// QTRY_VERIFY(done) until the reply sets both flags, so the pointed-to locals stay alive as long
// as the task needs them.
QCoro::Task<void> ask(Notifier *notifier, bool *answer, bool *done)
{
    *answer = co_await notifier->authorized();
    *done = true;
}

} // namespace

class TestNotifier : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<PrivateBus> m_bus;
    // A QDBusConnection with an empty name is an unconnected placeholder until init assigns a real
    // connection.
    QDBusConnection m_serverBus{QString()};
    QDBusConnection m_appBus{QString()};
    std::unique_ptr<FakeNotifications> m_server;
    std::shared_ptr<TestClock> m_clock;
    std::unique_ptr<Notifier> m_notifier;

private Q_SLOTS:
    void initTestCase() { TestEnvironment::fix(); }

    void init()
    {
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY(m_bus->isValid());
        m_serverBus = m_bus->connect();
        m_appBus = m_bus->connect();
        QVERIFY(m_serverBus.isConnected() && m_appBus.isConnected());
        m_server = std::make_unique<FakeNotifications>();
        // ExportAllSlots makes the fake's public slots callable as D-Bus methods at the
        // Notifications path.
        QVERIFY(m_serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), m_server.get(),
                                           QDBusConnection::ExportAllSlots));
        QVERIFY(m_serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
        m_clock = std::make_shared<TestClock>(at("2024-03-05T12:00:00Z"));
        // The Notifier shares the clock, so reminder times are computed from the fixed instant
        // rather than the real time.
        m_notifier = std::make_unique<Notifier>(m_appBus, m_clock);
    }

    void cleanup()
    {
        // Teardown runs in reverse order of setup: the notifier first, then the server, then both
        // connections, and the bus last.
        m_notifier.reset();
        m_server.reset();
        m_serverBus = QDBusConnection(QString());
        m_appBus = QDBusConnection(QString());
        m_bus.reset();
    }

    void announceSendsExactArguments()
    {
        ChangeEvent event{ChangeEvent::Kind::booked, booking(QStringLiteral("bk1"), at("2024-03-05T14:30:00Z"))};
        m_notifier->announce(event, QStringLiteral("Intro & Call")); // a server without markup gets it as is
        // Notify is sent asynchronously, so the test waits until the fake has recorded the call.
        QTRY_COMPARE(m_server->calls.size(), 1);
        const auto &c = m_server->calls[0];
        QCOMPARE(c.app, QStringLiteral("Brindaro"));
        // replaces 0 asks for a new notification, and a timeout of -1 leaves expiry to the server.
        QCOMPARE(c.replaces, 0u);
        QCOMPARE(c.icon, QString());
        QCOMPARE(c.summary, QStringLiteral("New booking: Ada Lovelace"));
        QString body = c.body;
        body.replace(QChar(0x202F), u' '); // ICU puts a narrow no-break space before the day period
        QCOMPARE(body, QStringLiteral("Intro & Call \u00B7 Tue, Mar 5, 2:30 PM"));
        // Actions are sent as key/label pairs: "default" for a click on the notification itself
        // and OPEN for the View button.
        QCOMPARE(c.actions, (QStringList{"default", "View", "OPEN", "View"}));
        QCOMPARE(c.timeout, -1);
    }

    void bodyStaysPlainTextOnMarkupServers()
    {
        m_server->capabilities << QStringLiteral("body-markup");
        const Booking b = booking(QStringLiteral("bk9"), at("2024-03-05T14:30:00Z"));
        // Once the server advertises body-markup, the characters &, < and > in the title are sent
        // as entities, so they show literally instead of acting as markup.
        m_notifier->announce({ChangeEvent::Kind::booked, b}, QStringLiteral("R&D <b>sync</b>"));
        m_notifier->announce({ChangeEvent::Kind::cancelled, b}, QStringLiteral("Q&A"));
        QTRY_COMPARE(m_server->calls.size(), 2);
        QVERIFY2(m_server->calls[0].body.startsWith(QStringLiteral("R&amp;D &lt;b&gt;sync&lt;/b&gt; \u00B7 Tue, Mar 5")),
                 qPrintable(m_server->calls[0].body));
        QVERIFY(m_server->calls[1].body.startsWith(QStringLiteral("Q&amp;A \u00B7 ")));
        // The summary is plain text by the protocol itself.
        QCOMPARE(m_server->calls[0].summary, QStringLiteral("New booking: Ada Lovelace"));
    }

    void repeatedIdentifierReplaces()
    {
        ChangeEvent cancelled{ChangeEvent::Kind::cancelled, booking(QStringLiteral("bk2"), at("2024-03-06T09:00:00Z"))};
        m_notifier->announce(cancelled, QStringLiteral("Meeting"));
        QTRY_COMPARE(m_server->calls.size(), 1);
        // The second announce can only name the first notification's id after the Notify reply
        // carrying that id has been handled; the short wait lets the reply arrive.
        QTest::qWait(50); // the id comes back with the reply
        m_notifier->announce(cancelled, QStringLiteral("Meeting"));
        QTRY_COMPARE(m_server->calls.size(), 2);
        QCOMPARE(m_server->calls[0].summary, QStringLiteral("Cancelled: Ada Lovelace"));
        QVERIFY(m_server->calls[0].body.startsWith(QStringLiteral("Meeting \u00B7 Wed, Mar 6, 9:00")));
        QVERIFY(m_server->calls[0].body.endsWith(QStringLiteral(" was cancelled")));
        // Same booking and same kind, so the second Notify replaces the first by the id the server
        // gave it.
        QCOMPARE(m_server->calls[1].replaces, m_server->calls[0].id);

        // A different kind for the same booking is a different notification.
        ChangeEvent booked{ChangeEvent::Kind::booked, cancelled.booking};
        m_notifier->announce(booked, QStringLiteral("Meeting"));
        QTRY_COMPARE(m_server->calls.size(), 3);
        // Notifications are keyed by booking and kind: booked after cancelled sends replaces 0.
        QCOMPARE(m_server->calls[2].replaces, 0u);
    }

    void respondedOnlyForOwnNotifications()
    {
        // responded is declared on NotificationCenter, which the spy requires Notifier to be.
        QSignalSpy responded(m_notifier.get(), &NotificationCenter::responded);
        ChangeEvent event{ChangeEvent::Kind::booked,
                          booking(QStringLiteral("bk3"), at("2024-03-05T14:30:00Z"), BookingStatus::confirmed,
                                  QStringLiteral("https://meet.example.com/abc"))};
        m_notifier->announce(event, QStringLiteral("Intro"));
        QTRY_COMPARE(m_server->calls.size(), 1);
        // The fake assigns this id; the notifier learns it from the Notify reply.
        const uint ours = m_server->calls[0].id;
        QTest::qWait(50);

        // Another application's notification.
        QVERIFY(emitSignal(m_serverBus, QStringLiteral("ActionInvoked"), {999u, QStringLiteral("default")}));
        // Someone other than the server claiming to speak for it.
        QDBusConnection intruder = m_bus->connect();
        // The intruder's connection does not own the Notifications name, so its signals must be
        // ignored even when they carry our id.
        QVERIFY(emitSignal(intruder, QStringLiteral("ActionInvoked"), {ours, QStringLiteral("JOIN")}));
        // Tokens for bringing a window forward: another's, an intruder's, then the server's for ours.
        QVERIFY(emitSignal(m_serverBus, QStringLiteral("ActivationToken"), {999u, QStringLiteral("theirs")}));
        QVERIFY(emitSignal(intruder, QStringLiteral("ActivationToken"), {ours, QStringLiteral("forged")}));
        // Only the server's token for our id is kept, and it is attached to the next action on
        // that id.
        QVERIFY(emitSignal(m_serverBus, QStringLiteral("ActivationToken"), {ours, QStringLiteral("token-1")}));
        // The server, about ours.
        QVERIFY(emitSignal(m_serverBus, QStringLiteral("ActionInvoked"), {ours, QStringLiteral("OPEN")}));

        QTRY_COMPARE(responded.size(), 1);
        // The extra wait makes sure that none of the rejected signals causes a late emission.
        QTest::qWait(100);
        QCOMPARE(responded.size(), 1);
        QCOMPARE(responded[0][0].toString(), QStringLiteral("OPEN"));
        // The payload carries the booking id, the meeting link and the activation token.
        const QVariantMap data = responded[0][1].toMap();
        QCOMPARE(data.value(QStringLiteral("booking")).toString(), QStringLiteral("bk3"));
        QCOMPARE(data.value(QStringLiteral("meet")).toString(), QStringLiteral("https://meet.example.com/abc"));
        QCOMPARE(data.value(QStringLiteral("activationToken")).toString(), QStringLiteral("token-1"));

        // A token goes with one action only.
        QVERIFY(emitSignal(m_serverBus, QStringLiteral("ActionInvoked"), {ours, QStringLiteral("default")}));
        QTRY_COMPARE(responded.size(), 2);
        // The token was used up by the first action, so the second action comes without it.
        QVERIFY(!responded[1][1].toMap().contains(QStringLiteral("activationToken")));

        // Once closed, its id may belong to someone else.
        QVERIFY(emitSignal(m_serverBus, QStringLiteral("NotificationClosed"), {ours, 2u}));
        QTest::qWait(50);
        // After NotificationClosed the notifier forgets the id, so an action on it no longer emits
        // responded.
        QVERIFY(emitSignal(m_serverBus, QStringLiteral("ActionInvoked"), {ours, QStringLiteral("default")}));
        QTest::qWait(100);
        QCOMPARE(responded.size(), 2);
    }

    void reminderSelection_data()
    {
        QTest::addColumn<qint64>("startsIn"); // seconds from now
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("firesIn"); // -1: no reminder
        const int confirmed = int(BookingStatus::confirmed);
        // A reminder is due at the start minus the lead time: 180 s - 300 s is already past, so no
        // reminder; 360 s - 300 s fires in 60 s.
        QTest::newRow("3 min away, 5 before: passed") << 180LL << 5 << confirmed << -1LL;
        QTest::newRow("6 min away, 5 before") << 360LL << 5 << confirmed << 60LL;
        // A reminder due exactly now is dropped, so the due time must be strictly after now.
        QTest::newRow("reminder exactly now") << 300LL << 5 << confirmed << -1LL;
        // Due time 48 h + 300 s - 300 s = 172800 s is excluded; one second earlier, 172799 s is
        // included.
        QTest::newRow("reminder exactly 48 h ahead") << 48 * 3600LL + 300 << 5 << confirmed << -1LL;
        QTest::newRow("reminder just inside 48 h") << 48 * 3600LL + 299 << 5 << confirmed << 48 * 3600LL - 1;
        // A lead of 0 minutes is treated as one: 600 s - 60 s = 540 s, although the title below
        // still says "in 0 min".
        QTest::newRow("zero minutes counts as one") << 600LL << 0 << confirmed << 540LL;
        // Pending bookings get reminders; cancelled and rejected bookings do not.
        QTest::newRow("pending booking") << 600LL << 5 << int(BookingStatus::pending) << 300LL;
        QTest::newRow("cancelled") << 600LL << 5 << int(BookingStatus::cancelled) << -1LL;
        QTest::newRow("rejected") << 600LL << 5 << int(BookingStatus::rejected) << -1LL;
    }
    void reminderSelection()
    {
        QFETCH(qint64, startsIn);
        QFETCH(int, minutes);
        QFETCH(int, status);
        QFETCH(qint64, firesIn);
        const QDateTime now = m_clock->now();
        // The status is stored in the data column as an int and is cast back through
        // BookingStatus::Value.
        m_notifier->scheduleReminders({booking(QStringLiteral("b1"), now.addSecs(startsIn), BookingStatus(BookingStatus::Value(status)))}, minutes, {});
        const auto pending = m_notifier->pendingRequests();
        if (firesIn < 0) {
            QVERIFY(pending.isEmpty());
            return;
        }
        QCOMPARE(pending.size(), 1);
        // Reminder identifiers are "soon-" followed by the booking id.
        QCOMPARE(pending[0].identifier, QStringLiteral("soon-b1"));
        QCOMPARE(pending[0].fireAt, now.addSecs(firesIn));
        QCOMPARE(pending[0].title, QStringLiteral("Meeting with Ada Lovelace in %1 min").arg(minutes));
    }

    void reminderContent()
    {
        const QDateTime now = m_clock->now();
        // titles maps a booking type to its display name; an unknown type falls back to "Meeting".
        QHash<QString, QString> titles{{QStringLiteral("intro"), QStringLiteral("Intro Call")}};
        m_notifier->scheduleReminders(
            {booking(QStringLiteral("m"), now.addSecs(3600), BookingStatus::confirmed, QStringLiteral("https://meet.example.com/x")),
             booking(QStringLiteral("n"), now.addSecs(7200), BookingStatus::confirmed, std::nullopt, QStringLiteral("unknown"))},
            10, titles);
        const auto pending = m_notifier->pendingRequests();
        QCOMPARE(pending.size(), 2);
        QCOMPARE(pending[0].title, QStringLiteral("Intro Call with Ada Lovelace in 10 min"));
        // The start time is 13:00 UTC, an hour after the clock's noon, and the body shows it in
        // 12-hour format.
        QVERIFY(pending[0].body.startsWith(QStringLiteral("1:00")));
        // A valid meeting link adds " · Google Meet" to the body, the MEETING category, and the
        // link in the data.
        QVERIFY(pending[0].body.endsWith(QStringLiteral(" \u00B7 Google Meet")));
        QCOMPARE(pending[0].category, QStringLiteral("MEETING"));
        QCOMPARE(pending[0].data.value(QStringLiteral("meet")).toString(), QStringLiteral("https://meet.example.com/x"));
        QCOMPARE(pending[1].title, QStringLiteral("Meeting with Ada Lovelace in 10 min"));
        QVERIFY(!pending[1].body.contains(QStringLiteral("Google Meet")));
        QCOMPARE(pending[1].data.value(QStringLiteral("meet")).toString(), QString());
        QCOMPARE(pending[1].data.value(QStringLiteral("booking")).toString(), QStringLiteral("n"));

        // A rebuild replaces every reminder; an empty list leaves none.
        m_notifier->scheduleReminders({booking(QStringLiteral("o"), now.addSecs(3600))}, 5, titles);
        // Each scheduleReminders call replaces the whole pending set, so the two reminders become
        // one.
        QCOMPARE(m_notifier->pendingRequests().size(), 1);
        QCOMPARE(m_notifier->pendingRequests()[0].identifier, QStringLiteral("soon-o"));
        m_notifier->removePending({QStringLiteral("soon-o")});
        QVERIFY(m_notifier->pendingRequests().isEmpty());
        m_notifier->scheduleReminders({booking(QStringLiteral("o"), now.addSecs(3600))}, 5, titles);
        // Scheduling an empty list clears everything that was pending.
        m_notifier->scheduleReminders({}, 5, titles);
        QVERIFY(m_notifier->pendingRequests().isEmpty());
    }

    void reminderWithoutWebLinkOffersNoJoin_data()
    {
        QTest::addColumn<QString>("meet");
        // None of these rows has a web scheme, so the link is dropped entirely: no Google Meet
        // suffix, no meet value and no JOIN action.
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)");
        QTest::newRow("no scheme") << QStringLiteral("meet.example.com/x");
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd");
    }

    void reminderWithoutWebLinkOffersNoJoin()
    {
        QFETCH(QString, meet);
        const QDateTime now = m_clock->now();
        m_notifier->scheduleReminders({booking(QStringLiteral("m"), now.addSecs(3600), BookingStatus::confirmed, meet)}, 10, {});
        const auto pending = m_notifier->pendingRequests();
        QCOMPARE(pending.size(), 1);
        QVERIFY(!pending[0].body.contains(QStringLiteral("Google Meet")));
        QCOMPARE(pending[0].data.value(QStringLiteral("meet")).toString(), QString());
        QVERIFY(!Notifier::actionsFor(pending[0]).contains(QStringLiteral("JOIN")));
    }

    void reminderIsPostedWhenDue()
    {
        // A real clock moved forward so the reminder falls due 300 ms from now.
        struct ShiftedClock : Clock {
            // Adds shiftMs to the real UTC time, so the test can move the notifier's "now" forward
            // without waiting.
            qint64 shiftMs = 0;
            QDateTime now() const override { return QDateTime::currentDateTimeUtc().addMSecs(shiftMs); }
        };
        auto clock = std::make_shared<ShiftedClock>();
        // The fixture's notifier is replaced, because its fixed TestClock never lets time pass.
        m_notifier = std::make_unique<Notifier>(m_appBus, clock);
        // The start is 5 min 300 ms away with a 5-minute lead, so r1's reminder is due in 300 ms
        // and r2's an hour after that.
        const QDateTime start = clock->now().addSecs(300).addMSecs(300);
        m_notifier->scheduleReminders({booking(QStringLiteral("r1"), start, BookingStatus::confirmed, QStringLiteral("https://m.example/1")),
                                       booking(QStringLiteral("r2"), start.addSecs(3600))},
                                      5, {});
        QCOMPARE(m_notifier->pendingRequests().size(), 2);
        QTest::qWait(100);
        // At 100 ms nothing has been posted yet, which shows the reminder does not fire early.
        QCOMPARE(m_server->calls.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->calls.size(), 1, 3000);
        QCOMPARE(m_server->calls[0].summary, QStringLiteral("Meeting with Ada Lovelace in 5 min"));
        QCOMPARE(m_server->calls[0].actions, (QStringList{"default", "View", "JOIN", "Join Meet", "OPEN", "View"}));
        // Posting a reminder removes it from the pending list.
        QCOMPARE(m_notifier->pendingRequests().size(), 1);

        // The machine sleeps through the second one; waking re-arms from the wall clock.
        clock->shiftMs = 3600 * 1000 + 1000;
        // After a 1 h 1 s jump, r2's due time (about 1 h 300 ms away) is already past, so rearm,
        // which re-times reminders from the clock's current time, posts it right away.
        m_notifier->rearm();
        QTRY_COMPARE(m_server->calls.size(), 2);
        QVERIFY(m_notifier->pendingRequests().isEmpty());

        // A reminder posted again replaces the shown one.
        QTest::qWait(50);
        clock->shiftMs = 0;
        // Back on real time, a new reminder for r1 falls due about 100 ms from now.
        m_notifier->scheduleReminders({booking(QStringLiteral("r1"), clock->now().addSecs(300).addMSecs(100))}, 5, {});
        QTRY_COMPARE(m_server->calls.size(), 3);
        // It has the same identifier, soon-r1, as the first posted reminder, so it replaces that
        // notification by its id.
        QCOMPARE(m_server->calls[2].replaces, m_server->calls[0].id);
    }

    void removeAllPendingStopsReminders()
    {
        m_notifier->scheduleReminders({booking(QStringLiteral("x"), m_clock->now().addSecs(3600))}, 5, {});
        m_notifier->removeAllPending();
        QVERIFY(m_notifier->pendingRequests().isEmpty());
    }

    void authorizedWhenServerAnswers()
    {
        bool answer = false, done = false;
        // ask runs until its first await; QTRY_VERIFY turns the event loop until the answer
        // arrives.
        ask(m_notifier.get(), &answer, &done);
        QTRY_VERIFY(done);
        QVERIFY(answer);

        // With the service name gone, authorized must resolve to false instead of hanging.
        m_serverBus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        done = false;
        ask(m_notifier.get(), &answer, &done);
        QTRY_VERIFY(done);
        QVERIFY(!answer);
    }

    void noBusIsSilent()
    {
        // A connection name that was never opened gives a disconnected QDBusConnection; every call
        // must do nothing, authorized must finish as false, and nothing may reach the fake server.
        Notifier lonely(QDBusConnection(QStringLiteral("no-such-connection")), m_clock);
        ChangeEvent event{ChangeEvent::Kind::booked, booking(QStringLiteral("z"), m_clock->now())};
        lonely.announce(event, QStringLiteral("T"));
        lonely.scheduleReminders({booking(QStringLiteral("z"), m_clock->now().addSecs(3600))}, 5, {});
        bool answer = true, done = false;
        ask(&lonely, &answer, &done);
        QTRY_VERIFY(done);
        QVERIFY(!answer);
        QCOMPARE(m_server->calls.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestNotifier)
#include "tst_notifier.moc"
