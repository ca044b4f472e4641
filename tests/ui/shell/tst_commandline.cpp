/*
 * Runs the built application binary as a child process with the display variables removed, and
 * checks that the help and version options answer on standard output and exit with code zero. The
 * data function pairs each argument list with strings the output must contain. The test function
 * starts the process, allows thirty seconds, and on failure prints the captured error or output
 * stream.
 */
#include "core/BuildInfo.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// The real binary, started where no display exists.
class CommandLineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answersWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected");
        const QStringList help{QStringLiteral("Usage:"), QStringLiteral("--server <url>"), QStringLiteral("--share")};
        QTest::newRow("--help") << QStringList{"--help"} << help;
        QTest::newRow("-h") << QStringList{"-h"} << help;
        // The help text is still expected when another option comes before the help flag.
        QTest::newRow("help among others") << QStringList{"--share", "--help"} << help;
        QTest::newRow("--version") << QStringList{"--version"}
                                   << QStringList{QStringLiteral("Brindaro ") + QString::fromLatin1(BuildInfo::version)};
    }
    void answersWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With these removed the process has no platform or display to reach, so these options
        // have to be answered before any display is needed.
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        QProcess app;
        app.setProcessEnvironment(environment);
        app.start(QStringLiteral(BRINDARO_APP), arguments);
        QVERIFY(app.waitForFinished(30000));
        const QString out = QString::fromUtf8(app.readAllStandardOutput());
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        // Standard error becomes the failure message, so a non-zero exit shows why.
        QVERIFY2(app.exitCode() == 0, qPrintable(QString::fromUtf8(app.readAllStandardError())));
        for (const QString &text : expected)
            QVERIFY2(out.contains(text), qPrintable(out));
    }
};

// Starts the test without a GUI application, so the test process needs no display either.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
