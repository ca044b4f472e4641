// Scrolling a page over its pickers and steppers scrolls the page and edits
// nothing; only a control the host focused takes the wheel.
#include "support/ModelHarness.h"
#include "ui/availability/AvailabilityView.h"
#include "ui/eventtypes/EventTypeEditor.h"
#include "ui/settings/CalendarSettings.h"
#include "ui/settings/NotificationSettings.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QJsonArray>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QtTest>

namespace {

// Starts from the harness defaults and changes the first event type through a reference, so the
// returned copy carries those edits into the refresh that load() scripts.
HostSettings midRangeSettings()
{
    HostSettings s = ModelHarness::hostSettings();
    // Every picker and box sits away from its first item and its top, so a turn up could move it.
    s.timezone = QStringLiteral("Europe/Berlin");
    // Matches the id of the second calendar in googleWithCalendars, so the add-to picker has an
    // item to select that is not its first.
    s.bookingCalendarID = QStringLiteral("side@x");
    EventType &type = s.eventTypes.first();
    type.minutes = 30;
    type.bufferBefore = 10;
    type.bufferAfter = 10;
    type.location = MeetingLocation::custom;
    return s;
}

// Response body for the Google sync request: connected, with two calendars, the second of which is
// the booking calendar chosen in midRangeSettings.
QByteArray googleWithCalendars()
{
    QJsonArray calendars;
    calendars.append(CalendarItem{QStringLiteral("ann@example.com"), QStringLiteral("Ann"), true, true, {}}.toJson());
    calendars.append(CalendarItem{QStringLiteral("side@x"), QStringLiteral("Side"), false, true, {}}.toJson());
    return ModelHarness::json(QJsonObject{{QStringLiteral("connected"), true}, {QStringLiteral("calendars"), calendars}});
}

// What the host would see change: the control's own value.
QVariant shownValue(QWidget *control)
{
    // A combo box is compared by index and a spin box by value; any other widget gives an invalid
    // QVariant, and two invalid QVariants compare equal.
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentIndex();
    if (auto *box = qobject_cast<QSpinBox *>(control))
        return box->value();
    return {};
}

// A mouse wheel turned up over the control, delivered as the window system does.
void turnWheelUp(QWidget *control)
{
    // Aims at the child under the centre, such as a spin box's line edit, when there is one, so
    // the event enters where a real wheel would and has to travel up through the control.
    const QPoint centre = control->rect().center();
    QWidget *target = control->childAt(centre) ? control->childAt(centre) : control;
    const QPointF at = target->mapFrom(control, centre);
    // An angle delta of (0, 120) is one standard notch upward, with no pixel delta, no buttons, no
    // modifiers and no inversion.
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As QTest does for keys: sendEvent would make it a synthetic event, which never propagates.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // notify delivers the event straight to the target with the spontaneous flag intact, so an
    // event the control ignores moves on to its parents and reaches the scroll area.
    qApp->notify(target, &wheel);
}

} // namespace

class TestWheelGuard : public QObject {
    Q_OBJECT

    std::unique_ptr<ModelHarness> h;
    // cleanup resets the model before the harness, the same order in which the members would be
    // destroyed anyway.
    std::unique_ptr<AppModel> model;

    // Scripts every reply the refresh needs before running it, then waits until the model holds
    // draft settings, because the pages are built from that draft.
    void load()
    {
        const HostSettings s = midRangeSettings();
        h->scriptRefresh({}, {}, s, false);
        h->transport->respond("GET", QStringLiteral("sync/google"), 200, googleWithCalendars());
        h->scriptEmptyChanges();
        // Any settings PUT would be answered, so an unwanted save would complete and be counted
        // instead of failing unnoticed.
        h->transport->echoAlways("PUT", QStringLiteral("sync/settings"));
        ModelTest::run(model->refresh(false));
        QTRY_VERIFY(model->draftSettings().has_value());
    }

    // The page, and the scroll area that should move instead of the control.
    std::pair<std::unique_ptr<QWidget>, QScrollArea *> makePage(const QString &page)
    {
        // Maps a page name from the data table to the widget and the object name of its scroll
        // area; any name other than the first three builds the notifications page.
        std::unique_ptr<QWidget> widget;
        QString scroll;
        if (page == QLatin1String("availability")) {
            widget = std::make_unique<AvailabilityView>(model.get(), nullptr);
            scroll = QStringLiteral("availabilityEditor");
        } else if (page == QLatin1String("editor")) {
            widget = std::make_unique<EventTypeEditor>(model.get(), model->draftSettings()->eventTypes.first());
            scroll = QStringLiteral("typeEditor");
        } else if (page == QLatin1String("calendar")) {
            widget = std::make_unique<CalendarSettings>(model.get());
            scroll = QStringLiteral("calendarForm");
        } else {
            SettingsServices services;
            services.notifications = h->notifications.get();
            services.defaults = h->settings;
            widget = std::make_unique<NotificationSettings>(model.get(), services);
            scroll = QStringLiteral("notificationForm");
        }
        // Some pages are the scroll area themselves and others contain it; if neither holds, area
        // is null and the test stops at its QVERIFY.
        auto *area = widget->objectName() == scroll ? qobject_cast<QScrollArea *>(widget.get())
                                                    : widget->findChild<QScrollArea *>(scroll);
        return {std::move(widget), area};
    }

    // Calls sync before reading, so values written to the settings store have landed and any
    // preference a wheel turn wrote would show up in the comparison.
    QMap<QString, QVariant> stored() const
    {
        h->settings->sync();
        QMap<QString, QVariant> values;
        for (const QString &key : h->settings->allKeys())
            values.insert(key, h->settings->value(key));
        return values;
    }

private Q_SLOTS:
    // A fixed locale keeps the formatted texts of the controls the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        h = std::make_unique<ModelHarness>();
        model = h->make();
    }
    void cleanup()
    {
        model.reset();
        h.reset();
    }

    // Rows with turns set to false are checked only for leaving the page alone; the focused half
    // of the test is skipped for them.
    void wheelScrollsThePageUntilTheControlIsFocused_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("turns"); // takes the wheel once focused
        QTest::newRow("time zone") << "availability" << "timezonePicker" << true;
        QTest::newRow("notice") << "availability" << "noticeUp" << false;
        QTest::newRow("max meetings") << "availability" << "maxMeetingsDown" << false;
        QTest::newRow("horizon") << "availability" << "horizonUp" << false;
        QTest::newRow("alert") << "availability" << "alertDown" << false;
        QTest::newRow("duration") << "editor" << "durationPicker" << true;
        QTest::newRow("buffer before") << "editor" << "bufferBefore" << true;
        QTest::newRow("buffer after") << "editor" << "bufferAfter" << true;
        QTest::newRow("location") << "editor" << "locationPicker" << true;
        QTest::newRow("add to") << "calendar" << "addToPicker" << true;
        QTest::newRow("reminder") << "notifications" << "reminderPicker" << true;
    }
    void wheelScrollsThePageUntilTheControlIsFocused()
    {
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(bool, turns);
        load();
        auto [window, area] = makePage(page);
        QVERIFY(area);
        // At 150 pixels tall each page overflows, which gives the vertical scroll bar a maximum
        // above zero, as checked below.
        window->resize(640, 150);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *target = window->findChild<QWidget *>(control);
        QVERIFY(target);
        // StrongFocus takes focus from Tab and clicks but not from the wheel, so the turn cannot
        // focus the control and then edit it.
        QCOMPARE(target->focusPolicy(), Qt::StrongFocus);
        // Clears whatever focus the page set when it was shown, so the control starts unfocused.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();

        QScrollBar *bar = area->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Scrolled to the bottom so that an upward turn has room to move the bar; moving it is the
        // proof that the page took the wheel.
        bar->setValue(bar->maximum());
        // Value, draft, stored preferences and transport log are all captured before the turn, so
        // each can be compared afterwards.
        const QVariant value = shownValue(target);
        const std::optional<HostSettings> draft = model->draftSettings();
        const auto values = stored();
        h->transport->clearLog();

        turnWheelUp(target);
        QVERIFY(bar->value() < bar->maximum());
        QVERIFY(!target->hasFocus());
        QCOMPARE(shownValue(target), value);
        QCOMPARE(model->draftSettings(), draft);
        // Three save delays give any debounced save time to go out before the PUTs are counted.
        QTest::qWait(int(h->timings.saveDelay.count()) * 3);
        QCOMPARE(h->transport->count("PUT", QStringLiteral("sync/settings")), 0);
        QCOMPARE(stored(), values);

        if (!turns)
            return;
        // Focused by the host, the same turn edits: the guard only stands aside.
        target->setFocus(Qt::TabFocusReason);
        QVERIFY(target->hasFocus());
        turnWheelUp(target);
        QVERIFY(shownValue(target) != value);
    }
};

QTEST_MAIN(TestWheelGuard)
#include "tst_wheelguard.moc"
