// The settings window by keyboard and by eye: where Tab goes, what each stop
// is called, and that every pane fits and reads.
#include "support/ModelTestCase.h"
#include "support/PixelContrast.h"
#include "support/TabTravel.h"
#include "ui/about/AboutView.h"
#include "ui/settings/SettingsView.h"
#include "ui/shared/BannerStack.h"
#include "ui/shared/BannerView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

// Drives the settings window through the shared test harness, feeding canned server answers
// through its transport, then checks keyboard travel, banner focus hand-off, About layout and
// caption contrast.
class TestSettingsAccess : public ModelTestCase {
    Q_OBJECT

    SettingsServices services()
    {
        // The login item is stubbed as off and awaiting approval, and every attempt to set it
        // fails with a message, so the General pane has both an approval caption and an error
        // caption to show.
        SettingsServices s;
        s.notifications = h->notifications.get();
        s.loginItem.isEnabled = [] { return false; };
        s.loginItem.needsApproval = [] { return true; };
        s.loginItem.set = [](bool) -> std::optional<QString> { return QStringLiteral("Autostart is read-only"); };
        s.defaults = h->settings;
        return s;
    }

    // Two calendars that count for conflicts, so the Calendar pane shows all it has.
    void load()
    {
        // Seeds the first refresh with the harness's host settings before the Google answer below
        // is queued.
        h->scriptRefresh({}, {}, ModelHarness::hostSettings(), false);
        QJsonArray calendars;
        // The first calendar belongs to the account and the second to a group, so the Calendar
        // pane gets more than one busy toggle to place in tab order.
        calendars.append(CalendarItem{QStringLiteral("ann@example.com"), QStringLiteral("Ann"), true, true, {}}.toJson());
        calendars.append(CalendarItem{QStringLiteral("team@group"), QStringLiteral("Team"), false, true, {}}.toJson());
        // A connected account that still carries a last error lets the Calendar pane show its
        // error caption alongside the calendar list.
        h->transport->respond("GET", QStringLiteral("sync/google"), 200,
                              ModelHarness::json(QJsonObject{{QStringLiteral("connected"), true},
                                                             {QStringLiteral("lastError"), QStringLiteral("Token revoked")},
                                                             {QStringLiteral("calendars"), calendars}}));
        // No pending changes are scripted, so the refresh ends with only the settings and Google
        // state loaded.
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        // The Google state must be present, or the Calendar pane rows the later tests expect would
        // be missing.
        QVERIFY(model->snapshot().google);
    }

    // Each caller owns the returned window, and it closes when the pointer goes out of scope at
    // the end of the test.
    std::unique_ptr<SettingsView> open()
    {
        auto view = std::make_unique<SettingsView>(model.get(), services());
        view->show();
        view->activateWindow();
        // A window that never becomes active only logs a warning, and the focus checks that depend
        // on it then fail on their own.
        if (!QTest::qWaitForWindowActive(view.get()))
            qWarning() << "settings window not active";
        return view;
    }

protected:
    // Every test must leave the harness settled, with no requests still in flight, or it fails on
    // teardown.
    void tearDown() override { QVERIFY(settle()); }

private Q_SLOTS:
    // Pane numbers are the indexes passed to SettingsView::select, for example 2 for Calendar.
    void tabStopsInScreenOrder_data()
    {
        QTest::addColumn<int>("pane");
        // After the pane's own tab button; null: only that no stop lacks a name or a mark.
        QTest::addColumn<QStringList>("order");
        QTest::newRow("General") << 0 << QStringList{QStringLiteral("loginSwitch"), QStringLiteral("showsNextSwitch")};
        QTest::newRow("Calendar") << 2
                                  << QStringList{QStringLiteral("connectGoogle"), QStringLiteral("busy:ann@example.com"),
                                                 QStringLiteral("busy:team@group"), QStringLiteral("addToPicker"),
                                                 QStringLiteral("meetSwitch")};
        QTest::newRow("Notifications") << 3
                                       << QStringList{QStringLiteral("bookingsSwitch"), QStringLiteral("remindersSwitch"),
                                                      QStringLiteral("reminderPicker")};
        // An empty list skips the order check, so only the name and first-stop checks apply to
        // Updates.
        QTest::newRow("Updates") << 4 << QStringList();
        QTest::newRow("About") << 5
                               << QStringList{QStringLiteral("websiteLink"), QStringLiteral("privacyLink"),
                                              QStringLiteral("termsLink"), QStringLiteral("makerSiteLink"),
                                              QStringLiteral("makerProfileLink"), QStringLiteral("productLink"),
                                              QStringLiteral("contactLink")};
    }
    void tabStopsInScreenOrder()
    {
        QFETCH(int, pane);
        QFETCH(QStringList, order);
        load();
        auto view = open();
        view->select(pane);
        // Collects the stops met by tabbing once around the window, starting from the focused
        // pane's tab button.
        const QList<QWidget *> stops = TabTravel::round(view.get());
        // An empty fault list means every stop met the TabTravel checks.
        QCOMPARE(TabTravel::faults(stops), QStringList());
        const QStringList names = TabTravel::names(stops);
        // The first stop must be a tab button, and the whole list is printed if it is not.
        QVERIFY2(names.first().startsWith(QLatin1String("tab:")), qPrintable(names.join(u' ')));
        if (!order.isEmpty())
            QCOMPARE(names.mid(1), order);
    }

    // A kept edit's banner sits between the tabs and the pane: Tab meets it
    // there, and after Discard Changes the keyboard goes on to the pane, not
    // back to the tabs.
    void theBannerComesBeforeThePane()
    {
        load();
        // A 422 on the save makes the edit fail while staying kept, which is what raises the
        // unsaved-changes banner.
        h->transport->respond("PUT", QStringLiteral("sync/settings"), 422, R"({"error":"Too far ahead"})");
        model->editSettings([](HostSettings &s) { s.horizonDays = 30; });
        // The banner is raised asynchronously after the failed save, hence the retrying check.
        QTRY_VERIFY(model->unsavedChangesBanner());
        auto view = open();
        auto *stack = view->findChild<BannerStack *>(QStringLiteral("settingsBanners"));
        QTRY_COMPARE(stack->views().size(), 1);
        QPointer<BannerView> banner = stack->views().first();
        QTRY_VERIFY(banner->isVisible());
        // The window opens on the first tab, not inside the banner.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("tab:General"));
        const QList<QWidget *> stops = TabTravel::round(view.get());
        QCOMPARE(TabTravel::names(stops), (QStringList{"tab:General", "bannerRetry", "bannerDiscard",
                                                       "loginSwitch", "showsNextSwitch"}));
        // Shift+Tab from the first tab wraps around to the pane's last stop, so travel is circular
        // both ways.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("showsNextSwitch"));

        auto *discard = view->findChild<QWidget *>(QStringLiteral("bannerDiscard"));
        // Focusing with TabFocusReason makes the button behave as if reached by the keyboard
        // before Space presses it.
        discard->setFocus(Qt::TabFocusReason);
        QTest::keyClick(discard, Qt::Key_Space);
        QVERIFY(!model->hasUnsavedChanges());
        QVERIFY(stack->views().isEmpty());
        // After the banner goes, focus lands on the pane's first control rather than falling back
        // to the tab row.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("loginSwitch"));
        // The banner's widget may be deleted later than its removal from the stack, so the guarded
        // pointer is polled until it clears.
        QTRY_VERIFY(!banner);
    }

    // The host's own news stands side by side here, none of the main
    // window's: the kept edit, then a notice. Tab reads them between the tabs
    // and the pane, and the keyboard on one that goes moves on down.
    void theHostsOwnBannersStandSideBySide()
    {
        load();
        // The web copy drops the last event type, and the local edit below renames that same type,
        // so the server's copy cannot keep it.
        HostSettings web = ModelHarness::hostSettings();
        web.eventTypes.removeLast();
        h->transport->keepDocument(QStringLiteral("sync/settings"), ModelHarness::json(web.toJson()));
        h->transport->respond("PUT", QStringLiteral("sync/settings"), 422, R"({"error":"Too far ahead"})");
        model->editSettings([](HostSettings &s) {
            s.horizonDays = 30;
            s.eventTypes.last().title = QStringLiteral("Deeper Dive");
        });
        // Waits until saving has stopped, so the later cancel is not queued behind a save.
        QTRY_VERIFY(model->unsavedChangesBanner() && !model->saving());
        // A failing cancel adds a third banner, an action banner that sits first in the model's
        // list.
        h->transport->respond("POST", QStringLiteral("sync/cancel"), 503, R"({"error":"down"})");
        model->cancel(h->booking(QStringLiteral("a"), QStringLiteral("intro"), 60));
        QTRY_COMPARE(model->banners().size(), 3);
        QCOMPARE(model->banners().first().banner.subject, Banner::Subject::action);

        auto view = open();
        auto *stack = view->findChild<BannerStack *>(QStringLiteral("settingsBanners"));
        const QList<BannerView *> shown = stack->views();
        // Only two of the three banners appear here, because the action banner belongs to the main
        // window.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0)->banner().subject, Banner::Subject::unsavedChanges);
        QCOMPARE(shown.at(1)->banner().message, QStringLiteral("Your change to \u201CDeeper Dive\u201D wasn't kept: "
                                                               "the event type was deleted on the web."));
        QPointer<BannerView> notice = shown.at(1);
        // The notice contributes a single Dismiss stop after the kept edit's Retry and Discard.
        QCOMPARE(TabTravel::names(TabTravel::round(view.get())),
                 (QStringList{"tab:General", "bannerRetry", "bannerDiscard", "bannerDismiss", "loginSwitch",
                              "showsNextSwitch"}));

        auto *discard = shown.at(0)->findChild<QWidget *>(QStringLiteral("bannerDiscard"));
        discard->setFocus(Qt::TabFocusReason);
        QTest::keyClick(discard, Qt::Key_Space);
        // Discarding the kept edit removes only its own view; the notice keeps its widget.
        QCOMPARE(stack->views(), QList<BannerView *>{notice.data()});
        // Focus moves down to the next banner's Dismiss instead of leaving the banner area.
        QCOMPARE(QApplication::focusWidget(), notice->findChild<QWidget *>(QStringLiteral("bannerDismiss")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(stack->views().isEmpty());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("loginSwitch"));
        // The main window's own stays.
        QCOMPARE(model->banners().first().banner.subject, Banner::Subject::action);
        QTRY_VERIFY(!notice);
    }

    void aboutFitsThePane()
    {
        // No data is loaded here; the About pane is laid out with whatever the view shows by
        // default.
        auto view = open();
        view->select(5);
        auto *pane = view->findChild<QScrollArea *>(QStringLiteral("aboutPane"));
        auto *about = pane->findChild<AboutView *>();
        QTRY_VERIFY(about->isVisible());
        // A vertical scroll range of zero means the content fits without scrolling.
        QTRY_COMPARE(pane->verticalScrollBar()->maximum(), 0);
        // Maps the About view into viewport coordinates so its rectangle can be compared with the
        // visible area.
        const QRect shown(about->mapTo(pane->viewport(), QPoint()), about->size());
        QVERIFY2(pane->viewport()->rect().contains(shown), qPrintable(QStringLiteral("%1 in %2").arg(
            QString::number(shown.bottom()), QString::number(pane->viewport()->height()))));
        // No text is cut, the last line included.
        for (QLabel *label : about->findChildren<QLabel *>()) {
            // Empty labels are skipped, since their height says nothing about cut text.
            if (!label->text().isEmpty())
                QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
        }
        auto *notice = about->findChild<QLabel *>(QStringLiteral("aboutNotice"));
        // The notice is checked separately so the last line ends inside the About view, not on its
        // edge.
        QVERIFY(notice->geometry().bottom() < about->height());
    }

    // Orange and red captions read on their card in both palettes.
    void captionsRead_data()
    {
        // Supplies the rows and the dark column, one row per palette.
        PixelContrast::palettes();
    }
    void captionsRead()
    {
        QFETCH(bool, dark);
        // The measuring object lives for the whole test, so every grab below is taken in the row's
        // palette.
        const PixelContrast::Measuring measuring(dark);
        load();
        auto view = open();
        // A fixed height of 600 gives every row the same window size to measure in.
        view->resize(view->width(), 600);
        const auto check = [&view](const QString &name) {
            auto *caption = view->findChild<QLabel *>(name);
            QVERIFY2(caption && caption->isVisible() && !caption->text().isEmpty(), qPrintable(name));
            const QImage image = PixelContrast::grab(caption->parentWidget());
            const QRect area = caption->geometry();
            // The card colour is sampled one pixel inside the caption's top-right corner, which
            // assumes that spot is background rather than text.
            const QColor card = image.pixelColor(area.right() - 1, area.top() + 1);
            const qreal ratio = PixelContrast::strongest(image, area, card);
            // Captions below a 4.5:1 contrast ratio fail, and the caption name and measured ratio
            // are printed.
            QVERIFY2(ratio >= 4.5, qPrintable(name + QLatin1Char(' ') + QString::number(ratio)));
        };
        // Clicking the switch runs the failing set stub, which is what makes the error caption
        // appear.
        view->findChild<QAbstractButton *>(QStringLiteral("loginSwitch"))->click();
        check(QStringLiteral("loginApproval"));
        check(QStringLiteral("loginError"));
        // Index 2 is the Calendar pane, where the stored Google error is shown.
        view->select(2);
        check(QStringLiteral("connectionError"));
    }
};

QTEST_MAIN(TestSettingsAccess)
#include "tst_settings_access.moc"
