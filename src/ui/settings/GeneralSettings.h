#pragma once

#include "ui/settings/LoginItemAccess.h"

#include <QPointer>
#include <QWidget>

class AppModel;
class QCheckBox;
class QLabel;
class SettingsForm;

// The General pane: the login item, the tray's next meeting, and the keys.
class GeneralSettings : public QWidget {
    Q_OBJECT
public:
    GeneralSettings(AppModel *model, LoginItemAccess loginItem, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyLoginItem(bool on);
    void showModel();
    void showApproval();

    QPointer<AppModel> m_model;
    LoginItemAccess m_loginItem;
    QCheckBox *m_login;
    QLabel *m_approval;
    QLabel *m_loginError;
    QCheckBox *m_showsNext;
};
