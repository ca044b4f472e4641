#pragma once

#include "app/services/DeviceSignIn.h"

#include <QPointer>
#include <QWidget>

class AppModel;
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
    void showPhase(const DeviceSignIn::Phase &phase);
    QWidget *makeStartFace(bool starting);
    QWidget *makeWaitingFace(const DeviceSignIn::Phase &phase);
    QWidget *makeDoneFace();
    QWidget *makeFailedFace(const QString &message);

    QPointer<AppModel> m_model;
    QPointer<DeviceSignIn> m_auth;
    QVBoxLayout *m_layout;
    QWidget *m_face = nullptr;
};
