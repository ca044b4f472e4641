#include "ui/settings/SettingsView.h"

#include "app/services/Updater.h"

#include "app/AppModel.h"
#include "ui/about/AboutView.h"
#include "ui/components/Icons.h"
#include "ui/settings/AccountSettings.h"
#include "ui/settings/CalendarSettings.h"
#include "ui/settings/GeneralSettings.h"
#include "ui/settings/NotificationSettings.h"
#include "ui/settings/UpdateSettings.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

SettingsView::SettingsView(AppModel *model, const SettingsServices &services, QWidget *parent)
    : QWidget(parent)
    , m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("settingsView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs->setObjectName(QStringLiteral("settingsTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->setUsesScrollButtons(false);
    layout->addWidget(m_tabs);

    auto *about = new QScrollArea(m_tabs);
    about->setObjectName(QStringLiteral("aboutPane"));
    about->setFrameShape(QFrame::NoFrame);
    about->setWidgetResizable(true);
    about->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    about->setWidget(new AboutView(&model->desktop(), about));

    const struct {
        QWidget *pane;
        QString title;
        QString symbol;
    } panes[] = {
        {new GeneralSettings(model, services.loginItem, m_tabs), QStringLiteral("General"), QStringLiteral("gearshape")},
        {new AccountSettings(model, m_tabs), QStringLiteral("Account"), QStringLiteral("person.crop.circle")},
        {new CalendarSettings(model, m_tabs), QStringLiteral("Calendar"), QStringLiteral("calendar")},
        {new NotificationSettings(model, services, m_tabs), QStringLiteral("Notifications"),
         QStringLiteral("bell.badge")},
        {new UpdateSettings(services.updater, m_tabs), QStringLiteral("Updates"), QStringLiteral("arrow.down.circle")},
        {about, QStringLiteral("About"), QStringLiteral("info.circle")},
    };
    for (const auto &pane : panes)
        m_tabs->addTab(pane.pane, Icons::icon(pane.symbol), pane.title);

    resize(size);
}
