#pragma once

#include "core/models/CalendarItem.h"
#include "ui/components/KeyedChildren.h"

#include <QPointer>
#include <QWidget>

class AppModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SettingsForm;
class SkeletonList;

// The Calendar pane: the connection with its (re)connect button, then, once
// the service has listed the calendars and the settings are loaded, the busy
// calendars, the calendar new bookings go to, and Meet links; a placeholder
// while the settings are on their way.
class CalendarSettings : public QWidget {
    Q_OBJECT
public:
    explicit CalendarSettings(AppModel *model, QWidget *parent = nullptr);

private:
    void showModel();
    void showCalendars(const QList<CalendarItem> &calendars, const QStringList &busy);

    QPointer<AppModel> m_model;
    SettingsForm *m_form;
    QLabel *m_dot;
    QLabel *m_status;
    QPushButton *m_connect;
    QLabel *m_error;
    SkeletonList *m_placeholder;
    QVBoxLayout *m_busyRows;
    // Kept by calendar id, in the service's order.
    QList<CalendarItem> m_calendars;
    KeyedChildren<QString, QCheckBox> m_busy; // by calendar id
    QComboBox *m_addTo;
    QCheckBox *m_meet;
};
