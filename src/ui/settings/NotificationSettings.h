#pragma once

#include "app/WorkScope.h"
#include "ui/settings/SettingsServices.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

class AppModel;
class QCheckBox;
class QComboBox;
class SettingsForm;

// The Notifications pane: a warning while no notification service answers,
// the two alert switches and the reminder lead time.
class NotificationSettings : public QWidget {
    Q_OBJECT
public:
    NotificationSettings(AppModel *model, const SettingsServices &services, QWidget *parent = nullptr);
    ~NotificationSettings() override;

    bool authorized() const { return m_authorized; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QCoro::Task<void> checkAuthorization();
    void setAuthorized(bool authorized);
    void showModel();

    QPointer<AppModel> m_model;
    SettingsServices m_services;
    // Starts allowed, so that the warning never flashes before the answer.
    bool m_authorized = true;
    WorkScope m_checks;
    SettingsForm *m_form;
    QCheckBox *m_bookings;
    QCheckBox *m_reminders;
    QComboBox *m_minutes;
};
