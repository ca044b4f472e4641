// The desktop's animation setting, read from a fake portal on a private bus.
#include "PrivateBus.h"
#include "app/services/AnimationSetting.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Answers ReadOne as portals of version 2 do, or only the older Read, whose
// value comes wrapped in one more variant.
class FakeSettingsPortal : public QDBusVirtualObject {
public:
    explicit FakeSettingsPortal(QDBusConnection bus) : m_bus(std::move(bus)) {}

    bool readOne = true;
    QVariant animations = true;
    int reads = 0;

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QList<QVariant> args = message.arguments();
        const bool ours = args.value(0) == AnimationSetting::group && args.value(1) == AnimationSetting::key;
        ++reads;
        if (message.member() == QLatin1String("ReadOne") && readOne && ours) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(animations))));
            return true;
        }
        if (message.member() == QLatin1String("Read") && ours) {
            const QDBusVariant inner(animations);
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(inner)))));
            return true;
        }
        if (!ours) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), {}));
            return true;
        }
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method")));
        return true;
    }

    void change(const QString &group, const QString &key, const QVariant &value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(AnimationSetting::path, AnimationSetting::interface,
                                                         QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        m_bus.send(signal);
    }

private:
    QDBusConnection m_bus;
};

} // namespace

class TestAnimationSetting : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateBus> bus;
    std::unique_ptr<FakeSettingsPortal> portal;
    std::optional<QDBusConnection> portalBus;

    void servePortal()
    {
        QVERIFY(portalBus->registerService(AnimationSetting::service));
        QVERIFY(portalBus->registerVirtualObject(AnimationSetting::path, portal.get()));
    }

    // Sends one change; true once the client has announced something.
    bool announced(const QString &group, const QString &key, const QVariant &value, const QSignalSpy &spy)
    {
        portal->change(group, key, value);
        return !spy.isEmpty();
    }

private Q_SLOTS:
    void init()
    {
        bus = std::make_unique<PrivateBus>();
        QVERIFY(bus->isValid());
        portalBus = bus->connect();
        portal = std::make_unique<FakeSettingsPortal>(*portalBus);
    }
    void cleanup()
    {
        portalBus->unregisterObject(AnimationSetting::path);
        portal.reset();
        portalBus.reset();
        bus.reset();
    }

    void readsThenFollowsChanges_data()
    {
        QTest::addColumn<bool>("readOne");
        QTest::newRow("ReadOne") << true;
        QTest::newRow("only the older Read") << false;
    }
    void readsThenFollowsChanges()
    {
        QFETCH(bool, readOne);
        servePortal();
        portal->readOne = readOne;
        portal->animations = false;
        AnimationSetting setting(bus->connect());
        QSignalSpy changed(&setting, &AnimationSetting::changed);
        setting.start();
        QVERIFY(changed.wait(5000));
        QCOMPARE(changed.takeFirst().first().toBool(), false);
        QCOMPARE(setting.value(), std::optional<bool>(false));

        // The subscription is live once a change gets through.
        QTRY_VERIFY_WITH_TIMEOUT(announced(AnimationSetting::group, AnimationSetting::key, true, changed), 5000);
        QCOMPARE(setting.value(), std::optional<bool>(true));
        // The tries sent before may still be on their way, each announced as it lands;
        // signals keep their order, so a different value and back drains them.
        portal->change(AnimationSetting::group, AnimationSetting::key, false);
        QTRY_VERIFY(changed.last().first().toBool() == false);
        portal->change(AnimationSetting::group, AnimationSetting::key, true);
        QTRY_VERIFY(changed.last().first().toBool());
        changed.clear();

        // Another key, another group, or a value that is no Boolean says nothing.
        portal->change(AnimationSetting::group, QStringLiteral("cursor-size"), false);
        portal->change(QStringLiteral("org.other"), AnimationSetting::key, false);
        portal->change(AnimationSetting::group, AnimationSetting::key, QStringLiteral("no"));
        portal->change(AnimationSetting::group, AnimationSetting::key, false);
        QVERIFY(changed.wait(5000));
        QTest::qWait(100);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toBool(), false);
        QCOMPARE(setting.value(), std::optional<bool>(false));
    }

    void withoutPortalNothingIsSaid()
    {
        AnimationSetting setting(bus->connect());
        QSignalSpy changed(&setting, &AnimationSetting::changed);
        setting.start();
        QVERIFY(!changed.wait(300));
        QCOMPARE(setting.value(), std::nullopt);
    }

    void doesNotWaitForTheAnswer()
    {
        servePortal();
        AnimationSetting setting(bus->connect());
        setting.start();
        // The call is on its way; the answer comes through the event loop.
        QCOMPARE(setting.value(), std::nullopt);
        QTRY_COMPARE(setting.value(), std::optional<bool>(true));
    }
};

QTEST_GUILESS_MAIN(TestAnimationSetting)
#include "tst_animationsetting.moc"
