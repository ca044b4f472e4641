#include "app/settings/SettingsEdit.h"
#include "app/settings/SettingsNotices.h"
#include "core/logic/PrivateFile.h"
#include "core/api/APIError.h"
#include "support/ScriptedTransport.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// A document as the service sends it, with a key this app does not know.
HostSettings document(qint64 horizonDays, qint64 minNoticeMinutes = 60)
{
    return HostSettings::fromJson(QJsonObject{{QStringLiteral("owner"), QStringLiteral("Ann")},
                                              {QStringLiteral("horizonDays"), horizonDays},
                                              {QStringLiteral("minNoticeMinutes"), minNoticeMinutes},
                                              {QStringLiteral("workflow"), QJsonObject{{QStringLiteral("remind"), true}}}});
}

unsigned mode(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

// A failure of the save, by the status the service answered (0: no answer).
APIError failure(int status)
{
    switch (status) {
    case 0:
        return APIError::offline();
    case 401:
        return APIError::unauthorized();
    case 429:
        return APIError::rateLimited();
    }
    return APIError::server(status, QStringLiteral("boom"));
}

const QString Settings = QStringLiteral("sync/settings");

QByteArray json(const HostSettings &settings) { return QJsonDocument(settings.toJson()).toJson(QJsonDocument::Compact); }

// A client on `transport` for `address`, with the token fixed as it is now.
QCoro::Task<BrindaroAPI> clientFor(QUrl address, QString token, std::shared_ptr<ScriptedTransport> transport)
{
    BrindaroAPI client(address, [token] { return std::optional<QString>(token); }, transport);
    client.setRetryPause(std::chrono::milliseconds(1));
    co_return client;
}

const SettingsEdit::Owner Ann{QStringLiteral("https://cal.example"), 1};

// The edit on a loopback of the service whose answers the test lines up; every
// request is kept. Reads answer with the document the service keeps, which a
// write it takes replaces.
struct EditFixture {
    QTemporaryDir dir;
    WorkScope scope;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    QString token = QStringLiteral("tok");
    std::unique_ptr<SettingsEdit> edit;

    explicit EditFixture(std::chrono::milliseconds pause = 20ms)
    {
        setDocument(::document(14));
        restart(pause);
    }

    // A new run on the same folder, as after the process ended, on `address`.
    void restart(std::chrono::milliseconds pause = 20ms, const QString &address = Ann.server)
    {
        edit.reset();
        edit = std::make_unique<SettingsEdit>(scope, pause, dir.path(), address, [this, address](CancelToken) {
            return clientFor(QUrl(address), token, transport);
        });
    }

    void setDocument(const HostSettings &document) { transport->keepDocument(Settings, json(document)); }
    // The next write fails as `error` says; the service keeps its document.
    void failNextWrite(const APIError &error)
    {
        switch (error.kind()) {
        case APIError::Kind::offline:
            transport->fail("PUT", Settings);
            break;
        case APIError::Kind::unauthorized:
        case APIError::Kind::notSignedIn:
            transport->respond("PUT", Settings, 401);
            break;
        case APIError::Kind::rateLimited:
            transport->respond("PUT", Settings, 429);
            break;
        case APIError::Kind::server:
            transport->respond("PUT", Settings, error.status(),
                               QJsonDocument(QJsonObject{{QStringLiteral("error"), error.message()}}).toJson());
            break;
        case APIError::Kind::decoding:
            transport->respond("PUT", Settings, 200, "{\"owner\": 7");
            break;
        }
    }
    // The next write is taken, and the service keeps (and answers) `kept`.
    void answerNextWrite(const HostSettings &kept) { transport->respond("PUT", Settings, 200, json(kept)); }

    QList<HostSettings> sent() const
    {
        QList<HostSettings> out;
        for (const ScriptedTransport::Entry &put : transport->requests("PUT", Settings))
            out.append(HostSettings::fromJson(QJsonDocument::fromJson(put.body.value_or(QByteArray())).object()));
        return out;
    }
    int reads() const { return transport->count("GET", Settings); }

    // Ann's document sent, then an edit (a horizon of 30 days) that the
    // service did not get: kept. False when it was not.
    bool keptOffline()
    {
        edit->serviceSent(::document(14), Ann);
        failNextWrite(APIError::offline());
        edit->edit([](HostSettings &s) { s.horizonDays = 30; });
        edit->sendNow();
        return QTest::qWaitFor([this] { return edit->keptFor().has_value(); });
    }

    QString path() const { return edit->filePath(); }
    QJsonObject file() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
};

} // namespace

class TestSettingsEdit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestEnvironment::fix(); }

    // Made on what the cache knows, an edit waits for the service's document
    // and goes as the changed fields on top of it.
    void editBeforeTheServicesDocumentGoesOnTopOfIt()
    {
        EditFixture f;
        QSignalSpy wants(f.edit.get(), &SettingsEdit::wantsService);
        f.edit->setKnown(document(14), Ann);
        QVERIFY(f.edit->edit([](HostSettings &s) { s.minNoticeMinutes = 120; }));
        QCOMPARE(wants.size(), 1);
        QVERIFY(f.edit->waitingForService());
        QVERIFY(!f.edit->pending());
        QVERIFY(!f.edit->banner()); // waiting is not failing

        f.setDocument(document(30));
        f.edit->serviceSent(document(30), Ann);
        QCOMPARE(f.edit->draft()->horizonDays, 30);
        QCOMPARE(f.edit->draft()->minNoticeMinutes, 120);
        QTRY_COMPARE(f.sent().size(), 1);
        QCOMPARE(f.reads(), 1);
        QJsonObject expected = document(30).toJson();
        expected.insert(QStringLiteral("minNoticeMinutes"), 120);
        QCOMPARE(f.sent().first().toJson(), expected);
        QTRY_VERIFY(!f.edit->unsaved());
    }

    // The draft shows the service's answer, a value it normalised included.
    void draftTakesTheSavesAnswer()
    {
        EditFixture f;
        f.edit->serviceSent(document(14), Ann);
        f.answerNextWrite(document(31));
        QSignalSpy saved(f.edit.get(), &SettingsEdit::saved);
        f.edit->edit([](HostSettings &s) { s.horizonDays = 30; });
        QTRY_COMPARE(saved.size(), 1);
        QCOMPARE(f.edit->draft()->horizonDays, 31);
        QVERIFY(!f.edit->unsaved());
        // The base moved too: putting the old value back is a change again.
        f.edit->edit([](HostSettings &s) { s.horizonDays = 14; });
        QTRY_COMPARE(f.sent().size(), 2);
        QCOMPARE(f.sent().last().horizonDays, 14);
    }

    // A value the service stored in its own form is no change of anyone
    // else's: the host's later change of it goes on without a word.
    void theAnswersOwnFormIsNobodyElsesChange()
    {
        EditFixture f;
        f.edit->serviceSent(document(14), Ann);
        const int held = f.transport->hold("PUT", Settings, ScriptedTransport::Reply::json(200, json(document(31))));
        QSignalSpy said(f.edit.get(), &SettingsEdit::notice);
        f.edit->edit([](HostSettings &s) { s.horizonDays = 30; });
        QTRY_COMPARE(f.transport->count("PUT", Settings), 1);
        f.edit->edit([](HostSettings &s) { s.horizonDays = 45; });
        f.transport->release(held);
        QTRY_COMPARE(f.sent().size(), 2);
        QTRY_VERIFY(!f.edit->unsaved());
        QCOMPARE(f.sent().last().horizonDays, 45);
        QCOMPARE(said.size(), 0);
    }

    // On disk from the moment it is made until the service takes it; the next
    // run picks it up and sends it on that run's first document.
    void anUnsentEditOutlivesTheProcess()
    {
        EditFixture f(10s);
        f.edit->serviceSent(document(14), Ann);
        QVERIFY(!QFile::exists(f.path()));
        f.edit->edit([](HostSettings &s) { s.horizonDays = 30; });
        QVERIFY(QFile::exists(f.path()));
        QCOMPARE(mode(f.path()), 0600u);
        QCOMPARE(f.file().value(QStringLiteral("edits")).toObject(), (QJsonObject{{QStringLiteral("horizonDays"), 30}}));
        QCOMPARE(f.file().value(QStringLiteral("base")).toObject(), document(14).toJson());

        f.restart(); // ended inside the pause: nothing was sent
        QVERIFY(f.sent().isEmpty());
        QVERIFY(f.edit->unsaved());
        f.edit->setKnown(document(14), Ann);
        QCOMPARE(f.edit->draft()->horizonDays, 30);
        QVERIFY(f.edit->waitingForService());

        f.failNextWrite(APIError::server(503, {}));
        f.setDocument(document(14, 90));
        f.edit->serviceSent(document(14, 90), Ann);
        QTRY_VERIFY(f.edit->keptFor());
        QCOMPARE(f.sent().last().horizonDays, 30);
        QCOMPARE(f.sent().last().minNoticeMinutes, 90);
        QVERIFY(QFile::exists(f.path()));

        f.setDocument(document(14, 90));
        f.edit->resend();
        QTRY_VERIFY(!f.edit->unsaved());
        QVERIFY(!QFile::exists(f.path()));
        QCOMPARE(f.sent().size(), 2);
        QCOMPARE(f.reads(), 2);

        // Sign-out takes a kept edit and its file with it.
        f.failNextWrite(APIError::offline());
        f.edit->edit([](HostSettings &s) { s.horizonDays = 7; });
        QTRY_VERIFY(f.edit->keptFor());
        f.edit->drop();
        QVERIFY(!QFile::exists(f.path()));
        QVERIFY(!f.edit->draft());
        QVERIFY(!f.edit->banner());
        f.restart();
        QVERIFY(!f.edit->unsaved());
    }

    // What a failure says, and what sends the edit again: an answer of the
    // service once it could not be reached or the host was signed out, only
    // Retry once the service refused.
    void keptEditGoesAgainWhenItsCauseEnds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("signIn");
        QTest::addColumn<bool>("byItself");
        const QString prefix = QStringLiteral("Your changes weren't saved: ");
        QTest::newRow("offline") << 0 << prefix + "you're offline." << false << true;
        QTest::newRow("session expired") << 401
                                         << prefix + "Your session has expired. Sign in again." << true << true;
        QTest::newRow("rate limited") << 429
                                      << prefix + "Too many requests. Try again in a moment." << false << false;
        QTest::newRow("server error") << 500 << prefix + "boom" << false << false;
        QTest::newRow("refused") << 422 << prefix + "boom" << false << false;
    }
    void keptEditGoesAgainWhenItsCauseEnds()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, signIn);
        QFETCH(bool, byItself);
        EditFixture f;
        f.edit->serviceSent(document(14), Ann);
        f.failNextWrite(failure(status));
        f.edit->edit([](HostSettings &s) { s.horizonDays = 30; });
        QTRY_VERIFY(f.edit->banner());
        QCOMPARE(*f.edit->banner(),
                 (Banner{message, Banner::Kind::error, true, signIn, Banner::Subject::unsavedChanges, true}));

        // Changed on the web meanwhile: whatever sends the edit reads the document first.
        f.setDocument(document(14, 240));
        f.edit->serviceReached();
        QTRY_COMPARE(f.sent().size(), byItself ? 2 : 1);
        f.edit->serviceReached(); // once: nothing more
        f.edit->resend();
        QTRY_VERIFY(!f.edit->unsaved());
        QCOMPARE(f.sent().size(), 2);
        QCOMPARE(f.reads(), 2);
        QCOMPARE(f.sent().last().horizonDays, 30);
        QCOMPARE(f.sent().last().minNoticeMinutes, 240);
    }

    // Made for one account on one service, an edit never goes to another.
    // Its own service naming another account drops it, whether it was kept,
    // restored or still in its pause; another service leaves it alone, unseen,
    // until its own is in use again.
    void anEditGoesOnlyToItsOwnAccount()
    {
        const SettingsEdit::Owner otherAccount{QStringLiteral("https://cal.example/"), 2};
        const SettingsEdit::Owner otherService{QStringLiteral("https://other.example"), 1};
        QVERIFY((SettingsEdit::Owner{QStringLiteral("https://cal.example/"), 1}.sameAs(Ann)));

        EditFixture f(10s);
        QVERIFY(f.keptOffline());
        QCOMPARE(f.file().value(QStringLiteral("server")).toString(), Ann.server);
        QCOMPARE(f.file().value(QStringLiteral("account")).toInteger(), 1);

        // A start against another service: nothing of the edit shows or goes there.
        f.restart(10s, otherService.server);
        f.edit->setKnown(document(14), otherService);
        f.edit->serviceSent(document(20), otherService);
        QVERIFY(!f.edit->unsaved());
        QVERIFY(!f.edit->banner());
        QCOMPARE(f.edit->draft()->horizonDays, 20);
        QVERIFY(QFile::exists(f.path()));
        // Back on its own: kept, shown once the service there says whose it
        // is (nothing shows until then), and sent.
        f.edit->ownerChanging(Ann.server);
        QVERIFY(f.edit->unsaved());
        QVERIFY(!f.edit->draft());
        f.edit->serving(Ann);
        QCOMPARE(f.edit->draft()->horizonDays, 30);
        QTRY_VERIFY(!f.edit->unsaved());
        QCOMPARE(f.sent().size(), 2);
        QCOMPARE(f.sent().last().horizonDays, 30);

        // Its own service, another account, while a save waits out its pause.
        f.edit->edit([](HostSettings &s) { s.horizonDays = 7; });
        f.edit->ownerChanging(Ann.server);
        f.edit->sendNow();
        QVERIFY(f.edit->waitingForService());
        QSignalSpy said(f.edit.get(), &SettingsEdit::notice);
        f.edit->serviceSent(document(20), otherAccount);
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.first().first().value<Banner>().message,
                 QStringLiteral("Your unsaved change to your settings was let go: it was made for another account."));
        QVERIFY(!f.edit->unsaved());
        QVERIFY(!QFile::exists(f.path()));
        QCOMPARE(f.edit->draft()->horizonDays, 20);
        QCOMPARE(f.sent().size(), 2);
        QCOMPARE(f.reads(), 2);
    }

    // One edit is kept: an edit made on another service replaces one that
    // waits for its own, and says so.
    void anEditElsewhereReplacesTheWaitingOneAndSaysSo()
    {
        const SettingsEdit::Owner otherService{QStringLiteral("https://other.example"), 1};
        EditFixture f(10s);
        QVERIFY(f.keptOffline());

        f.restart(10s, otherService.server);
        f.edit->serviceSent(document(20), otherService);
        QSignalSpy said(f.edit.get(), &SettingsEdit::notice);
        f.edit->edit([](HostSettings &s) { s.minNoticeMinutes = 5; });
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.first().first().value<Banner>().message,
                 QStringLiteral("Your unsaved change for cal.example was let go: only the change made here is kept."));
        QCOMPARE(f.file().value(QStringLiteral("server")).toString(), otherService.server);
        QCOMPARE(f.edit->draft()->horizonDays, 20);
    }

    // The notice names as much of the dropped edit's address as tells it from the service in use.
    void theLetGoNoticeTellsTheServicesApart_data()
    {
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("inUse");
        QTest::addColumn<QString>("named");
        QTest::newRow("other hosts") << "https://cal.example" << "https://other.example" << "cal.example";
        QTest::newRow("one host, two ports") << "http://127.0.0.1:8080" << "http://127.0.0.1:9090" << "127.0.0.1:8080";
        QTest::newRow("a port against the default") << "https://cal.example" << "https://cal.example:8443"
                                                    << "cal.example:443";
        QTest::newRow("one host and port, two paths") << "https://cal.example/eu" << "https://cal.example/us"
                                                      << "https://cal.example/eu";
    }
    void theLetGoNoticeTellsTheServicesApart()
    {
        QFETCH(QString, dropped);
        QFETCH(QString, inUse);
        QFETCH(QString, named);
        QCOMPARE(SettingsNotices::otherServiceEditDropped(dropped, inUse).message,
                 QStringLiteral("Your unsaved change for %1 was let go: only the change made here is kept.").arg(named));
    }

    // A file that does not read is kept aside, and said once.
    void anEditFileThatDoesNotReadIsSetAside()
    {
        EditFixture f;
        // Cut off in the middle, as by a full disk.
        const QByteArray whole = UnsavedEdit{Ann, document(14), document(30), std::nullopt, std::nullopt}.toFile();
        QVERIFY(PrivateFile::write(f.path(), whole.left(whole.size() / 2), true));
        f.restart();
        QVERIFY(f.edit->restoreFailed());
        QVERIFY(!f.edit->unsaved());
        QVERIFY(!QFile::exists(f.path()));
        QFile aside(f.path() + QLatin1String(SettingsEdit::asideSuffix));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), whole.left(whole.size() / 2));
        f.restart();
        QVERIFY(!f.edit->restoreFailed());
    }

    // Refused, the edit waits for the host: no answer of the service, no quit
    // and no restart sends it. Retry does, on a document read first; Discard
    // lets it go.
    void aRefusalWaitsForTheHost()
    {
        const auto refused = [] { return APIError::server(422, QStringLiteral("Sunday overlaps a focus block")); };
        EditFixture f;
        f.edit->serviceSent(document(14), Ann);
        f.failNextWrite(refused());
        f.edit->edit([](HostSettings &s) { s.horizonDays = 30; });
        QTRY_COMPARE(f.edit->keptFor(), SettingsEdit::Cause::refused);
        QCOMPARE(f.edit->banner()->message, QStringLiteral("Your changes weren't saved: Sunday overlaps a focus block"));
        QVERIFY(f.edit->banner()->retry && f.edit->banner()->discard);
        f.edit->serviceReached();
        f.edit->sendNow();

        f.restart();
        f.edit->setKnown(document(14), Ann);
        QCOMPARE(f.edit->banner()->message, QStringLiteral("Your changes weren't saved: Sunday overlaps a focus block"));
        QVERIFY(!f.edit->waitingForService());
        f.edit->serviceSent(document(14, 90), Ann);
        QCOMPARE(f.edit->draft()->horizonDays, 30);
        QCOMPARE(f.edit->draft()->minNoticeMinutes, 90);
        f.edit->serviceReached();
        f.edit->sendNow();
        QTest::qWait(30);
        QCOMPARE(f.sent().size(), 1);
        QCOMPARE(f.reads(), 1);

        f.setDocument(document(14, 120));
        f.failNextWrite(refused());
        f.edit->resend();
        QTRY_COMPARE(f.sent().size(), 2);
        QCOMPARE(f.reads(), 2);
        QCOMPARE(f.sent().last().horizonDays, 30);
        QCOMPARE(f.sent().last().minNoticeMinutes, 120);
        QTRY_COMPARE(f.edit->keptFor(), SettingsEdit::Cause::refused);

        f.edit->discard();
        QVERIFY(!f.edit->unsaved());
        QVERIFY(!f.edit->banner());
        QVERIFY(!QFile::exists(f.path()));
        QCOMPARE(f.edit->draft()->horizonDays, 14);
        QCOMPARE(f.edit->draft()->minNoticeMinutes, 120);
    }

    // Taken with an answer that does not read: not a failure of the edit; the
    // document the service keeps has to be read anew.
    void anAnswerThatDoesNotReadIsNoFailure()
    {
        EditFixture f;
        f.edit->serviceSent(document(14), Ann);
        f.failNextWrite(APIError::decoding(QStringLiteral("no owner")));
        QSignalSpy unread(f.edit.get(), &SettingsEdit::savedUnread);
        f.edit->edit([](HostSettings &s) { s.horizonDays = 30; });
        QTRY_COMPARE(unread.size(), 1);
        QVERIFY(!f.edit->unsaved());
        QVERIFY(!f.edit->banner());
        QVERIFY(!QFile::exists(f.path()));
    }

    // No document could be had: the waiting edit says so, and the first
    // document that comes sends it, whatever kept the last one away.
    void editWithoutADocumentIsKeptUntilOneComes()
    {
        EditFixture f;
        f.edit->setKnown(document(14), Ann);
        f.edit->edit([](HostSettings &s) { s.horizonDays = 30; });
        f.edit->serviceUnavailable(std::make_exception_ptr(APIError::server(500, QStringLiteral("down"))));
        QCOMPARE(f.edit->banner()->message, QStringLiteral("Your changes weren't saved: down"));
        f.edit->serviceReached(); // no document yet: nothing to build on
        QVERIFY(f.sent().isEmpty());
        f.setDocument(document(14, 90));
        f.edit->serviceSent(document(14, 90), Ann);
        QTRY_COMPARE(f.sent().size(), 1);
        QCOMPARE(f.sent().first().horizonDays, 30);
        QCOMPARE(f.sent().first().minNoticeMinutes, 90);
        QTRY_VERIFY(!f.edit->banner());
    }
};

QTEST_GUILESS_MAIN(TestSettingsEdit)
#include "tst_settingsedit.moc"
