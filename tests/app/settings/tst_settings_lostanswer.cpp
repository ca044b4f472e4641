// A settings write whose answer was lost, the web's change after it, and the
// next read: the service's document stays, and the host hears of a change
// of theirs only where that document does not hold it.
#include "support/ModelHarness.h"
#include "support/TestEnvironment.h"

#include <QTest>

#include <functional>

using ModelTest::run;

namespace {

const QString Settings = QStringLiteral("sync/settings");
using Change = std::function<void(HostSettings &)>;

// Monday 9 to 5 with a lunch block.
HostSettings start()
{
    HostSettings s = ModelHarness::hostSettings();
    s.availability = {DayAvailability(2, {TimeRange(540, 1020)})};
    s.focusBlocks = {FocusBlock(QStringLiteral("f1"), 2, TimeRange(720, 780), QStringLiteral("Lunch"))};
    return s;
}

// The host's change: Monday mornings only, and a longer lunch.
void hostsChange(HostSettings &s)
{
    s.availability[0].ranges = {TimeRange(540, 720)};
    s.focusBlocks[0].range = TimeRange(720, 840);
}

QStringList notices(const AppModel &model)
{
    QStringList out;
    for (const BannerState::Entry &entry : model.banners()) {
        if (entry.banner.subject == Banner::Subject::notice)
            out.append(entry.banner.message);
    }
    return out;
}

} // namespace

class TestSettingsLostAnswer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestEnvironment::fix(); }

    void saidOnlyWhereTheWebUndidIt_data()
    {
        QTest::addColumn<Change>("web");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("an evening range added, the block renamed") << Change([](HostSettings &s) {
            s.availability[0].ranges.append(TimeRange(1080, 1200));
            s.focusBlocks[0].label = QStringLiteral("Siesta");
        }) << QStringList();
        QTest::newRow("the morning changed, the block moved")
            << Change([](HostSettings &s) {
                   s.availability[0].ranges = {TimeRange(540, 660)};
                   s.focusBlocks[0].weekday = 3;
               })
            << QStringList{
                   QStringLiteral("Your changes to the hours on Monday and the focus block \u201CLunch\u201D "
                                  "weren't kept: they were changed again on the web.")};
        QTest::newRow("an evening range added, the block moved")
            << Change([](HostSettings &s) {
                   s.availability[0].ranges.append(TimeRange(1080, 1200));
                   s.focusBlocks[0] =
                       FocusBlock(QStringLiteral("f1"), 3, TimeRange(900, 960), QStringLiteral("Lunch"));
               })
            << QStringList{QStringLiteral("Your change to the focus block \u201CLunch\u201D wasn't kept: it "
                                          "was changed again on the web.")};
    }
    void saidOnlyWhereTheWebUndidIt()
    {
        QFETCH(Change, web);
        QFETCH(QStringList, said);
        ModelHarness h;
        h.scriptRefresh({}, {}, start());
        h.scriptEmptyChanges();
        auto model = h.make();
        run(model->refresh(false));
        QVERIFY(model->draftSettings());

        // The write goes and its answer never comes.
        h.transport->fail("PUT", Settings);
        model->editSettings(hostsChange);
        QTRY_VERIFY(h.transport->count("PUT", Settings) == 1 && !model->saving());
        QVERIFY(model->hasUnsavedChanges());

        // The service had taken it; then the web changed the same day and block.
        HostSettings service = start();
        hostsChange(service);
        web(service);
        h.scriptRefresh({}, {}, service);
        run(model->refresh(false));
        QTRY_VERIFY(!model->saving() && !model->hasUnsavedChanges());
        QCOMPARE(h.transport->count("PUT", Settings), 1);
        QCOMPARE(model->draftSettings()->availability, service.availability);
        QCOMPARE(model->draftSettings()->focusBlocks, service.focusBlocks);
        QCOMPARE(notices(*model), said);
    }
};

QTEST_MAIN(TestSettingsLostAnswer)
#include "tst_settings_lostanswer.moc"
