#include "support/ModelHarness.h"

#include <QJsonDocument>
#include <QTest>

using ModelTest::run;

namespace {
// What a service may hold that this app cannot fully read: an event type
// without a slug, a location it does not know, a question that is not text,
// no time zone, and keys it has never heard of.
const QByteArray stored = R"({"owner":"Ann","handle":"ann","minNoticeMinutes":60,"horizonDays":14,
 "workflow":{"remind":true},
 "eventTypes":[{"id":"A","slug":"intro","location":"zoom","questions":["Why?",3]},
               {"title":"Draft without slug"},{"slug":"deep","title":"Deep"}],
 "availability":[{"weekday":2,"ranges":[{"start":540,"end":1020}]},{"weekday":3,"hours":"9-5"}],
 "focusBlocks":[],"busyCalendarIDs":["primary"]})";

QJsonObject storedObject()
{
    return QJsonDocument::fromJson(stored).object();
}
} // namespace

// A settings edit sends back the service's document with only that edit in it.
class TestSettingsRoundTrip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void minimumNoticeEditKeepsTheRest_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("after a refresh") << false;
        QTest::newRow("after a restart, before any refresh") << true;
    }

    void minimumNoticeEditKeepsTheRest()
    {
        QFETCH(bool, restart);
        ModelHarness h;
        // Decoded settings encode back to the document they came from.
        h.scriptRefresh({}, {}, HostSettings::fromJson(storedObject()));
        h.scriptEmptyChanges();
        auto model = h.make();
        run(model->refresh(false));
        QVERIFY(model->snapshot().settings);
        if (restart) {
            model.reset();
            model = h.make();
            QVERIFY(model->snapshot().settings);
        }

        QJsonObject expected = storedObject();
        expected.insert(QStringLiteral("minNoticeMinutes"), 120);
        h.transport->respond("PUT", QStringLiteral("sync/settings"), 200, QJsonDocument(expected).toJson());
        model->editSettings([](HostSettings &s) { s.minNoticeMinutes = 120; });
        QTRY_COMPARE(h.transport->count("PUT", QStringLiteral("sync/settings")), 1);
        const auto put = h.transport->requests("PUT", QStringLiteral("sync/settings")).first();
        QVERIFY(put.body);
        QCOMPARE(QJsonDocument::fromJson(*put.body).object(), expected);
        QTRY_VERIFY(!model->saving());
        QVERIFY(!model->banner());
    }
};

QTEST_MAIN(TestSettingsRoundTrip)
#include "tst_settings_roundtrip.moc"
