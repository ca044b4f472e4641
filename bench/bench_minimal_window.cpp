// The yardstick for start-up and memory: a Qt Widgets window with one label,
// of the main window's size, marking the same steps of its start as the app.
#include <QApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QMainWindow>

namespace {
Q_LOGGING_CATEGORY(lcStartup, "brindaro.startup", QtWarningMsg)
}

int main(int argc, char **argv)
{
    qCDebug(lcStartup, "phase: main");
    QApplication app(argc, argv);
    qCDebug(lcStartup, "phase: application");
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Hello"), &window));
    window.resize(1180, 760);
    qCDebug(lcStartup, "phase: window built");
    window.show();
    qCDebug(lcStartup, "phase: shown");
    return app.exec();
}
