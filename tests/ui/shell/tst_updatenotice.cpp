/*
 * Checks when the update notice appears and what it offers. A table crosses each result kind with
 * whether the user asked for the check, and the pure UpdateNotice::texts call must agree with it.
 * A second test wires a real Updater to an UpdateNotice and a recording desktop service, and emits
 * the updater's checked signal by hand. The box that opens must show its text as plain text, and
 * its download button must hand the result's URL to the desktop service.
 */
#include "support/RecordingDesktopServices.h"
#include "ui/shell/UpdateNotice.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using Kind = Updater::Result::Kind;

class TestUpdateNotice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("userInitiated");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("offersDownload");
        // An available update is shown whether or not the user asked. "Up to date" and "failed"
        // are shown only after a check the user started. Only an available update offers a
        // download.
        QTest::newRow("available, automatic") << int(Kind::available) << false << true << true;
        QTest::newRow("available, asked") << int(Kind::available) << true << true << true;
        QTest::newRow("up to date, automatic") << int(Kind::upToDate) << false << false << false;
        QTest::newRow("up to date, asked") << int(Kind::upToDate) << true << true << false;
        QTest::newRow("failed, automatic") << int(Kind::failed) << false << false << false;
        QTest::newRow("failed, asked") << int(Kind::failed) << true << true << false;
    }

    void texts()
    {
        QFETCH(int, kind);
        QFETCH(bool, userInitiated);
        QFETCH(bool, shown);
        QFETCH(bool, offersDownload);
        // The version and message are set in every row, whatever the kind. An available row can
        // then look for both 2.1 and the running 2.0 in the body, and a failed row can compare the
        // body with the message word for word.
        Updater::Result result;
        result.kind = Kind(kind);
        result.version = QStringLiteral("2.1");
        result.message = QStringLiteral("The feed could not be read.");
        const auto texts = UpdateNotice::texts(result, userInitiated, QStringLiteral("2.0"));
        QCOMPARE(texts.has_value(), shown);
        if (!texts)
            return;
        QCOMPARE(texts->offersDownload, offersDownload);
        if (result.kind == Kind::available)
            QVERIFY(texts->body.contains(QStringLiteral("2.1")) && texts->body.contains(QStringLiteral("2.0")));
        if (result.kind == Kind::failed)
            QCOMPARE(texts->body, result.message);
    }

    void downloadButtonOpensThePage()
    {
        auto desktop = std::make_shared<RecordingDesktopServices>();
        QTemporaryDir dir;
        // The updater's settings go to an ini file inside a QTemporaryDir, which is removed when
        // the test ends.
        Updater updater(nullptr, std::make_shared<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat),
                        Clock::system(), Updater::Options{});
        UpdateNotice notice(&updater, desktop, QStringLiteral("2.0"));
        Updater::Result result;
        result.kind = Kind::available;
        // The version carries markup on purpose. Together with the PlainText check below, it shows
        // that a feed value is never rendered as rich text in the box.
        result.version = QStringLiteral("<b>2.1</b>");
        result.downloadUrl = QUrl(QStringLiteral("https://downloads.example.com/brindaro"));
        // Emitting checked directly drives the notice without a network check. False marks the
        // check as automatic, which the table above still shows for an available update.
        Q_EMIT updater.checked(result, false);
        QMessageBox *box = notice.window();
        QVERIFY(box);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        auto *download = box->findChild<QPushButton *>(QStringLiteral("openDownload"));
        QVERIFY(download);
        download->click();
        QCOMPARE(desktop->opened, QList<QUrl>{result.downloadUrl});
    }
};

QTEST_MAIN(TestUpdateNotice)
#include "tst_updatenotice.moc"
