/*
 * Declares the welcome guide widget, which shows four steps one at a time, moved by goBack and
 * advance. step() reports the current step, counted from 0. What it shows comes from the model and
 * from the settings services it holds in m_services.
 */
#pragma once

#include "app/WorkScope.h"
#include "ui/settings/SettingsServices.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

class AppModel;
class CommandRegistry;
class Presence;
class QLabel;
class QPushButton;
class QStackedWidget;
class SignInPanel;
class StepDots;
class WrappingCheckBox;

// The welcome guide: welcome, sign-in, notifications and login, tips. Only
// "Get Started" on the last step marks it done and closes the window.
class OnboardingView : public QWidget {
    Q_OBJECT
public:
    OnboardingView(AppModel *model, const SettingsServices &services, CommandRegistry *commands,
                   QWidget *parent = nullptr);
    ~OnboardingView() override;

    // Must equal the number of pages the constructor adds, because advance and showStep treat
    // steps - 1 as the last step.
    static constexpr int steps = 4;
    static constexpr QSize windowSize{540, 470};
    // Key under which advance records that the guide was finished.
    static QString onboardedKey() { return QStringLiteral("onboarded.v2"); }

    int step() const { return m_step; }
    void goBack();
    void advance();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeWelcome();
    QWidget *makeSignIn();
    QWidget *makeLoop();
    QWidget *makeTips();
    void showStep();
    void showAccount();
    void requestNotifications(bool on);
    void applyLoginItem(bool on);
    QCoro::Task<void> checkNotifications();
    QCoro::Task<void> askNotifications();
    void setNotif(bool on);

    // A QPointer, so showAccount can treat a destroyed model as signed out.
    QPointer<AppModel> m_model;
    SettingsServices m_services;
    int m_step = 0;
    WorkScope m_work;
    QStackedWidget *m_pages;
    Presence *m_pageShown;
    QWidget *m_signInPage = nullptr;
    // Null while signed in; showAccount creates and clears it.
    QPointer<SignInPanel> m_panel;
    QWidget *m_signedIn = nullptr;
    QLabel *m_signedInText = nullptr;
    WrappingCheckBox *m_notif = nullptr;
    WrappingCheckBox *m_login = nullptr;
    StepDots *m_dots;
    QPushButton *m_back;
    QPushButton *m_next;
};
