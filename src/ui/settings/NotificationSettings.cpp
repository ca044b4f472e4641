/*
 * Builds the Notifications pane: a warning section hidden at first, the bookings and reminders
 * switches with a lead-time picker, and a polling caption. Each control writes straight to the
 * model. showModel redraws all three under signal blockers whenever any of the model's three
 * matching signals fires. Each time the pane shows, checkAuthorization asks the notification
 * center without blocking, and setAuthorized shows the warning only on a no. Hiding or destroying
 * the pane cancels the question through m_checks, so an answer that comes late is dropped.
 */
#include "ui/settings/NotificationSettings.h"

#include "app/AppModel.h"
#include "ui/components/Decorative.h"
#include "ui/components/Icons.h"
#include "ui/components/Style.h"
#include "ui/components/WheelGuard.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsLogic.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

NotificationSettings::NotificationSettings(AppModel *model, const SettingsServices &services, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_services(services)
{
    setObjectName(QStringLiteral("notificationSettings"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_form = new SettingsForm(QStringLiteral("notificationForm"), this);
    layout->addWidget(m_form);

    QVBoxLayout *warning = m_form->addSection(QStringLiteral("warningSection"));
    QWidget *card = warning->parentWidget();
    auto *warningRow = new QHBoxLayout;
    auto *bell = new QLabel(card);
    Decorative::mark(bell);
    Icons::apply(bell, QStringLiteral("bell.slash"), Style::body().pointSizeF() + 2, Style::orange());
    // Notifications here are allowed whenever a notification service answers:
    // the one thing that can be missing is the service itself, which nothing
    // in Brindaro can switch on.
    auto *text = new QLabel(QStringLiteral("No notification service is running on this desktop, so Brindaro "
                                           "can't show notifications or meeting reminders."),
                            card);
    text->setObjectName(QStringLiteral("noServiceText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    warningRow->addWidget(bell);
    warningRow->addWidget(text, 1);
    warning->addLayout(warningRow);
    // Hidden to match m_authorized starting true, until the first answer arrives.
    m_form->section(QStringLiteral("warningSection"))->hide();

    QVBoxLayout *alerts = m_form->addSection(QStringLiteral("alertsSection"), QStringLiteral("Alerts"));
    card = alerts->parentWidget();
    m_bookings = new QCheckBox(QStringLiteral("New bookings and cancellations"), card);
    m_bookings->setObjectName(QStringLiteral("bookingsSwitch"));
    // The change poll reads it; nothing to reschedule.
    connect(m_bookings, &QCheckBox::toggled, this, [this](bool on) {
        if (m_model)
            m_model->setNotifyBookings(on);
    });
    alerts->addWidget(m_bookings);
    m_reminders = new QCheckBox(QStringLiteral("Meeting reminders with a Join button"), card);
    m_reminders->setObjectName(QStringLiteral("remindersSwitch"));
    connect(m_reminders, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_model)
            return;
        // Unlike the bookings switch, this one also reschedules reminders once the value is
        // stored.
        m_model->setNotifyReminders(on);
        m_model->scheduleReminders();
    });
    alerts->addWidget(m_reminders);
    m_minutes = new QComboBox(card);
    m_minutes->setObjectName(QStringLiteral("reminderPicker"));
    WheelGuard::install(m_minutes);
    // Each item carries its minute count as data, so the picker is matched by value: 1, 2, 5, 10
    // and 15 show as "1 min before" to "15 min before".
    for (int minutes : SettingsLogic::reminderOptions())
        m_minutes->addItem(SettingsLogic::reminderText(minutes), minutes);
    // activated fires only for a choice made by the user, not for setCurrentIndex in showModel.
    // Picking the value the model already holds does nothing.
    connect(m_minutes, &QComboBox::activated, this, [this](int index) {
        const int minutes = m_minutes->itemData(index).toInt();
        if (!m_model || minutes == m_model->reminderMinutes())
            return;
        m_model->setReminderMinutes(minutes);
        m_model->scheduleReminders();
    });
    alerts->addLayout(SettingsForm::valueRow(QStringLiteral("Remind me"), m_minutes));

    QVBoxLayout *footer = m_form->addSection(QStringLiteral("pollingSection"));
    footer->addWidget(SettingsForm::caption(
        QStringLiteral("pollingCaption"),
        QStringLiteral("Brindaro checks for changes every minute while it's running (it lives in the tray)."), QColor(),
        footer->parentWidget()));

    connect(model, &AppModel::notifyBookingsChanged, this, &NotificationSettings::showModel);
    connect(model, &AppModel::notifyRemindersChanged, this, &NotificationSettings::showModel);
    connect(model, &AppModel::reminderMinutesChanged, this, &NotificationSettings::showModel);
    showModel();
}

NotificationSettings::~NotificationSettings()
{
    m_checks.cancelAll();
}

void NotificationSettings::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Asked afresh each time the pane comes on screen.
    checkAuthorization();
}

void NotificationSettings::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_checks.cancelAll();
}

QCoro::Task<void> NotificationSettings::checkAuthorization()
{
    QPointer<NotificationCenter> center = m_services.notifications;
    // No notification center: nothing is asked and the warning stays as it is.
    if (!center)
        co_return;
    // The run ties this question to m_checks; cancelAll in hideEvent or the destructor makes
    // current() false, so a late answer changes nothing.
    WorkScope::Run run(m_checks);
    const bool allowed = co_await center->authorized();
    if (run.current())
        setAuthorized(allowed);
}

void NotificationSettings::setAuthorized(bool authorized)
{
    m_authorized = authorized;
    m_form->section(QStringLiteral("warningSection"))->setVisible(!authorized);
}

void NotificationSettings::showModel()
{
    if (!m_model)
        return;
    {
        const QSignalBlocker blocker(m_bookings);
        m_bookings->setChecked(m_model->notifyBookings());
    }
    {
        const QSignalBlocker blocker(m_reminders);
        m_reminders->setChecked(m_model->notifyReminders());
    }
    const QSignalBlocker blocker(m_minutes);
    // findData gives -1 for a value outside the options, which leaves the picker with no
    // selection.
    m_minutes->setCurrentIndex(m_minutes->findData(m_model->reminderMinutes()));
    // The lead time can be edited only while reminders are on; flipping that switch comes back
    // here through notifyRemindersChanged.
    m_minutes->setEnabled(m_model->notifyReminders());
}
