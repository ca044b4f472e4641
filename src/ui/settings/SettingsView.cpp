#include "ui/settings/SettingsView.h"

#include "app/services/Updater.h"

#include "app/AppModel.h"
#include "ui/about/AboutView.h"
#include "ui/components/Icons.h"
#include "ui/shared/BannerView.h"
#include "ui/settings/AccountSettings.h"
#include "ui/settings/CalendarSettings.h"
#include "ui/settings/GeneralSettings.h"
#include "ui/settings/NotificationSettings.h"
#include "ui/settings/UpdateSettings.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

SettingsView::SettingsView(AppModel *model, const SettingsServices &services, QWidget *parent)
    : QWidget(parent)
    , m_buttons(new QButtonGroup(this))
    , m_panes(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("settingsView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Glyph over title, as a settings window's tabs: six of them fit the window's width.
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    bar->setSpacing(2);
    bar->addStretch(1);
    layout->addLayout(bar);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    // A change of the host's own that did not go through shows here too:
    // the host may be looking at this window, not the main one.
    m_banner = new BannerView(Banner{}, nullptr, this);
    m_banner->setObjectName(QStringLiteral("settingsBanner"));
    m_banner->setVisible(false);
    auto *bannerRow = new QHBoxLayout;
    bannerRow->setContentsMargins(12, 10, 12, 0);
    bannerRow->addWidget(m_banner);
    layout->addLayout(bannerRow);
    connect(m_banner, &BannerView::retryRequested, model, &AppModel::retry);
    connect(m_banner, &BannerView::dismissRequested, model, [model] { model->setBanner(std::nullopt); });
    connect(model, &AppModel::bannerChanged, this, [this, model] { showBanner(model->banner()); });
    showBanner(model->banner());
    m_panes->setObjectName(QStringLiteral("settingsPanes"));
    layout->addWidget(m_panes, 1);
    m_buttons->setExclusive(true);

    auto *about = new QScrollArea(m_panes);
    about->setObjectName(QStringLiteral("aboutPane"));
    about->setFrameShape(QFrame::NoFrame);
    about->setWidgetResizable(true);
    about->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The about content keeps its own width, centred across the pane.
    auto *aboutContent = new QWidget(about);
    auto *aboutRow = new QHBoxLayout(aboutContent);
    aboutRow->addWidget(new AboutView(&model->desktop(), aboutContent), 0, Qt::AlignHCenter | Qt::AlignTop);
    about->setWidget(aboutContent);

    const struct {
        QWidget *pane;
        QString title;
        QString symbol;
    } panes[] = {
        {new GeneralSettings(model, services.loginItem, m_panes), QStringLiteral("General"), QStringLiteral("gearshape")},
        {new AccountSettings(model, m_panes), QStringLiteral("Account"), QStringLiteral("person.crop.circle")},
        {new CalendarSettings(model, m_panes), QStringLiteral("Calendar"), QStringLiteral("calendar")},
        {new NotificationSettings(model, services, m_panes), QStringLiteral("Notifications"),
         QStringLiteral("bell.badge")},
        {new UpdateSettings(services.updater, m_panes), QStringLiteral("Updates"), QStringLiteral("arrow.down.circle")},
        {about, QStringLiteral("About"), QStringLiteral("info.circle")},
    };
    int index = 0;
    for (const auto &pane : panes) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("tab:") + pane.title);
        button->setText(pane.title);
        button->setIcon(Icons::icon(pane.symbol));
        button->setIconSize(QSize(22, 22));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setMinimumWidth(64);
        m_buttons->addButton(button, index++);
        bar->addWidget(button);
        m_panes->addWidget(pane.pane);
    }
    bar->addStretch(1);
    connect(m_buttons, &QButtonGroup::idClicked, m_panes, &QStackedWidget::setCurrentIndex);
    connect(m_panes, &QStackedWidget::currentChanged, this, [this](int current) {
        if (QAbstractButton *button = m_buttons->button(current))
            button->setChecked(true);
    });
    m_buttons->button(0)->setChecked(true);

    resize(windowSize);
}

void SettingsView::showBanner(const std::optional<Banner> &banner)
{
    const bool shown = banner && banner->subject != Banner::Subject::service;
    if (shown)
        m_banner->setBanner(*banner);
    m_banner->setVisible(shown);
}

int SettingsView::count() const
{
    return m_panes->count();
}

int SettingsView::currentIndex() const
{
    return m_panes->currentIndex();
}

QString SettingsView::title(int index) const
{
    QAbstractButton *button = m_buttons->button(index);
    return button ? button->text() : QString();
}

void SettingsView::select(int index)
{
    if (QAbstractButton *button = m_buttons->button(index))
        button->click();
}
