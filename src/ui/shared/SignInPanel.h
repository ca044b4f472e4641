#pragma once

#include "app/services/DeviceSignIn.h"

#include <QPointer>
#include <QWidget>

class AppModel;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The device-code sign-in panel: one face per phase of its own DeviceSignIn.
// A running exchange outlives the panel and still signs the app in when approved.
class SignInPanel : public QWidget {
    Q_OBJECT
public:
    explicit SignInPanel(AppModel *model, QWidget *parent = nullptr);
    ~SignInPanel() override;

    DeviceSignIn *auth() const { return m_auth; }
    // "Code " and the code's characters, each separated by a space.
    static QString codeAccessibleLabel(const QString &code);

    // The one action of Sign in and Try Again.
    void startSignIn();

private:
    // Every face is built once; a phase shows one and fills in what it says.
    void showPhase(const DeviceSignIn::Phase &phase);
    QWidget *makeStartFace();
    QWidget *makeWaitingFace();
    QWidget *makeDoneFace();
    QWidget *makeFailedFace();
    // The prompt, and the address to open by hand when no browser came up.
    void showBrowserOpened(bool opened);

    QPointer<AppModel> m_model;
    QPointer<DeviceSignIn> m_auth;
    QVBoxLayout *m_layout;
    bool m_demo; // the demo's service, which approves every code by itself
    QWidget *m_startFace = nullptr;
    QPushButton *m_signIn = nullptr;
    QWidget *m_waitingFace = nullptr;
    QLabel *m_prompt = nullptr;
    QWidget *m_manual = nullptr;
    QLabel *m_address = nullptr;
    QPushButton *m_copyAddress = nullptr;
    QLabel *m_code = nullptr;
    QUrl m_url;
    QWidget *m_doneFace = nullptr;
    QWidget *m_failedFace = nullptr;
    QLabel *m_failure = nullptr;
};
