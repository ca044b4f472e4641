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
#include <QPushButton>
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
    auto *text = new QLabel(QStringLiteral("Notifications are off for Brindaro."), card);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    auto *enable = new QPushButton(QStringLiteral("Enable…"), card);
    enable->setObjectName(QStringLiteral("enableNotifications"));
    connect(enable, &QPushButton::clicked, this, &NotificationSettings::enableNotifications);
    warningRow->addWidget(bell);
    warningRow->addWidget(text, 1);
    warningRow->addWidget(enable);
    warning->addLayout(warningRow);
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
        m_model->setNotifyReminders(on);
        m_model->scheduleReminders();
    });
    alerts->addWidget(m_reminders);
    m_minutes = new QComboBox(card);
    m_minutes->setObjectName(QStringLiteral("reminderPicker"));
    WheelGuard::install(m_minutes);
    for (int minutes : SettingsLogic::reminderOptions())
        m_minutes->addItem(SettingsLogic::reminderText(minutes), minutes);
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
    if (!center)
        co_return;
    WorkScope::Run run(m_checks);
    const bool allowed = co_await center->authorized();
    if (run.current())
        setAuthorized(allowed);
}

void NotificationSettings::enableNotifications()
{
    askAgain(this, m_services.notifications, m_services.launcher, m_services.currentDesktop);
}

QCoro::Task<void> NotificationSettings::askAgain(QPointer<NotificationSettings> pane,
                                                 QPointer<NotificationCenter> center,
                                                 std::shared_ptr<ProgramLauncher> launcher, QString currentDesktop)
{
    bool allowed = false;
    if (center) {
        const bool answer = co_await center->requestAuthorization();
        allowed = answer;
    }
    if (pane)
        pane->setAuthorized(allowed);
    if (allowed || !launcher)
        co_return;
    // The desktop's own settings, by a fixed command; a desktop without known ones gets nothing.
    if (const auto command = ProgramLauncher::notificationSettings(currentDesktop))
        launcher->start(*command);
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
    m_minutes->setCurrentIndex(m_minutes->findData(m_model->reminderMinutes()));
    m_minutes->setEnabled(m_model->notifyReminders());
}
