#pragma once

#include "ui/settings/SettingsServices.h"

#include <QWidget>

class AppModel;
class QTabWidget;

// The settings window: General, Account, Calendar, Notifications, Updates and About.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    SettingsView(AppModel *model, const SettingsServices &services, QWidget *parent = nullptr);

    static constexpr QSize size{520, 400};

    QTabWidget *tabs() const { return m_tabs; }

private:
    QTabWidget *m_tabs;
};
