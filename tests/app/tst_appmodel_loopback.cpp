#include "network/NetworkTransport.h"
#include "core/api/ISODate.h"
#include "support/ModelHarness.h"

#include "core/logic/ChangeTracker.h"
#include "support/FakeService.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using ModelTest::run;

namespace {
// The model's services with the fake service's address and token, over real HTTP.
AppModel::Services overLoopback(ModelHarness &h, const FakeService &service)
{
    h.tokens = std::make_shared<InMemoryTokenStore>(service.token());
    AppModel::Services services = h.services();
    services.transports = std::make_shared<FixedTransportFactory>(NetworkTransport::shared());
    services.clock = Clock::system();
    services.settings->setValue(QStringLiteral("serverURL"), service.baseUrl().toString());
    return services;
}
} // namespace

// The model against the fake service over real loopback HTTP.
class TestAppModelLoopback : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refreshActAndPoll()
    {
        FakeService service;
        QVERIFY(service.start());
        ModelHarness h;
        const AppModel::Services services = overLoopback(h, service);
        AppModel model(services);
        QCOMPARE(model.baseURL(), service.baseUrl());

        run(model.refresh(false));
        QVERIFY2(!model.banner(), qPrintable(model.banner() ? model.banner()->message : QString()));
        QVERIFY(model.lastRefresh());
        QVERIFY(model.snapshot().account);
        QVERIFY(model.snapshot().settings);
        QVERIFY(model.snapshot().google);
        QVERIFY(!model.upcoming().isEmpty());
        QVERIFY(QFile::exists(h.cachePath()));
        QVERIFY(QFile::exists(h.trackerPath()));
        QVERIFY(model.tracker().cursor > ISO::distantPast()); // primed, nothing announced
        QCOMPARE(h.notifications->announcements.size(), 0);

        // Cancelling a booking shows up in the next change poll as a cancellation.
        const Booking target = model.upcoming().first();
        QTest::qWait(20);
        model.cancel(target);
        QTRY_VERIFY(model.banner() && model.banner()->kind == AppModel::Banner::Kind::info);
        QCOMPARE(model.banner()->message, QStringLiteral("Booking cancelled. ") + target.name + QStringLiteral(" was notified."));

        run(model.pollChanges(false));
        QVERIFY(!model.banner() || model.banner()->kind == AppModel::Banner::Kind::info);
        QCOMPARE(h.notifications->announcements.size(), 1);
        QCOMPARE(h.notifications->announcements.first().event.kind, ChangeEvent::Kind::cancelled);
        QCOMPARE(h.notifications->announcements.first().event.booking.id, target.id);
        QVERIFY(ChangeTracker::load(h.trackerPath()).seenCancelled.contains(target.id));
        for (const Booking &b : model.upcoming())
            QVERIFY(b.id != target.id);
    }

    // A cancel that does not reach the service says so; Retry sends it once more.
    void aCancelOverADroppedConnectionSaysSoAndRetryDoesIt()
    {
        FakeService service;
        QVERIFY(service.start());
        ModelHarness h;
        const AppModel::Services services = overLoopback(h, service);
        AppModel model(services);
        run(model.refresh(false));
        QVERIFY(model.lastRefresh());
        const Booking target = model.upcoming().first();

        QVERIFY(service.admin(QStringLiteral("faults?drop=1")));
        model.cancel(target);
        QTRY_VERIFY(model.banner());
        QCOMPARE(model.banner()->message, QStringLiteral("The booking wasn't cancelled: you're offline."));
        QVERIFY(model.banner()->retry);
        QVERIFY(model.offline());
        // The minute's refresh answers, and the failed cancel is still said.
        run(model.refresh(true));
        QVERIFY(!model.offline());
        QCOMPARE(model.banner()->message, QStringLiteral("The booking wasn't cancelled: you're offline."));

        model.retry();
        QTRY_COMPARE(model.banner().value_or(AppModel::Banner{}).message,
                     QStringLiteral("Booking cancelled. ") + target.name + QStringLiteral(" was notified."));
        const QJsonObject stats = QJsonDocument::fromJson(*service.adminAnswer(QStringLiteral("stats"))).object();
        // The dropped one was never read: the service took one cancel.
        QCOMPARE(stats.value(QStringLiteral("posts")).toObject().value(QStringLiteral("/sync/cancel")).toInt(), 1);
        for (const Booking &b : model.upcoming())
            QVERIFY(b.id != target.id);
    }
};

QTEST_MAIN(TestAppModelLoopback)
#include "tst_appmodel_loopback.moc"
