// The yardstick for start-up and memory: a Qt Widgets window with one label.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Hello"), &window));
    window.resize(940, 620);
    window.show();
    return app.exec();
}
