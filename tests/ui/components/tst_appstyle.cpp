// The application style: the platform's, with our own toolbar extension arrows.
#include "ui/components/AppStyle.h"
#include "ui/components/Icons.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Qt's plugins mapped into this process, by folder.
QStringList mappedPlugins()
{
    // /proc/self/maps has one mapped file per line, with the path as the last space-separated
    // field. Where it can't be opened, the single "<no maps>" entry makes the empty-list
    // comparison fail rather than pass.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no maps>")};
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // Only the image-format and icon-engine plugin folders count. One library mapped in
        // several segments appears on several lines, so the duplicates are removed below.
        for (const char *folder : {"/imageformats/", "/iconengines/"}) {
            if (line.contains(folder))
                found.append(QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1)));
        }
    }
    found.removeDuplicates();
    return found;
}

// Icons are compared by their rendered 20×20 image, not by QIcon identity, so two separately built
// icons with the same glyph compare equal.
QImage shown(const QIcon &icon)
{
    return icon.pixmap(20, 20).toImage();
}

} // namespace

class TestAppStyle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Set once for the whole run, before any widget is made; QApplication takes ownership of
        // the style.
        QApplication::setStyle(new AppStyle);
    }

    // First, while nothing else in this process has asked for an image file.
    void toolbarLoadsNoImagePlugin()
    {
        QMainWindow window;
        auto *toolbar = window.addToolBar(QStringLiteral("Main"));
        toolbar->addAction(Icons::icon(QStringLiteral("arrow.clockwise")), QStringLiteral("Refresh"));
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Taken right after the window is exposed, before either icon is turned into an image
        // below.
        QCOMPARE(mappedPlugins(), QStringList());
        // The lookup depends on the object name Qt gives the toolbar's extension button; a null
        // result fails the test before the icon is read.
        auto *extension = toolbar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(extension);
        QCOMPARE(shown(extension->icon()), shown(Icons::icon(QStringLiteral("chevron.right.2"))));
    }

    void extensionArrows_data()
    {
        // The standard pixmap is carried as an int and cast back to QStyle::StandardPixmap in
        // extensionArrows.
        QTest::addColumn<int>("pixmap");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("horizontal") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << Qt::LeftToRight
                                    << QStringLiteral("chevron.right.2");
        // A right-to-left layout expects the horizontal arrow to point left.
        QTest::newRow("horizontal, right to left") << int(QStyle::SP_ToolBarHorizontalExtensionButton)
                                                   << Qt::RightToLeft << QStringLiteral("chevron.left.2");
        QTest::newRow("vertical") << int(QStyle::SP_ToolBarVerticalExtensionButton) << Qt::LeftToRight
                                  << QStringLiteral("chevron.down.2");
    }
    void extensionArrows()
    {
        QFETCH(int, pixmap);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, symbol);
        QWidget widget;
        // The widget is never shown; it is passed to standardIcon only so the style can read its
        // layout direction.
        widget.setLayoutDirection(direction);
        const QIcon icon = QApplication::style()->standardIcon(QStyle::StandardPixmap(pixmap), nullptr, &widget);
        QCOMPARE(shown(icon), shown(Icons::icon(symbol)));
    }
};

QTEST_MAIN(TestAppStyle)
#include "tst_appstyle.moc"
