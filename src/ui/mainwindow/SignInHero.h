#pragma once

#include <QWidget>

class AppModel;

// The signed-out page: app icon, a title, one sentence and the sign-in panel.
class SignInHero : public QWidget {
    Q_OBJECT
public:
    explicit SignInHero(AppModel *model, QWidget *parent = nullptr);
};
