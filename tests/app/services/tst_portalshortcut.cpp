// The GlobalShortcuts portal client against a fake portal on a private bus.
#include "PrivateBus.h"
#include "app/services/PortalShortcut.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Answers CreateSession and BindShortcuts as the portal does: a request path
// at once, the result later as a Response signal on that path.
class FakePortal : public QDBusVirtualObject {
public:
    // The fake keeps its own connection so press can send Activated signals outside any method
    // call.
    explicit FakePortal(QDBusConnection bus) : m_bus(std::move(bus)) {}

    bool withInterface = true;
    // The same code is sent in the Response to both CreateSession and BindShortcuts.
    uint answer = 0;          // 0 granted, 1 cancelled by the user
    // Sends session_handle either as an object path or as a string; the client must accept both
    // forms.
    bool sessionAsPath = true;
    QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/1_2/brindaro");
    // These three record what BindShortcuts received, so the tests can inspect them.
    QString boundId;
    QString boundTrigger;
    QString boundSession;

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QList<QVariant> args = message.arguments();
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
            // A property read of the shortcuts interface gets the unsigned value 1 in a variant;
            // with withInterface off, or for any other interface, it gets InvalidArgs, which looks
            // like a portal without the interface.
            if (!withInterface || args.value(0).toString() != PortalShortcut::interface) {
                connection.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("No such interface")));
                return true;
            }
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return true;
        }
        if (message.member() == QLatin1String("CreateSession")) {
            const QVariantMap options = qdbus_cast<QVariantMap>(args.value(0));
            const QVariant handle = sessionAsPath ? QVariant::fromValue(QDBusObjectPath(session)) : QVariant(session);
            // The handle_token from the options names the request path on which the Response
            // arrives.
            respond(message, connection, options.value(QStringLiteral("handle_token")).toString(),
                    {{QStringLiteral("session_handle"), handle}});
            return true;
        }
        if (message.member() == QLatin1String("BindShortcuts")) {
            // Reads the session handle, then the array of (id, properties) structures, then the
            // options at index 3; index 2 is not read.
            boundSession = args.value(0).value<QDBusObjectPath>().path();
            const QDBusArgument list = args.value(1).value<QDBusArgument>();
            list.beginArray();
            // With several shortcuts, only the last id and trigger would be kept; the tests bind
            // just one.
            while (!list.atEnd()) {
                QVariantMap properties;
                list.beginStructure();
                list >> boundId >> properties;
                list.endStructure();
                boundTrigger = properties.value(QStringLiteral("preferred_trigger")).toString();
            }
            list.endArray();
            const QVariantMap options = qdbus_cast<QVariantMap>(args.value(3));
            respond(message, connection, options.value(QStringLiteral("handle_token")).toString(), {});
            return true;
        }
        // Any other member is left unhandled here.
        return false;
    }

    // Emits Activated from the portal path the way the portal would, with the session, the
    // shortcut id, a zero timestamp and the token in the options.
    void press(const QString &sessionPath, const QString &id, const QString &token)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(PortalShortcut::path, PortalShortcut::interface, QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(sessionPath)) << id << qulonglong(0)
               << QVariantMap{{QStringLiteral("activation_token"), token}};
        m_bus.send(signal);
    }

private:
    void respond(const QDBusMessage &message, const QDBusConnection &connection, const QString &token,
                 const QVariantMap &results)
    {
        // Uses the same requestPath function as the client, built from the caller's unique name,
        // so the paths match.
        const QString request = PortalShortcut::requestPath(message.service(), token);
        // The reply carrying the request path goes out before the Response signal, so the client
        // must cope with a Response that arrives right after the reply.
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage response =
            QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << answer << results;
        QDBusConnection(connection).send(response);
    }

    QDBusConnection m_bus;
};

} // namespace

class TestPortalShortcut : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateBus> bus;
    std::unique_ptr<FakePortal> portal;
    // Held in an optional so cleanup can drop the connection before the bus.
    std::optional<QDBusConnection> portalBus;

    PortalShortcut::Shortcut shortcut() const
    {
        // The shortcut id, its description and the preferred trigger.
        return {QStringLiteral("share"), QStringLiteral("Share open times"), QStringLiteral("CTRL+ALT+LOGO+s")};
    }

private Q_SLOTS:
    void init()
    {
        bus = std::make_unique<PrivateBus>();
        QVERIFY(bus->isValid());
        portalBus = bus->connect();
        portal = std::make_unique<FakePortal>(*portalBus);
        // The fake takes the portal's well-known name and object path on the private bus.
        QVERIFY(portalBus->registerService(PortalShortcut::service));
        QVERIFY(portalBus->registerVirtualObject(PortalShortcut::path, portal.get()));
    }
    void cleanup()
    {
        // The object is unregistered before the fake is deleted, and the connection is dropped
        // before the bus.
        portalBus->unregisterObject(PortalShortcut::path);
        portal.reset();
        portalBus.reset();
        bus.reset();
    }

    void requestPathFollowsTheSendersName()
    {
        // The unique name ":1.42" loses its colon and has its dot replaced by an underscore,
        // giving 1_42 in the path.
        QCOMPARE(PortalShortcut::requestPath(QStringLiteral(":1.42"), QStringLiteral("tok")),
                 QStringLiteral("/org/freedesktop/portal/desktop/request/1_42/tok"));
    }

    void bindsAndReportsPresses_data()
    {
        QTest::addColumn<bool>("sessionAsPath");
        QTest::newRow("session handle as path") << true;
        QTest::newRow("session handle as text") << false;
    }
    void bindsAndReportsPresses()
    {
        QFETCH(bool, sessionAsPath);
        portal->sessionAsPath = sessionAsPath;
        // The client gets its own connection, so its unique name differs from the portal's and its
        // request paths are built from it.
        PortalShortcut client(bus->connect(), shortcut());
        QSignalSpy bound(&client, &PortalShortcut::bound);
        QSignalSpy activated(&client, &PortalShortcut::activated);
        client.start();
        QVERIFY(bound.wait(5000));
        QCOMPARE(client.state(), PortalShortcut::State::bound);
        QCOMPARE(portal->boundId, QStringLiteral("share"));
        QCOMPARE(portal->boundTrigger, QStringLiteral("CTRL+ALT+LOGO+s"));
        // The session handle from CreateSession's Response must reach BindShortcuts unchanged,
        // whichever form it came in.
        QCOMPARE(portal->boundSession, portal->session);

        // Another session's or another shortcut's press is not ours.
        portal->press(QStringLiteral("/org/freedesktop/portal/desktop/session/9/other"), QStringLiteral("share"), {});
        portal->press(portal->session, QStringLiteral("other"), {});
        // Only this press matches both the session and the shortcut id; the first two must not
        // emit activated.
        portal->press(portal->session, QStringLiteral("share"), QStringLiteral("token-1"));
        QVERIFY(activated.wait(5000));
        QCOMPARE(activated.size(), 1);
        // activated carries the press's activation token.
        QCOMPARE(activated.first().first().toString(), QStringLiteral("token-1"));
    }

    void unavailable_data()
    {
        QTest::addColumn<bool>("withInterface");
        QTest::addColumn<uint>("answer");
        // The first row fails at the property check before any session is created; in the second,
        // answer 1 makes the first Response a refusal.
        QTest::newRow("portal without the interface") << false << 0u;
        QTest::newRow("declined") << true << 1u;
    }
    void unavailable()
    {
        QFETCH(bool, withInterface);
        QFETCH(uint, answer);
        portal->withInterface = withInterface;
        portal->answer = answer;
        PortalShortcut client(bus->connect(), shortcut());
        QSignalSpy unavailable(&client, &PortalShortcut::unavailable);
        client.start();
        QVERIFY(unavailable.wait(5000));
        QCOMPARE(client.state(), PortalShortcut::State::unavailable);
        // In both cases, no BindShortcuts call reached the fake.
        QVERIFY(portal->boundId.isEmpty());
    }

    void noPortalOnTheBus()
    {
        // With no portal name on the bus, the client must reach unavailable instead of waiting
        // forever.
        portalBus->unregisterService(PortalShortcut::service);
        PortalShortcut client(bus->connect(), shortcut());
        QSignalSpy unavailable(&client, &PortalShortcut::unavailable);
        client.start();
        QVERIFY(unavailable.wait(5000));
    }
};

QTEST_GUILESS_MAIN(TestPortalShortcut)
#include "tst_portalshortcut.moc"
