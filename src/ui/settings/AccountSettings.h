#pragma once

#include "ui/settings/SettingsLogic.h"

#include <QPointer>
#include <QUrl>
#include <QMessageBox>
#include <QWidget>

class AppModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SettingsForm;
class SignInPanel;

// The Account pane: who is signed in (or the sign-in panel), the booking page,
// the web dashboard, signing out, and the service address.
class AccountSettings : public QWidget {
    Q_OBJECT
public:
    explicit AccountSettings(AppModel *model, QWidget *parent = nullptr);

    // The open sign-out confirmation, if any.
    QMessageBox *confirmation() const { return m_confirm; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showModel();
    void showAccount(const SettingsLogic::AccountSection &shown);
    void showServer();
    void colourTexts();
    void confirmSignOut();
    QString signOutDetail() const;

    QPointer<AppModel> m_model;
    SettingsForm *m_form;
    QVBoxLayout *m_panelRows;
    QPointer<SignInPanel> m_panel;
    QLabel *m_name;
    QLabel *m_email;
    QPushButton *m_page;
    QPushButton *m_signOut;
    QUrl m_pageURL;
    QLineEdit *m_server;
    QLabel *m_serverCaption;
    QPointer<QMessageBox> m_confirm;
};
