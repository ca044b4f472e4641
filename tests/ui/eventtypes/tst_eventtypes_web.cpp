// The event type editor against real HTTP to the fake service, while the web
// changes the same type: what either side changed stays changed, and nothing
// the host typed on the way to a refused text goes out.
#include "network/NetworkTransport.h"
#include "support/FakeService.h"
#include "support/ModelHarness.h"
#include "support/TestEnvironment.h"
#include "ui/eventtypes/EventTypeEditor.h"
#include "ui/eventtypes/EventTypesLogic.h"
#include "ui/eventtypes/EventTypesView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

// Counts the writes that go on the wire and hands everything to the real transport.
class CountingTransport : public HTTPTransport {
public:
    explicit CountingTransport(std::shared_ptr<HTTPTransport> inner) : m_inner(std::move(inner)) {}
    QCoro::Task<HTTPResponse> send(HTTPRequest request, CancelToken cancel) override
    {
        if (request.method == "PUT")
            puts.append(request);
        HTTPResponse response = co_await m_inner->send(std::move(request), std::move(cancel));
        co_return response;
    }
    QList<HTTPRequest> puts;

private:
    std::shared_ptr<HTTPTransport> m_inner;
};

const QString consultation = QStringLiteral("consultation");

QJsonObject typeIn(const QJsonObject &settings, const QString &slugOrId)
{
    for (const QJsonValue &t : settings.value(u"eventTypes").toArray()) {
        if (t[u"slug"].toString() == slugOrId || t[u"id"].toString() == slugOrId)
            return t.toObject();
    }
    return {};
}

} // namespace

class TestEventTypesWeb : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeService> service;
    std::unique_ptr<ModelHarness> harness;
    std::shared_ptr<CountingTransport> wire;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<EventTypesView> page;
    QString id; // Consultation's

    // A model on the fake service, its first refresh done, the page open on Consultation.
    bool open(std::chrono::milliseconds pause = std::chrono::milliseconds(150))
    {
        service = std::make_unique<FakeService>();
        if (!service->start())
            return false;
        harness = std::make_unique<ModelHarness>();
        harness->tokens = std::make_shared<InMemoryTokenStore>(service->token());
        harness->timings.saveDelay = pause;
        wire = std::make_shared<CountingTransport>(NetworkTransport::shared());
        AppModel::Services services = harness->services();
        services.transports = std::make_shared<FixedTransportFactory>(wire);
        services.clock = Clock::system();
        services.settings->setValue(QStringLiteral("serverURL"), service->baseUrl().toString());
        model = std::make_unique<AppModel>(services);
        ModelTest::run(model->refresh(false));
        if (!model->draftSettings())
            return false;
        id = typeIn(serviceSettings(), consultation).value(u"id").toString();

        page = std::make_unique<EventTypesView>(model.get(), nullptr);
        page->resize(980, 900);
        page->show();
        auto *list = page->findChild<QAbstractItemView *>(QStringLiteral("typesList"));
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (model->draftSettings()->eventTypes.at(row).id == id) {
                const QRect place = list->visualRect(list->model()->index(row, 0));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
            }
        }
        // The editor of the first type goes after the click.
        return QTest::qWaitFor([this] { return page->findChildren<EventTypeEditor *>().size() == 1; })
            && editor()->typeId() == id;
    }

    EventTypeEditor *editor() const { return page->findChild<EventTypeEditor *>(); }
    template <typename T> T *field(const QString &name) const { return editor()->findChild<T *>(name); }

    QJsonObject serviceSettings() const
    {
        return QJsonDocument::fromJson(service->adminAnswer(QStringLiteral("settings"), "{}").value_or(QByteArray()))
            .object();
    }
    QJsonObject onService() const { return typeIn(serviceSettings(), id); }
    EventType inDraft() const { return *EventTypesLogic::find(model->draftSettings()->eventTypes, id); }

    // As the host would change Consultation on the web.
    bool changeOnWeb(const QJsonObject &fields)
    {
        QJsonArray types = serviceSettings().value(u"eventTypes").toArray();
        for (qsizetype i = 0; i < types.size(); ++i) {
            QJsonObject t = types.at(i).toObject();
            if (t.value(u"id").toString() != id)
                continue;
            for (auto it = fields.begin(); it != fields.end(); ++it)
                t.insert(it.key(), it.value());
            types[i] = t;
        }
        return service->admin(QStringLiteral("settings"),
                              QJsonDocument(QJsonObject{{QStringLiteral("eventTypes"), types}}).toJson());
    }

    QStringList notices() const
    {
        QStringList out;
        for (const BannerState::Entry &entry : model->banners()) {
            if (entry.key.startsWith(QLatin1String("notice:")))
                out.append(entry.banner.message);
        }
        return out;
    }

    // No save is waiting for its pause or on its way, and none starts in two pauses.
    void waitQuiet()
    {
        QTRY_VERIFY(!model->hasUnsavedChanges() && !model->saving());
        QTest::qWait(int(harness->timings.saveDelay.count()) * 2);
        QTRY_VERIFY(!model->saving());
    }

private Q_SLOTS:
    void initTestCase() { TestEnvironment::fix(); }
    void cleanup()
    {
        page.reset();
        model.reset();
        harness.reset();
        wire.reset();
        service.reset();
    }

    // The web changes the description and the duration of the type open here:
    // the editor shows them, and the host's next step goes out on top of them.
    void editorTakesTheWebsNewerValues()
    {
        QVERIFY(open());
        const QJsonObject before = onService();
        QCOMPARE(before.value(u"minutes").toInt(), 30);
        const QString webText = QStringLiteral("Bring one question; we leave with a plan.");
        QVERIFY(changeOnWeb({{QStringLiteral("description"), webText}, {QStringLiteral("minutes"), 45}}));
        ModelTest::run(model->refresh(false));

        QCOMPARE(field<QPlainTextEdit>(QStringLiteral("descriptionField"))->toPlainText(), webText);
        auto *duration = field<QComboBox>(QStringLiteral("durationPicker"));
        QCOMPARE(duration->currentData().toLongLong(), 45);
        QCOMPARE(editor()->edited().minutes, 45);

        auto *buffer = field<QSpinBox>(QStringLiteral("bufferBefore"));
        buffer->setFocus(Qt::TabFocusReason);
        QTest::keyClick(buffer, Qt::Key_Up);
        QTRY_COMPARE(wire->puts.size(), 1);
        waitQuiet();
        QCOMPARE(wire->puts.size(), 1);
        const QJsonObject after = onService();
        QCOMPARE(after.value(u"description").toString(), webText);
        QCOMPARE(after.value(u"minutes").toInt(), 45);
        QCOMPARE(after.value(u"bufferBefore").toInt(), before.value(u"bufferBefore").toInt() + 5);
        QCOMPARE(notices(), QStringList());
    }

    // The host types in the description while the web changes it: the host's
    // text stays in the field and goes out, the web's other change stays,
    // and the host is told the web's description was not kept.
    void fieldBeingTypedKeepsTheHostsText_data()
    {
        QTest::addColumn<bool>("refresh");
        QTest::newRow("found by the save's own read") << false;
        QTest::newRow("brought by a refresh in the pause") << true;
    }
    void fieldBeingTypedKeepsTheHostsText()
    {
        QFETCH(bool, refresh);
        // Room for the refresh inside the pause.
        QVERIFY(open(refresh ? std::chrono::milliseconds(3000) : std::chrono::milliseconds(150)));
        auto *description = field<QPlainTextEdit>(QStringLiteral("descriptionField"));
        const QString hosts = description->toPlainText() + QStringLiteral(" Bring notes.");
        if (!refresh)
            QVERIFY(changeOnWeb({{QStringLiteral("description"), QStringLiteral("From the web")},
                                 {QStringLiteral("minutes"), 45}}));
        description->setFocus();
        QTest::keyClick(description, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(description, QStringLiteral(" Bring notes."));
        QCOMPARE(description->toPlainText(), hosts);
        if (refresh) {
            QVERIFY(changeOnWeb({{QStringLiteral("description"), QStringLiteral("From the web")},
                                 {QStringLiteral("minutes"), 45}}));
            ModelTest::run(model->refresh(false));
            QCOMPARE(wire->puts.size(), 0);
            QCOMPARE(field<QComboBox>(QStringLiteral("durationPicker"))->currentData().toLongLong(), 45);
        }
        QTRY_COMPARE_WITH_TIMEOUT(wire->puts.size(), 1, 15000);
        waitQuiet();
        QCOMPARE(description->toPlainText(), hosts);
        QCOMPARE(description->textCursor().position(), int(hosts.size()));
        QCOMPARE(onService().value(u"description").toString(), hosts);
        QCOMPARE(onService().value(u"minutes").toInt(), 45);
        QCOMPARE(notices(), QStringList{QStringLiteral("The change made on the web to the description of "
                                                       "\u201CConsultation\u201D wasn't kept: you changed it "
                                                       "here at the same time.")});
    }

    // Typed key by key, a link on its way to another type's sends none of its
    // beginnings: the type keeps its link through the pause; typed on to a
    // free link, that link goes once.
    void refusedLinkSendsNoPrefix_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("another type's link") << QStringLiteral("intro-call") << QStringLiteral("intro-call");
        QTest::newRow("a double hyphen typed into one") << QStringLiteral("deep--dive") << QStringLiteral("deep-dive");
    }
    void refusedLinkSendsNoPrefix()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QVERIFY(open());
        auto *slug = field<QLineEdit>(QStringLiteral("slugField"));
        auto *problem = field<QLabel>(QStringLiteral("slugProblem"));
        slug->setFocus();
        slug->selectAll();
        QTest::keyClicks(slug, keys);
        QCOMPARE(slug->text(), shown);
        QVERIFY(problem->isVisible());
        QCOMPARE(inDraft().slug, consultation);
        waitQuiet();
        QCOMPARE(wire->puts.size(), 0);
        QCOMPARE(onService().value(u"slug").toString(), consultation);

        QTest::keyClicks(slug, QStringLiteral("-2"));
        QVERIFY(!problem->isVisible());
        QTRY_COMPARE(wire->puts.size(), 1);
        waitQuiet();
        QCOMPARE(wire->puts.size(), 1);
        QCOMPARE(onService().value(u"slug").toString(), shown + QStringLiteral("-2"));
    }

    // A title erased key by key leaves no letter on the type: it keeps its
    // name while the field is blank, and the new name goes once.
    void erasedTitleSendsNoLetterLeft()
    {
        QVERIFY(open());
        auto *title = field<QLineEdit>(QStringLiteral("titleField"));
        title->setFocus();
        title->end(false);
        while (!title->text().isEmpty())
            QTest::keyClick(title, Qt::Key_Backspace);
        QVERIFY(field<QLabel>(QStringLiteral("titleProblem"))->isVisible());
        QCOMPARE(inDraft().title, QStringLiteral("Consultation"));
        waitQuiet();
        QCOMPARE(wire->puts.size(), 0);

        QTest::keyClicks(title, QStringLiteral("Advice"));
        QTRY_COMPARE(wire->puts.size(), 1);
        waitQuiet();
        QCOMPARE(wire->puts.size(), 1);
        QCOMPARE(onService().value(u"title").toString(), QStringLiteral("Advice"));
    }
};

QTEST_MAIN(TestEventTypesWeb)
#include "tst_eventtypes_web.moc"
