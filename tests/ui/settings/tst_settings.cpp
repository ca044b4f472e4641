// The settings window as the host uses it: each pane's controls, what they
// write, and that filling them from the model writes and sends nothing.
#include "app/ServiceAddresses.h"
#include "app/services/Updater.h"
#include "support/DarkPalette.h"
#include "support/ModelTestCase.h"
#include "ui/availability/AvailabilityView.h"
#include "ui/components/Confirmation.h"
#include "ui/components/Style.h"
#include "ui/eventtypes/EventTypesView.h"
#include "ui/settings/AccountSettings.h"
#include "ui/settings/CalendarSettings.h"
#include "ui/settings/GeneralSettings.h"
#include "ui/settings/NotificationSettings.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/UpdateSettings.h"
#include "ui/shared/BannerStack.h"
#include "ui/shared/BannerView.h"
#include "ui/shared/SignInPanel.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A login item that records every switch and fails while told to.
struct FakeLoginItem {
    bool enabled = false;
    bool approval = false;
    std::optional<QString> failure;
    QList<bool> calls;

    LoginItemAccess access()
    {
        LoginItemAccess a;
        a.isEnabled = [this] { return enabled; };
        a.needsApproval = [this] { return approval; };
        a.set = [this](bool on) -> std::optional<QString> {
            calls.append(on);
            if (failure)
                return failure;
            enabled = on;
            return std::nullopt;
        };
        return a;
    }
};

// Ann's own calendar is primary; Team is read-only; the third has no title.
QByteArray googleWithCalendars()
{
    QJsonArray calendars;
    calendars.append(CalendarItem{QStringLiteral("ann@example.com"), QStringLiteral("Ann"), true, true, {}}.toJson());
    calendars.append(CalendarItem{QStringLiteral("team@group"), QStringLiteral("Team"), false, false, {}}.toJson());
    calendars.append(CalendarItem{QStringLiteral("side@x"), std::nullopt, false, true, {}}.toJson());
    return ModelHarness::json(QJsonObject{{QStringLiteral("connected"), true},
                                          {QStringLiteral("email"), QStringLiteral("ann@example.com")},
                                          {QStringLiteral("calendars"), calendars}});
}

template <typename T>
T *child(QWidget *root, const QString &name)
{
    T *found = root->findChild<T *>(name);
    if (!found)
        qWarning() << "no widget named" << name;
    return found;
}

bool sectionShown(QWidget *pane, const QString &name)
{
    QWidget *section = pane->findChild<QWidget *>(name);
    return section && section->isVisibleTo(pane);
}

// From the pixels `widget` covers in `window`, row by row: a row's commonest
// colour is what lies behind the text there (a button's face is a gradient),
// and the colour farthest from it the text itself.
qreal textContrast(QWidget *window, QWidget *widget)
{
    const QImage image = window->grab(QRect(widget->mapTo(window, QPoint()), widget->size()))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    qreal most = 1;
    for (int y = 0; y < image.height(); ++y) {
        QHash<QRgb, int> row;
        for (int x = 0; x < image.width(); ++x)
            ++row[image.pixel(x, y)];
        const QColor behind(std::max_element(row.cbegin(), row.cend()).key());
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            most = std::max(most, Style::contrast(QColor(it.key()), behind));
    }
    return most;
}

QMap<QString, QVariant> storedValues(QSettings &settings)
{
    settings.sync();
    QMap<QString, QVariant> values;
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

} // namespace

class TestSettings : public ModelTestCase {
    Q_OBJECT

    FakeLoginItem login;

    SettingsServices services()
    {
        SettingsServices s;
        s.notifications = h->notifications.get();
        s.loginItem = login.access();
        s.defaults = h->settings;
        return s;
    }

    void load(HostSettings settings = ModelHarness::hostSettings(), const QByteArray &google = googleWithCalendars(),
              const QList<Booking> &upcoming = {})
    {
        h->scriptRefresh(upcoming, {}, settings, false);
        h->transport->respond("GET", QStringLiteral("sync/google"), 200, google);
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
        QVERIFY(model->account());
    }

    int settingsSaves() const { return h->transport->count("PUT", QStringLiteral("sync/settings")); }

protected:
    void setUp() override
    {
        login = FakeLoginItem();
    }
    void tearDown() override { QVERIFY(settle()); }

private Q_SLOTS:
    void openingTheWindowWritesAndSendsNothing()
    {
        HostSettings settings = ModelHarness::hostSettings();
        settings.busyCalendarIDs = {QStringLiteral("ann@example.com"), QStringLiteral("gone@x")};
        settings.bookingCalendarID = QStringLiteral("team@group"); // matches no choice
        settings.addMeet = false;
        load(settings);
        model->setReminderMinutes(7); // no option of the picker
        login.enabled = true;
        h->transport->clearLog();
        const auto stored = storedValues(*h->settings);
        const int schedules = int(h->notifications->schedules.size());
        const int removals = h->notifications->removals;

        SettingsView view(model.get(), services());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.size(), SettingsView::windowSize);
        // Only the pane on screen is made; each other one on its first showing.
        QVERIFY(view.findChild<GeneralSettings *>());
        QVERIFY(!view.findChild<AccountSettings *>());
        QVERIFY(!view.findChild<CalendarSettings *>());
        QVERIFY(!view.findChild<NotificationSettings *>());
        QVERIFY(!view.findChild<UpdateSettings *>());
        QVERIFY(!view.findChild<QWidget *>(QStringLiteral("aboutPane")));
        const QStringList titles{"General", "Account", "Calendar", "Notifications", "Updates", "About"};
        QCOMPARE(view.count(), titles.size());
        for (int i = 0; i < view.count(); ++i) {
            QCOMPARE(view.title(i), titles[i]);
            view.select(i);
            QCOMPARE(view.currentIndex(), i);
        }
        QVERIFY(!view.findChild<CalendarSettings *>()->isVisible());
        QVERIFY(view.findChild<QWidget *>(QStringLiteral("aboutPane"))->isVisible());
        view.select(0);
        QCOMPARE(view.findChildren<GeneralSettings *>().size(), 1);
        // A refresh bringing other values refills every pane; that is no edit either.
        settings.busyCalendarIDs = {QStringLiteral("primary")};
        settings.addMeet = true;
        load(settings);

        // Past the save delay: nothing went out and nothing was stored.
        QTest::qWait(int(h->timings.saveDelay.count()) * 3);
        QCOMPARE(settingsSaves(), 0);
        QCOMPARE(storedValues(*h->settings), stored);
        QVERIFY(!model->saving());
        QVERIFY(login.calls.isEmpty());
        QCOMPARE(h->notifications->removals, removals);
        QCOMPARE(h->notifications->schedules.size(), schedules + 1); // the second refresh's own
    }

    // At a larger font the tabs keep their whole titles: the window widens for them.
    void tabsReadWholeAtALargerFont()
    {
        const QFont desktopFont = QApplication::font();
        const auto restoreFont = qScopeGuard([desktopFont] { QApplication::setFont(desktopFont); });
        QFont font = desktopFont;
        font.setPointSizeF(14);
        QApplication::setFont(font);
        load();
        SettingsView view(model.get(), services());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.width() >= SettingsView::windowSize.width());
        QCOMPARE(view.height(), SettingsView::windowSize.height());
        for (int i = 0; i < view.count(); ++i) {
            auto *tab = view.findChild<QToolButton *>(QStringLiteral("tab:") + view.title(i));
            QVERIFY(tab);
            // Narrower than it asks for, a tool button cuts its title in the middle.
            const int text = tab->fontMetrics().horizontalAdvance(view.title(i));
            QVERIFY2(tab->width() >= tab->sizeHint().width() && tab->width() > text,
                     qPrintable(QStringLiteral("%1: %2 wide, needs %3").arg(view.title(i)).arg(tab->width()).arg(tab->sizeHint().width())));
            QVERIFY(view.rect().contains(QRect(tab->mapTo(&view, QPoint()), tab->size())));
        }
    }

    void paneTallerThanTheWindowScrolls()
    {
        load();
        SettingsView view(model.get(), services());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.select(2);
        auto *form = view.findChild<QScrollArea *>(QStringLiteral("calendarForm"));
        QVERIFY(form);
        // Nothing is cut sideways; what does not fit in height scrolls.
        QCOMPARE(form->horizontalScrollBar()->maximum(), 0);
        QVERIFY(form->widget()->height() >= form->widget()->sizeHint().height()
                || form->verticalScrollBar()->maximum() > 0);
    }

    void loginFailureShowsTheRealStateWithOneCall()
    {
        login.failure = QStringLiteral("Couldn't create the folder /x/autostart.");
        GeneralSettings pane(model.get(), login.access());
        pane.show();
        auto *box = child<QCheckBox>(&pane, QStringLiteral("loginSwitch"));
        auto *error = child<QLabel>(&pane, QStringLiteral("loginError"));
        QVERIFY(!box->isChecked());
        QVERIFY(!error->isVisible());

        box->click();
        QCOMPARE(login.calls, QList<bool>{true});
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), *login.failure);
        QVERIFY(!box->isChecked());

        login.failure.reset();
        box->click();
        QCOMPARE(login.calls, (QList<bool>{true, true}));
        QVERIFY(!error->isVisible());
        QVERIFY(box->isChecked());
    }

    void approvalCaptionStandsAboveTheError()
    {
        login.approval = true;
        login.failure = QStringLiteral("failed");
        GeneralSettings pane(model.get(), login.access());
        pane.show();
        child<QCheckBox>(&pane, QStringLiteral("loginSwitch"))->click();
        auto *approval = child<QLabel>(&pane, QStringLiteral("loginApproval"));
        auto *error = child<QLabel>(&pane, QStringLiteral("loginError"));
        auto *next = child<QCheckBox>(&pane, QStringLiteral("showsNextSwitch"));
        QTRY_VERIFY(approval->isVisible() && error->isVisible());
        QVERIFY(approval->y() < error->y());
        QVERIFY(error->y() < next->y());
    }

    void trayAndKeyboardRows()
    {
        GeneralSettings pane(model.get(), login.access());
        auto *next = child<QCheckBox>(&pane, QStringLiteral("showsNextSwitch"));
        QVERIFY(next->isChecked());
        next->click();
        QCOMPARE(model->menuBarShowsNext(), false);
        model->setMenuBarShowsNext(true);
        QVERIFY(next->isChecked());
        const QStringList keys{"Ctrl+Alt+Super+S", "Ctrl+K", "Ctrl+1 – Ctrl+6", "Ctrl+R"};
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(child<QLabel>(&pane, QStringLiteral("shortcut%1").arg(i))->text(), keys[i]);
    }

    void calendarChoicesGoThroughTheDraft()
    {
        HostSettings settings = ModelHarness::hostSettings();
        settings.bookingCalendarID = QStringLiteral("ann@example.com"); // the primary's id is no choice
        load(settings);
        CalendarSettings pane(model.get());
        QVERIFY(sectionShown(&pane, QStringLiteral("busySection")));
        QCOMPARE(child<QLabel>(&pane, QStringLiteral("connectionText"))->text(),
                 QStringLiteral("Connected as ann@example.com"));
        auto *primary = child<QCheckBox>(&pane, QStringLiteral("busy:ann@example.com"));
        auto *team = child<QCheckBox>(&pane, QStringLiteral("busy:team@group"));
        QCOMPARE(child<QCheckBox>(&pane, QStringLiteral("busy:side@x"))->text(), QStringLiteral("side@x"));
        QVERIFY(primary->isChecked());
        QVERIFY(!team->isChecked());

        // Checking Team and then unchecking the primary leaves Team's id alone in the draft, and
        // the primary's box follows the draft to unchecked.
        team->click();
        primary->click();
        QCOMPARE(model->draftSettings()->busyCalendarIDs, QStringList{"team@group"});
        QVERIFY(!primary->isChecked());
        // Re-checking the primary appends it under the id primary rather than its own address,
        // after Team, so the draft keeps the order in which calendars were checked.
        primary->click();
        QCOMPARE(model->draftSettings()->busyCalendarIDs, (QStringList{"team@group", "primary"}));

        auto *picker = child<QComboBox>(&pane, QStringLiteral("addToPicker"));
        // Two choices are listed and the stored id matches neither, so nothing is selected, while
        // the draft keeps the stored value untouched until a choice is made.
        QCOMPARE(picker->count(), 2);
        QCOMPARE(picker->currentIndex(), -1);
        QCOMPARE(model->draftSettings()->bookingCalendarID, QStringLiteral("ann@example.com"));
        // Emitting activated acts as the user's pick of the first entry: it writes primary into
        // the draft and selects that entry.
        Q_EMIT picker->activated(0);
        QCOMPARE(model->draftSettings()->bookingCalendarID, QStringLiteral("primary"));
        QCOMPARE(picker->currentIndex(), 0);

        child<QCheckBox>(&pane, QStringLiteral("meetSwitch"))->click();
        QCOMPARE(model->draftSettings()->addMeet, false);
        // One save for the lot, after the pause.
        QTRY_COMPARE(settingsSaves(), 1);
    }

    void failedSaveShowsInTheWindowAndRetries()
    {
        load();
        SettingsView view(model.get(), services());
        // The settings window carries its own banner stack, separate from the main window's, so a
        // toast from the model adds nothing here.
        auto *stack = child<BannerStack>(&view, QStringLiteral("settingsBanners"));
        model->toast(QStringLiteral("Copied"));
        QVERIFY(stack->views().isEmpty()); // the service's state is the main window's concern

        // The next settings PUT is answered 503, so the edit below fails to save and the failure
        // shows as a banner in this window.
        h->transport->respond("PUT", QStringLiteral("sync/settings"), 503);
        model->editSettings([](HostSettings &s) { s.addMeet = false; });
        QTRY_COMPARE(stack->views().size(), 1);
        QPointer<BannerView> banner = stack->views().first();
        QCOMPARE(banner->banner().message, QStringLiteral("Your changes weren't saved: Server error (503)."));
        // It stays until the service takes the edit: nothing to dismiss, and
        // what the main window shows over it does not hide it here.
        QVERIFY(child<QToolButton>(&view, QStringLiteral("bannerDismiss"))->isHidden());
        model->toast(QStringLiteral("Copied"));
        // A second toast neither adds a banner here nor replaces the save failure, which keeps its
        // message.
        QCOMPARE(stack->views(), QList<BannerView *>{banner.data()});
        QCOMPARE(banner->banner().message, QStringLiteral("Your changes weren't saved: Server error (503)."));

        // Retry reads the service's document first, and sends the edit on it.
        h->transport->respond("GET", QStringLiteral("sync/settings"), 200,
                              ModelHarness::json(ModelHarness::hostSettings().toJson()));
        // The PUT reply echoes the draft back, so once it lands the model holds nothing unsaved
        // and the banner goes.
        h->transport->respond("PUT", QStringLiteral("sync/settings"), 200,
                              ModelHarness::json(model->draftSettings()->toJson()));
        child<QPushButton>(&view, QStringLiteral("bannerRetry"))->click();
        QTRY_VERIFY(stack->views().isEmpty());
        QTRY_VERIFY(!model->hasUnsavedChanges());
        // Two PUTs in all: the one refused with 503 and the one the retry sent.
        QCOMPARE(settingsSaves(), 2);
    }

    // After a sign-in, until the new account's own settings are read, the
    // settings editors show that they are loading and take no edit; then
    // they come back.
    void editorsWaitForTheAccountsOwnSettings_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QString>("editor");
        // Hidden or unavailable while loading.
        QTest::addColumn<QString>("control");
        // Each row names the page to build, its loading placeholder, the editor that the
        // placeholder replaces, and a control that must be hidden or disabled while loading.
        QTest::newRow("availability") << "availability" << "availabilityPlaceholder" << "availabilityEditor"
                                      << "sentenceField";
        QTest::newRow("event types") << "types" << "typesPlaceholder" << "typesList" << "addType";
        QTest::newRow("calendar") << "calendar" << "calendarPlaceholder" << "busySection" << "meetSwitch";
    }
    void editorsWaitForTheAccountsOwnSettings()
    {
        QFETCH(QString, page);
        QFETCH(QString, placeholder);
        QFETCH(QString, editor);
        QFETCH(QString, control);
        load();
        // Each page sits alone in a plain holder sized so its editor has room to lay out.
        QWidget holder;
        auto *layout = new QVBoxLayout(&holder);
        if (page == QLatin1String("availability"))
            layout->addWidget(new AvailabilityView(model.get(), nullptr, &holder));
        else if (page == QLatin1String("types"))
            layout->addWidget(new EventTypesView(model.get(), nullptr, &holder));
        else
            layout->addWidget(new CalendarSettings(model.get(), &holder));
        holder.resize(900, 700);
        holder.show();
        // shown checks visibility relative to the holder only, and usable also needs the control
        // enabled, so a hidden or disabled control both count as not usable.
        const auto shown = [&holder](const QString &name) {
            QWidget *w = holder.findChild<QWidget *>(name);
            return w && w->isVisibleTo(&holder);
        };
        const auto usable = [&] {
            QWidget *w = holder.findChild<QWidget *>(control);
            return w && w->isVisibleTo(&holder) && w->isEnabled();
        };
        QTRY_VERIFY(shown(editor) && usable());
        QVERIFY(!shown(placeholder));

        // A second token is stored and the settings GET is held open, so after signedIn the new
        // account's own settings stay unread until release.
        h->tokens->store(QStringLiteral("tok2"), model->baseURL());
        const QByteArray document = ModelHarness::json(ModelHarness::hostSettings().toJson());
        const int read = h->transport->hold("GET", QStringLiteral("sync/settings"),
                                            ScriptedTransport::Reply::json(200, document));
        h->scriptRefresh({}, {}, ModelHarness::hostSettings(), false);
        h->transport->respond("GET", QStringLiteral("sync/google"), 200, googleWithCalendars());
        h->scriptEmptyChanges();
        model->signedIn();
        // Right after signedIn the model reports its settings loading, and the page swaps its
        // editor for the placeholder while the control cannot be used.
        QVERIFY(model->settingsLoading());
        QTRY_VERIFY(shown(placeholder));
        QVERIFY(!shown(editor));
        QVERIFY(!usable());

        // Releasing the held read lets the settings arrive; the editor comes back usable and the
        // placeholder hides.
        h->transport->release(read);
        QTRY_VERIFY(shown(editor) && usable());
        QVERIFY(!shown(placeholder));
    }

    void calendarWithoutListShowsTheConnectionOnly()
    {
        // The calendar sync answers not connected, with an error message and no calendar list.
        load(ModelHarness::hostSettings(), ModelHarness::json(QJsonObject{{QStringLiteral("connected"), false},
                                                       {QStringLiteral("lastError"), QStringLiteral("Access was revoked.")}}));
        CalendarSettings pane(model.get());
        QVERIFY(sectionShown(&pane, QStringLiteral("googleSection")));
        QVERIFY(!sectionShown(&pane, QStringLiteral("busySection")));
        QVERIFY(!sectionShown(&pane, QStringLiteral("newBookingsSection")));
        // With no connection the button offers Connect…, and among the sections only the
        // connection and its error show.
        QCOMPARE(child<QPushButton>(&pane, QStringLiteral("connectGoogle"))->text(), QStringLiteral("Connect…"));
        QVERIFY(sectionShown(&pane, QStringLiteral("connectionError")));
        QCOMPARE(child<QLabel>(&pane, QStringLiteral("connectionError"))->text(), QStringLiteral("Access was revoked."));
    }

    // Until the account signed in has answered, the row says nothing of the
    // former account's calendar and connects nothing; signed out, nothing connects.
    void calendarRowWaitsForTheAccountInUse()
    {
        // Same disconnected calendar as before, but the pane is sized and shown so its visible
        // state can be read.
        load(ModelHarness::hostSettings(),
             ModelHarness::json(QJsonObject{{QStringLiteral("connected"), false},
                                            {QStringLiteral("lastError"), QStringLiteral("Access was revoked.")}}));
        CalendarSettings pane(model.get());
        pane.resize(560, 420);
        pane.show();
        auto *text = child<QLabel>(&pane, QStringLiteral("connectionText"));
        auto *dot = child<QLabel>(&pane, QStringLiteral("connectionDot"));
        auto *connect = child<QPushButton>(&pane, QStringLiteral("connectGoogle"));
        // The dot's colour is read from its style sheet by the colour's name.
        const auto dotIs = [dot](const QColor &color) { return dot->styleSheet().contains(color.name()); };
        QCOMPARE(text->text(), QStringLiteral("Not connected"));
        QVERIFY(dotIs(Style::orange()));
        QVERIFY(connect->isEnabled());

        // signInHeld starts a sign-in whose reply is held; until it is released the row shows
        // Loading…, a gray dot, a disabled button and no error from the former account.
        const int held = h->signInHeld(*model, {}, true);
        QCOMPARE(text->text(), QStringLiteral("Loading\u2026"));
        QVERIFY(dotIs(Style::gray()));
        QCOMPARE(connect->text(), QStringLiteral("Connect\u2026"));
        QVERIFY(!connect->isEnabled());
        QVERIFY(!sectionShown(&pane, QStringLiteral("connectionError")));
        // A click on the disabled button must send no connect-link request, and the short wait
        // gives any queued work time to run.
        QTest::mouseClick(connect, Qt::LeftButton);
        QTest::qWait(20);
        QCOMPARE(h->transport->count("POST", QStringLiteral("sync/connect-link")), 0);

        // Once released, the new account's calendar state shows: Connected, a green dot and an
        // enabled Reconnect….
        h->transport->release(held);
        QTRY_COMPARE(text->text(), QStringLiteral("Connected"));
        QVERIFY(dotIs(Style::green()));
        QCOMPARE(connect->text(), QStringLiteral("Reconnect\u2026"));
        QVERIFY(connect->isEnabled());

        // Signing out puts the row back to Not connected and disables connecting.
        model->signOut();
        QCOMPARE(text->text(), QStringLiteral("Not connected"));
        QVERIFY(!connect->isEnabled());
    }

    void remindersRescheduleOnChangeOnly()
    {
        // One upcoming booking is loaded, so turning reminders on and off has something to
        // schedule or remove.
        load(ModelHarness::hostSettings(), googleWithCalendars(), {h->booking(QStringLiteral("b1"), QStringLiteral("intro"), 60)});
        const int schedules = int(h->notifications->schedules.size());
        NotificationSettings pane(model.get(), services());
        pane.show();
        // Showing the pane and filling its controls neither schedules nor removes any reminder.
        QCOMPARE(h->notifications->schedules.size(), schedules);
        QCOMPARE(h->notifications->removals, 0);

        auto *reminders = child<QCheckBox>(&pane, QStringLiteral("remindersSwitch"));
        auto *picker = child<QComboBox>(&pane, QStringLiteral("reminderPicker"));
        QCOMPARE(picker->currentText(), QStringLiteral("5 min before"));
        // Turning reminders off removes once and disables the picker; turning them back on
        // schedules once more and enables it.
        reminders->click();
        QCOMPARE(h->notifications->removals, 1);
        QVERIFY(!picker->isEnabled());
        QVERIFY(!model->notifyReminders());
        reminders->click();
        QCOMPARE(h->notifications->schedules.size(), schedules + 1);
        QVERIFY(picker->isEnabled());

        // Picking 10 minutes stores it in the model and reschedules once, with 10 as the new lead.
        Q_EMIT picker->activated(picker->findData(10));
        QCOMPARE(model->reminderMinutes(), 10);
        QCOMPARE(h->notifications->schedules.size(), schedules + 2);
        QCOMPARE(h->notifications->schedules.last().minutesBefore, 10);

        // Announcements follow the setting at the next poll; nothing is scheduled or removed now.
        child<QCheckBox>(&pane, QStringLiteral("bookingsSwitch"))->click();
        QVERIFY(!model->notifyBookings());
        // The counts are unchanged: the bookings switch touches no scheduled reminder.
        QCOMPARE(h->notifications->schedules.size(), schedules + 2);
        QCOMPARE(h->notifications->removals, 1);
    }

    void warningFollowsTheNotificationService()
    {
        // While the service is allowed the warning section stays hidden.
        NotificationSettings allowed(model.get(), services());
        allowed.show();
        QVERIFY(!sectionShown(&allowed, QStringLiteral("warningSection")));
        allowed.hide();

        // With the service not allowed, the warning is worked out when the pane is shown, not when
        // it is built: before show() the section is not shown.
        h->notifications->allowed = false;
        NotificationSettings pane(model.get(), services());
        QVERIFY(!sectionShown(&pane, QStringLiteral("warningSection")));
        pane.show();
        QTRY_VERIFY(sectionShown(&pane, QStringLiteral("warningSection")));

        // It says what is missing, and offers no button that could not help.
        QCOMPARE(child<QLabel>(&pane, QStringLiteral("noServiceText"))->text(),
                 QStringLiteral("No notification service is running on this desktop, so Brindaro can't show "
                                "notifications or meeting reminders."));
        // In this state the pane offers no push button at all.
        QVERIFY(pane.findChildren<QPushButton *>().isEmpty());

        // A service started since: the next appearance of the pane finds it.
        h->notifications->allowed = true;
        pane.hide();
        // Hiding and showing the pane again checks the service anew, so the warning goes.
        pane.show();
        QTRY_VERIFY(!sectionShown(&pane, QStringLiteral("warningSection")));
    }

    void signOutAsksFirst()
    {
        load();
        AccountSettings pane(model.get());
        pane.show();
        QVERIFY(sectionShown(&pane, QStringLiteral("signedInSection")));
        QVERIFY(!sectionShown(&pane, QStringLiteral("signInSection")));
        // With no name on the account the label shows a dash.
        QCOMPARE(child<QLabel>(&pane, QStringLiteral("accountName"))->text(), QStringLiteral("—"));
        QCOMPARE(child<QLabel>(&pane, QStringLiteral("accountEmail"))->text(), QStringLiteral("ann@example.com"));
        child<QPushButton>(&pane, QStringLiteral("webDashboard"))->click();
        // The dashboard is opened at the base URL with /app appended; each button opens its URL
        // through the desktop service.
        QCOMPARE(h->desktop->opened.last(), QUrl(model->baseURL().toString() + QStringLiteral("/app")));
        child<QPushButton>(&pane, QStringLiteral("bookingPageLink"))->click();
        QCOMPARE(h->desktop->opened.last(), QUrl(model->pageLink()));

        auto *signOut = child<QPushButton>(&pane, QStringLiteral("signOut"));
        // Sign Out opens a confirmation instead of acting; pane.confirmation() returns that box
        // while it is open.
        signOut->click();
        QMessageBox *box = pane.confirmation();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Sign out of Brindaro on this computer?"));
        QCOMPARE(box->informativeText(),
                 QStringLiteral(
                     "Your booking page keeps working. You can revoke this computer's token in the web dashboard."));
        // Looks like the other confirmations: the destructive button marked, the way out plain and the default.
        QCOMPARE(Confirmation::destroyButton(box), child<QPushButton>(box, QStringLiteral("confirmSignOut")));
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("Cancel"));
        QVERIFY(box->defaultButton()->icon().isNull());
        // Cancel closes the question and leaves the account and its stored token as they were.
        box->button(QMessageBox::Cancel)->click();
        QTRY_VERIFY(!pane.confirmation());
        QVERIFY(model->account());
        QCOMPARE(h->tokens->read(QStringLiteral("api-token")), std::optional<QString>(QStringLiteral("tok")));

        signOut->click();
        QVERIFY(pane.confirmation());
        // Confirming signs out, deletes the token, and swaps the pane to the sign-in section with
        // its panel.
        child<QPushButton>(pane.confirmation(), QStringLiteral("confirmSignOut"))->click();
        QVERIFY(!model->account());
        QVERIFY(!h->tokens->read(QStringLiteral("api-token")));
        QVERIFY(sectionShown(&pane, QStringLiteral("signInSection")));
        QVERIFY(!sectionShown(&pane, QStringLiteral("signedInSection")));
        QVERIFY(pane.findChild<SignInPanel *>());
    }

    // Signed out, then signed in: until the account answers, the pane says it
    // is loading. No second sign-in is offered, nor the former account's page.
    void aSignInShowsTheAccountLoadingNotAnotherSignIn()
    {
        load();
        AccountSettings pane(model.get());
        pane.resize(SettingsView::windowSize);
        pane.show();
        // Signing out first puts the sign-in panel on the pane, so the held sign-in below checks
        // that the panel leaves as soon as a sign-in starts.
        model->signOut();
        QVERIFY(sectionShown(&pane, QStringLiteral("signInSection")));
        QVERIFY(pane.findChild<SignInPanel *>());

        const int held = h->signInHeld(*model);
        // While the account loads, the signed-in section shows with Loading… in place of the name,
        // email and link; the link is disabled, no visible button offers Sign in, and sign-out
        // stays enabled.
        QVERIFY(model->accountLoading());
        QVERIFY(!sectionShown(&pane, QStringLiteral("signInSection")));
        QVERIFY(sectionShown(&pane, QStringLiteral("signedInSection")));
        QTRY_VERIFY(!pane.findChild<SignInPanel *>());
        for (QPushButton *button : pane.findChildren<QPushButton *>())
            QVERIFY2(!button->isVisibleTo(&pane) || !button->text().contains(QStringLiteral("Sign in")),
                     qPrintable(button->text()));
        auto *name = child<QLabel>(&pane, QStringLiteral("accountName"));
        auto *email = child<QLabel>(&pane, QStringLiteral("accountEmail"));
        auto *link = child<QPushButton>(&pane, QStringLiteral("bookingPageLink"));
        QCOMPARE(name->text(), QStringLiteral("Loading\u2026"));
        QCOMPARE(email->text(), QStringLiteral("Loading\u2026"));
        QCOMPARE(link->text(), QStringLiteral("Loading\u2026"));
        QVERIFY(!link->isEnabled());
        QVERIFY(child<QPushButton>(&pane, QStringLiteral("signOut"))->isEnabled());

        // After release the new account's name and email fill in, and the link is enabled and
        // opens the new page.
        h->transport->release(held);
        QTRY_COMPARE(name->text(), QStringLiteral("Bo Chen"));
        QCOMPARE(email->text(), QStringLiteral("bo@example.com"));
        QVERIFY(link->isEnabled());
        QCOMPARE(link->accessibleName(), model->pageLink());
        link->click();
        QCOMPARE(h->desktop->opened.last(), QUrl(model->pageLink()));
    }

    // What the sign-out lets go is said as it stands when Sign Out is pressed:
    // a save refused, or an action failed, while the question is open.
    void signOutSaysWhatItLetsGoAsItStands()
    {
        load();
        // The base informative text; further sentences are appended for whatever the sign-out
        // would lose.
        const QString base = QStringLiteral(
            "Your booking page keeps working. You can revoke this computer's token in the web dashboard.");
        AccountSettings pane(model.get());
        pane.show();
        child<QPushButton>(&pane, QStringLiteral("signOut"))->click();
        QVERIFY(pane.confirmation());
        QCOMPARE(pane.confirmation()->informativeText(), base);

        // A 422 on save keeps the edit, and the question that is already open gains a sentence
        // about it.
        h->transport->respond("PUT", QStringLiteral("sync/settings"), 422, R"({"error":"Too far ahead"})");
        model->editSettings([](HostSettings &s) { s.horizonDays = 30; });
        QTRY_VERIFY(model->keepsAnEdit() && !model->saving());
        QCOMPARE(pane.confirmation()->informativeText(),
                 base + QStringLiteral(" Your unsaved change to your settings will be lost."));

        Booking booking;
        booking.id = QStringLiteral("b1");
        booking.name = QStringLiteral("Ann Lee");
        // A failed cancel adds its own sentence, naming the booking's guest.
        h->transport->respond("POST", QStringLiteral("sync/cancel"), 503, R"({"error":"busy"})");
        model->cancel(booking);
        QTRY_VERIFY(pane.confirmation()->informativeText().contains(
            QStringLiteral("The booking with Ann Lee wasn't cancelled")));

        // Confirming drops the kept edit and clears every banner.
        child<QPushButton>(pane.confirmation(), QStringLiteral("confirmSignOut"))->click();
        QVERIFY(!model->keepsAnEdit());
        QVERIFY(model->banners().isEmpty());
    }

    void serverFieldWritesEveryEdit()
    {
        load();
        AccountSettings pane(model.get());
        pane.resize(SettingsView::windowSize);
        pane.show();
        auto *field = child<QLineEdit>(&pane, QStringLiteral("serverField"));
        auto *caption = child<QLabel>(&pane, QStringLiteral("serverCaption"));
        auto *link = child<QPushButton>(&pane, QStringLiteral("bookingPageLink"));
        // The address the app falls back to when the server field is empty.
        const QUrl fallback = ServiceAddresses::baseURL(QString());

        field->setFocus();
        field->selectAll();
        // Each keystroke writes to the model: emptying the field clears serverURL, falls back to
        // the default address and shows a caption naming it.
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(model->serverURL(), QString());
        QCOMPARE(model->baseURL(), fallback);
        QVERIFY(caption->isVisible());
        QVERIFY(caption->text().contains(fallback.toString()));

        // Another service than the token's: sign-in is needed, and while the
        // account is cached its rows stay alone, the field where it was.
        auto *form = child<QScrollArea>(&pane, QStringLiteral("accountForm"));
        const auto fieldInView = [form, field] {
            const QRect shown = QRect(field->mapTo(form->viewport(), QPoint()), field->size());
            return form->viewport()->rect().contains(shown);
        };
        QVERIFY(fieldInView());
        // Typing another server is written key by key; the model then needs a sign-in, the caption
        // hides, and the page link follows the new server while the signed-in rows stay in place.
        QTest::keyClicks(field, QStringLiteral("https://other.example"));
        QCOMPARE(model->serverURL(), QStringLiteral("https://other.example"));
        QVERIFY(model->needsSignIn());
        QVERIFY(!caption->isVisible());
        QCOMPARE(link->accessibleName(), QStringLiteral("https://other.example/ann"));
        QVERIFY(!sectionShown(&pane, QStringLiteral("signInSection")));
        QVERIFY(sectionShown(&pane, QStringLiteral("signedInSection")));
        QVERIFY(!pane.findChild<SignInPanel *>());
        // After the layout changes, the field stays inside the scroll area's viewport and keeps
        // the focus.
        QTRY_VERIFY(fieldInView());
        QCOMPARE(pane.focusWidget(), field);

        // Return refreshes; with no usable token that sends nothing.
        h->transport->clearLog();
        QTest::keyClick(field, Qt::Key_Return);
        QTest::qWait(50);
        QVERIFY(h->transport->log().isEmpty());
    }

    void accountTextsReadAndTheLinkIsALink_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void accountTextsReadAndTheLinkIsALink()
    {
        QFETCH(bool, dark);
        // The light palette is kept so it can be restored before the contrast checks; their
        // failure then leaves the palette as it was for later cases.
        const QPalette light = QApplication::palette();
        if (dark)
            QApplication::setPalette(darkPalette());
        load();
        AccountSettings pane(model.get());
        pane.resize(SettingsView::windowSize);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        auto *signOut = child<QPushButton>(&pane, QStringLiteral("signOut"));
        auto *link = child<QPushButton>(&pane, QStringLiteral("bookingPageLink"));
        // The text of Sign Out and of the link must reach at least 4.5 against what lies behind
        // it, in both palettes.
        const qreal red = textContrast(&pane, signOut);
        const qreal blue = textContrast(&pane, link);
        QApplication::setPalette(light);
        QVERIFY2(red >= 4.5, qPrintable(QString::number(red)));
        QVERIFY2(blue >= 4.5, qPrintable(QString::number(blue)));

        // The link is exposed to accessibility as a Link named by the page URL, and its press
        // action opens that URL exactly once.
        QAccessibleInterface *linkAccess = QAccessible::queryAccessibleInterface(link);
        QCOMPARE(linkAccess->role(), QAccessible::Link);
        QCOMPARE(linkAccess->text(QAccessible::Name), model->pageLink());
        QVERIFY(linkAccess->actionInterface());
        linkAccess->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(h->desktop->opened, QList<QUrl>{QUrl(model->pageLink())});
    }

    void updatesPane()
    {
        // The updater gets its own scripted transport, a feed URL and version 2.0, and automatic
        // checks are switched off first so the switch starts unchecked.
        auto transport = std::make_shared<ScriptedTransport>();
        Updater::Options options;
        options.feed = QUrl(QStringLiteral("https://updates.example/feed.json"));
        options.currentVersion = QStringLiteral("2.0");
        Updater updater(std::make_shared<FixedTransportFactory>(transport), h->settings, Clock::system(), options);
        updater.setAutomatic(false);
        UpdateSettings pane(&updater);
        pane.show();
        QCOMPARE(child<QLabel>(&pane, QStringLiteral("versionValue"))->text(), QStringLiteral("2.0 (200)"));
        auto *check = child<QPushButton>(&pane, QStringLiteral("checkForUpdates"));
        auto *last = child<QLabel>(&pane, QStringLiteral("lastChecked"));
        auto *automatic = child<QCheckBox>(&pane, QStringLiteral("automaticSwitch"));
        QVERIFY(check->isEnabled());
        QVERIFY(!last->isVisible());
        QVERIFY(!automatic->isChecked());

        // The feed GET is held so the check button can be seen disabled while the check runs;
        // release enables it again and shows the last-checked line.
        const int held = transport->hold("GET", QStringLiteral("feed.json"),
                                         ScriptedTransport::Reply::json(200, "{\"version\":\"2.0\",\"url\":\"https://x/d\"}"));
        check->click();
        QTRY_VERIFY(!check->isEnabled());
        transport->release(held);
        QTRY_VERIFY(check->isEnabled());
        QTRY_VERIFY(last->isVisible());
        QVERIFY(last->text().startsWith(QStringLiteral("Last checked ")));

        // Turning the switch on makes the updater automatic, and the note then mentions the
        // release feed.
        automatic->click();
        QVERIFY(updater.automatic());
        QVERIFY(child<QLabel>(&pane, QStringLiteral("updateNote"))->text().contains(QStringLiteral("release feed")));
    }

    void updatesPaneWithoutAFeed()
    {
        // A build without a feed: updates come with the system's; no check, no switch.
        Updater::Options options;
        options.currentVersion = QStringLiteral("2.0");
        Updater updater(std::make_shared<FixedTransportFactory>(std::make_shared<ScriptedTransport>()), h->settings,
                        Clock::system(), options);
        // Left from a build that had a feed.
        h->settings->setValue(QStringLiteral("lastUpdateCheck"), QDateTime::currentDateTimeUtc().addDays(-1));
        // The same checks run for an updater with no feed and for no updater at all; the stored
        // last-check time must not show in either.
        for (Updater *shown : {&updater, static_cast<Updater *>(nullptr)}) {
            UpdateSettings pane(shown);
            pane.show();
            QVERIFY(QTest::qWaitForWindowExposed(&pane));
            QCOMPARE(child<QLabel>(&pane, QStringLiteral("versionValue"))->text(), QStringLiteral("2.0 (200)"));
            QVERIFY(!child<QPushButton>(&pane, QStringLiteral("checkForUpdates"))->isVisible());
            QVERIFY(!child<QCheckBox>(&pane, QStringLiteral("automaticSwitch"))->isVisible());
            QVERIFY(!child<QLabel>(&pane, QStringLiteral("lastChecked"))->isVisible());
            QCOMPARE(child<QLabel>(&pane, QStringLiteral("updateNote"))->text(),
                     QStringLiteral("Updates to Brindaro come with your system's software updates."));
        }
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
