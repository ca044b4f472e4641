#include "network/NetworkTransport.h"
#include "core/api/ISODate.h"
#include "support/ModelHarness.h"

#include "core/logic/AvailabilityMath.h"
#include "core/logic/ChangeTracker.h"
#include "support/FakeService.h"

#include <QFile>
#include <QJsonArray>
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
// What the service keeps now; `change` first, as the host would change it on the web.
HostSettings serviceSettings(FakeService &service, const QJsonObject &change = {})
{
    const QByteArray answer =
        service.adminAnswer(QStringLiteral("settings"), QJsonDocument(change).toJson(QJsonDocument::Compact)).value_or("{}");
    return HostSettings::fromJson(QJsonDocument::fromJson(answer).object());
}

QJsonArray availabilityJson(const QList<DayAvailability> &days)
{
    QJsonArray array;
    for (const DayAvailability &day : days)
        array.append(day.toJson());
    return array;
}

QList<TimeRange> hoursOn(const HostSettings &settings, int weekday)
{
    for (const DayAvailability &day : settings.availability) {
        if (day.weekday == weekday)
            return day.ranges;
    }
    return {};
}

// A started service and a model that has refreshed from it.
struct Loopback {
    FakeService service;
    ModelHarness h;
    std::unique_ptr<AppModel> model;

    bool start()
    {
        if (!service.start())
            return false;
        model = std::make_unique<AppModel>(overLoopback(h, service));
        run(model->refresh(false));
        return model->lastRefresh().has_value();
    }
};

void setDay(AppModel &model, int weekday, TimeRange range)
{
    model.editSettings([weekday, range](HostSettings &s) { s.availability = AvailabilityMath::set(s.availability, weekday, {range}); });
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
        Loopback f;
        QVERIFY(f.start());
        FakeService &service = f.service;
        AppModel &model = *f.model;
        const Booking target = model.upcoming().first();

        QVERIFY(service.admin(QStringLiteral("faults?drop=1")));
        model.cancel(target);
        QTRY_VERIFY(model.banner());
        QCOMPARE(model.banner()->message,
                 QStringLiteral("The booking with ") + target.name + QStringLiteral(" wasn't cancelled: you're offline."));
        QVERIFY(model.banner()->retry);
        QVERIFY(model.offline());
        // The minute's refresh answers, and the failed cancel is still said.
        run(model.refresh(true));
        QVERIFY(!model.offline());
        QCOMPARE(model.banner()->message, QStringLiteral("The booking with ") + target.name
                                              + QStringLiteral(" wasn't cancelled: the connection was lost."));

        model.retry();
        QTRY_COMPARE(model.banner().value_or(AppModel::Banner{}).message,
                     QStringLiteral("Booking cancelled. ") + target.name + QStringLiteral(" was notified."));
        const QJsonObject stats = QJsonDocument::fromJson(*service.adminAnswer(QStringLiteral("stats"))).object();
        // The dropped one was never read: the service took one cancel.
        QCOMPARE(stats.value(QStringLiteral("posts")).toObject().value(QStringLiteral("/sync/cancel")).toInt(), 1);
        for (const Booking &b : model.upcoming())
            QVERIFY(b.id != target.id);
    }

    // The web changes Wednesday and the notice long after the app's last
    // refresh; the host adds Saturday: all three are on the service.
    void aSaveKeepsWhatTheWebChangedMeanwhile()
    {
        Loopback f;
        QVERIFY(f.start());
        FakeService &service = f.service;
        AppModel &model = *f.model;
        const HostSettings before = serviceSettings(service);
        serviceSettings(service, {{QStringLiteral("minNoticeMinutes"), 240},
                                  {QStringLiteral("availability"),
                                   availabilityJson(AvailabilityMath::set(before.availability, 4, {TimeRange(600, 720)}))}});

        setDay(model, 7, TimeRange(540, 720));
        QTRY_VERIFY(!model.hasUnsavedChanges() && !model.saving());
        const HostSettings after = serviceSettings(service);
        QCOMPARE(after.minNoticeMinutes, 240);
        QCOMPARE(hoursOn(after, 4), QList<TimeRange>{TimeRange(600, 720)});
        QCOMPARE(hoursOn(after, 7), QList<TimeRange>{TimeRange(540, 720)});
        QCOMPARE(model.draftSettings()->minNoticeMinutes, 240);
        QVERIFY(!model.banner());
    }

    // Four edits over a connection that comes and goes, the web changing a
    // rule in between: once it is back, the service has every edit and the
    // web's change, and no banner is left.
    void editsOverAConnectionThatComesAndGoes()
    {
        Loopback f;
        QVERIFY(f.start());
        FakeService &service = f.service;
        AppModel &model = *f.model;
        const QList<int> days{2, 3, 5, 6};
        for (int i = 0; i < days.size(); ++i) {
            // Two dropped connections: a read's two tries, or a read and its write.
            QVERIFY(service.admin(QStringLiteral("faults?drop=%1").arg(i % 2 ? 1 : 2)));
            setDay(model, days[i], TimeRange(480 + 60 * i, 960));
            if (i == 1)
                serviceSettings(service, {{QStringLiteral("horizonDays"), 45}});
            QTest::qWait(400);
        }
        QVERIFY(service.admin(QStringLiteral("reset")));
        run(model.pollChanges(false)); // back: an answer sends what is kept
        QTRY_VERIFY_WITH_TIMEOUT(!model.hasUnsavedChanges() && !model.saving(), 10000);
        const HostSettings after = serviceSettings(service);
        for (int i = 0; i < days.size(); ++i)
            QCOMPARE(hoursOn(after, days[i]), QList<TimeRange>{TimeRange(480 + 60 * i, 960)});
        QCOMPARE(after.horizonDays, 45);
        QCOMPARE(*model.draftSettings(), after);
        QVERIFY2(!model.banner(), qPrintable(model.banner().value_or(AppModel::Banner{}).message));
        QVERIFY(!model.offline());
    }

    // The service keeps a write whose answer never comes: the edit stays
    // kept; Discard shows what the service holds now, the edit included.
    void discardAfterAWriteWhoseAnswerWasLost()
    {
        Loopback f;
        QVERIFY(f.start());
        FakeService &service = f.service;
        AppModel &model = *f.model;
        QVERIFY(service.admin(QStringLiteral("faults?takeThenDrop=1")));
        setDay(model, 7, TimeRange(540, 720));
        QTRY_VERIFY(model.banner() && model.banner()->subject == AppModel::Banner::Subject::unsavedChanges
                    && model.banner()->kind == AppModel::Banner::Kind::error);
        QCOMPARE(hoursOn(serviceSettings(service), 7), QList<TimeRange>{TimeRange(540, 720)});

        model.discardUnsavedChanges();
        QTRY_VERIFY(!model.loading());
        QCOMPARE(hoursOn(*model.draftSettings(), 7), QList<TimeRange>{TimeRange(540, 720)});
        QVERIFY(!model.hasUnsavedChanges());
        QVERIFY(!model.banner());
    }
};

QTEST_MAIN(TestAppModelLoopback)
#include "tst_appmodel_loopback.moc"
