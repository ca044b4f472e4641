// The about window: version line, fixed links and the maker's card.
#include "core/BuildInfo.h"
#include "support/ModelHarness.h"
#include "support/PixelContrast.h"
#include "ui/about/AboutView.h"
#include "ui/commands/MakerInfo.h"
#include "ui/shell/WindowManager.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Each test slot runs in turn under QtTest, and a slot named X_data feeds its rows to slot X,
// which reads them with QFETCH.
class TestAbout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows show the fallbacks AboutView::versionLine is expected to apply: a missing version
    // becomes "2.0", and a missing build leaves empty parentheses rather than dropping them.
    void versionLine_data()
    {
        QTest::addColumn<QVariant>("version");
        QTest::addColumn<QVariant>("build");
        QTest::addColumn<QString>("line");
        QTest::newRow("shipped") << QVariant(QStringLiteral("2.0")) << QVariant(QStringLiteral("200")) << "Version 2.0 (200)";
        QTest::newRow("no version") << QVariant() << QVariant(QStringLiteral("7")) << "Version 2.0 (7)";
        QTest::newRow("no build") << QVariant(QStringLiteral("2.1")) << QVariant() << "Version 2.1 ()";
    }
    void versionLine()
    {
        QFETCH(QVariant, version);
        QFETCH(QVariant, build);
        QFETCH(QString, line);
        // An invalid QVariant in the table stands for "absent" and becomes std::nullopt, so the
        // rows can express a missing part without a second column.
        const auto text = [](const QVariant &v) {
            return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        };
        QCOMPARE(AboutView::versionLine(text(version), text(build)), line);
    }

    void linksAreFixedWhateverTheServerSetting()
    {
        ModelHarness h;
        auto model = h.make();
        // The model is pointed at another server so that the checks below prove the links come
        // from BuildInfo::defaultServer and ignore this setting.
        model->setServerURL(QStringLiteral("https://elsewhere.example.com"));
        WindowManager windows(model.get());
        QWidget *about = windows.open(QStringLiteral("about"));
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QCOMPARE(about->findChild<QLabel *>(QStringLiteral("aboutVersion"))->text(), QStringLiteral("Version 2.0 (200)"));
        QCOMPARE(about->width(), 360);
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(about->minimumSize(), about->maximumSize());

        const QString site = QString::fromUtf8(BuildInfo::defaultServer);
        const QList<QPair<QString, QUrl>> expected = {
            {QStringLiteral("websiteLink"), QUrl(site)},
            {QStringLiteral("privacyLink"), QUrl(site + QStringLiteral("/privacy"))},
            {QStringLiteral("termsLink"), QUrl(site + QStringLiteral("/terms"))},
            {QStringLiteral("productLink"), QUrl(site)},
            {QStringLiteral("makerSiteLink"), QUrl(QString::fromUtf8(MakerInfo::site))},
            {QStringLiteral("makerProfileLink"), QUrl(QString::fromUtf8(MakerInfo::profile))},
        };
        // Screen readers find links, named by their text, whose action opens them as a click does.
        const auto follow = [&h](QPushButton *link) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(link);
            QCOMPARE(iface->role(), QAccessible::Link);
            QCOMPARE(iface->text(QAccessible::Name), link->text());
            // The count is taken first so that each way of activating the link must add exactly
            // one URL to the desktop's opened list.
            const qsizetype before = h.desktop->opened.size();
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QCOMPARE(h.desktop->opened.size(), before + 1);
            // The click has to open the same URL as the accessible press action. Entry `before`
            // holds the first of the two URLs and last() holds the second.
            link->click();
            QCOMPARE(h.desktop->opened.size(), before + 2);
            QCOMPARE(h.desktop->opened.at(before), h.desktop->opened.last());
        };
        // Each of the six named buttons must exist, and the failure message names the missing one,
        // before its opened URL is compared with the expected one.
        for (const auto &[name, url] : expected) {
            auto *link = about->findChild<QPushButton *>(name);
            QVERIFY2(link, qPrintable(name));
            follow(link);
            QCOMPARE(h.desktop->opened.last(), url);
        }
        // The contact button is checked on its own because its URL is built by
        // DesktopServices::mailLink from the maker's address, not taken from a fixed table.
        follow(about->findChild<QPushButton *>(QStringLiteral("contactLink")));
        QCOMPARE(h.desktop->opened.last(), DesktopServices::mailLink(QString::fromUtf8(MakerInfo::contact)));
        QCOMPARE(h.desktop->opened.last().scheme(), QStringLiteral("mailto"));
    }

    void linksRead_data()
    {
        // The rows come from PixelContrast::palettes, which has to supply the bool column "dark"
        // that linksRead fetches.
        PixelContrast::palettes();
    }
    void linksRead()
    {
        QFETCH(bool, dark);
        const PixelContrast::Measuring measuring(dark);
        // The view is built without a model. autoFillBackground paints the palette's window colour
        // behind the links, so the grabbed image has a real background to measure against.
        AboutView about(nullptr);
        about.setAutoFillBackground(true);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QImage image = PixelContrast::grab(&about);
        const QList<QPushButton *> links = about.findChildren<QPushButton *>();
        // Seven buttons: the six fixed links plus the contact link.
        QCOMPARE(links.size(), 7);
        for (QPushButton *link : links) {
            const QRect area(link->mapTo(&about, QPoint()), link->size());
            // The background is sampled 3 px to the left of each button, at its vertical centre,
            // so the pixel lies just outside the link.
            const QColor window = image.pixelColor(area.left() - 3, area.center().y());
            const qreal ratio = PixelContrast::strongest(image, area, window);
            // 4.5:1 is the WCAG AA minimum contrast for normal-size text.
            QVERIFY2(ratio >= 4.5, qPrintable(link->objectName() + QLatin1Char(' ') + QString::number(ratio)));
        }
    }

    void mailLinkCannotCarryHeaders()
    {
        // An address with a query attached must still give a mailto URL without a query, so text
        // in the address cannot add subject or body headers.
        const QUrl link = DesktopServices::mailLink(QStringLiteral("a@b.example?subject=x&body=y"));
        QCOMPARE(link.scheme(), QStringLiteral("mailto"));
        QVERIFY(!link.hasQuery());
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
