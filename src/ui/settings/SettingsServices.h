#pragma once

#include "app/services/NotificationCenter.h"
#include "app/services/Updater.h"
#include "ui/settings/LoginItemAccess.h"

#include <QPointer>
#include <QSettings>

#include <memory>

// What the settings and onboarding windows use beyond the model.
struct SettingsServices {
    // None, or one without a feed: the Updates pane offers no check.
    QPointer<Updater> updater;
    // None: nothing is asked, and no warning shows.
    QPointer<NotificationCenter> notifications;
    LoginItemAccess loginItem = LoginItemAccess::system();
    // Where "onboarded.v2" lives; none: the application's QSettings().
    std::shared_ptr<QSettings> defaults;
};
