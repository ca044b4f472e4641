/*
 * Builds the settings window: a row of six tabs over a stack of panes, with a banner strip between
 * them. The stack holds an empty holder per tab, and a stored maker builds the pane into its
 * holder the first time that tab is chosen; the maker is then dropped, so it runs only once. A tab
 * click builds and then switches the stack, and the stack's currentChanged checks the matching
 * tab. Banners follow the model's list, filtered to the subjects this window handles, and their
 * actions go back to the model.
 */
#include "ui/settings/SettingsView.h"

#include "app/services/Updater.h"

#include "app/AppModel.h"
#include "ui/about/AboutView.h"
#include "ui/components/AccessibleRole.h"
#include "ui/components/Icons.h"
#include "ui/components/TabOrder.h"
#include "ui/shared/BannerStack.h"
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

#include <algorithm>

namespace {

// A tab: glyph over title, and never narrower than its title, whatever the
// font; the window widens instead.
class TabButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    QSize sizeHint() const override
    {
        QSize size = QToolButton::sizeHint();
        // Widens the hint to at least 64 pixels; minimumSizeHint answers the same, so the layout
        // never squeezes a tab below it.
        size.setWidth(std::max(size.width(), 64));
        return size;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

QWidget *makeAboutPane(AppModel *model, QWidget *parent)
{
    auto *about = new QScrollArea(parent);
    about->setObjectName(QStringLiteral("aboutPane"));
    about->setFrameShape(QFrame::NoFrame);
    about->setWidgetResizable(true);
    about->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    about->setFocusPolicy(Qt::NoFocus);
    // The about content keeps its own width, centred across the pane.
    auto *aboutContent = new QWidget(about);
    auto *aboutRow = new QHBoxLayout(aboutContent);
    aboutRow->setContentsMargins(0, 0, 0, 0);
    // Aligned top and centre within a row, so the about view keeps its hinted width instead of
    // stretching across the pane.
    aboutRow->addWidget(new AboutView(&model->desktop(), aboutContent), 0, Qt::AlignHCenter | Qt::AlignTop);
    about->setWidget(aboutContent);
    return about;
}

} // namespace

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
    auto *tabs = new QWidget(this);
    tabs->setObjectName(QStringLiteral("settingsTabs"));
    AccessibleRole::makeTabList(tabs);
    auto *bar = new QHBoxLayout(tabs);
    bar->setContentsMargins(8, 6, 8, 6);
    bar->setSpacing(2);
    bar->addStretch(1);
    layout->addWidget(tabs);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    m_panes->setObjectName(QStringLiteral("settingsPanes"));
    layout->addWidget(m_panes, 1);
    m_buttons->setExclusive(true);

    // Each pane is made the first time it shows; the window opens on the first.
    const SettingsServices panesServices = services;
    const struct {
        std::function<QWidget *(QWidget *)> make;
        QString title;
        QString symbol;
    } panes[] = {
        {[model, panesServices](QWidget *parent) -> QWidget * {
             return new GeneralSettings(model, panesServices.loginItem, parent);
         },
         QStringLiteral("General"), QStringLiteral("gearshape")},
        {[model](QWidget *parent) -> QWidget * { return new AccountSettings(model, parent); },
         QStringLiteral("Account"), QStringLiteral("person.crop.circle")},
        {[model](QWidget *parent) -> QWidget * { return new CalendarSettings(model, parent); },
         QStringLiteral("Calendar"), QStringLiteral("calendar")},
        {[model, panesServices](QWidget *parent) -> QWidget * {
             return new NotificationSettings(model, panesServices, parent);
         },
         QStringLiteral("Notifications"), QStringLiteral("bell.badge")},
        {[panesServices](QWidget *parent) -> QWidget * { return new UpdateSettings(panesServices.updater, parent); },
         QStringLiteral("Updates"), QStringLiteral("arrow.down.circle")},
        {[model](QWidget *parent) -> QWidget * { return makeAboutPane(model, parent); }, QStringLiteral("About"),
         QStringLiteral("info.circle")},
    };
    int index = 0;
    for (const auto &pane : panes) {
        auto *button = new TabButton(tabs);
        button->setObjectName(QStringLiteral("tab:") + pane.title);
        button->setText(pane.title);
        button->setIcon(Icons::icon(pane.symbol));
        button->setIconSize(QSize(22, 22));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        AccessibleRole::makeTab(button);
        button->setAutoRaise(true);
        // Button ids equal positions in the panes array, the stack and m_makers; buildPane, select
        // and title all rely on that match.
        m_buttons->addButton(button, index++);
        bar->addWidget(button);
        // The stack holds a holder per pane, which gets its pane on first show.
        auto *holder = new QWidget(m_panes);
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        m_panes->addWidget(holder);
        m_makers.append(pane.make);
    }
    bar->addStretch(1);

    // The host's own news shows here too: the host may be looking at this
    // window, not the main one.
    m_banners = new BannerStack(nullptr, QMargins(12, 10, 12, 0), this);
    m_banners->setObjectName(QStringLiteral("settingsBanners"));
    // Between the tabs and the pane, and made after the tabs: the keyboard meets them there too.
    layout->insertWidget(layout->indexOf(m_panes), m_banners);
    m_banners->setKeyboardRoot(this);
    connect(m_banners, &BannerStack::retryRequested, model, &AppModel::retryBanner);
    connect(m_banners, &BannerStack::dismissRequested, model, &AppModel::dismissBanner);
    connect(m_banners, &BannerStack::discardRequested, model, &AppModel::discardUnsavedChanges);
    // The Account pane holds the sign-in.
    connect(m_banners, &BannerStack::signInRequested, this, [this] { select(1); });
    connect(model, &AppModel::bannerChanged, this,
            [this, model] { m_banners->setEntries(ownEntries(model->banners())); });
    m_banners->setEntries(ownEntries(model->banners()));
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int index) {
        // The pane is built before the switch, so the holder already has content when it becomes
        // visible.
        buildPane(index);
        m_panes->setCurrentIndex(index);
    });
    connect(m_panes, &QStackedWidget::currentChanged, this, [this](int current) {
        if (QAbstractButton *button = m_buttons->button(current))
            button->setChecked(true);
    });
    // The first pane is built directly, because checking its button does not emit idClicked.
    buildPane(0);
    m_buttons->button(0)->setChecked(true);

    resize(windowSize);
}

void SettingsView::buildPane(int index)
{
    // A null maker means the pane is already built; an index out of range is ignored.
    if (index < 0 || index >= m_makers.size() || !m_makers[index])
        return;
    QWidget *holder = m_panes->widget(index);
    // The maker gets the holder as parent, and the new pane fills the holder's margin-free layout.
    holder->layout()->addWidget(m_makers[index](holder));
    // Made once; from here on the pane follows the model itself.
    m_makers[index] = nullptr;
}

QList<BannerState::Entry> SettingsView::ownEntries(const QList<BannerState::Entry> &entries)
{
    // The service's state and the host's actions are the main window's concern.
    QList<BannerState::Entry> own;
    for (const BannerState::Entry &entry : entries) {
        const Banner::Subject subject = entry.banner.subject;
        if (subject == Banner::Subject::unsavedChanges || subject == Banner::Subject::signOut
            || subject == Banner::Subject::notice)
            own.append(entry);
    }
    return own;
}

bool SettingsView::focusNextPrevChild(bool next)
{
    // TabOrder::move is tried first; Qt's default handling runs only when it returns false.
    return TabOrder::move(this, next) || QWidget::focusNextPrevChild(next);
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
    // Empty for an index with no tab.
    return button ? button->text() : QString();
}

void SettingsView::select(int index)
{
    // Goes through click() so that selecting runs the same path as a user click, building the pane
    // first; an index without a button does nothing.
    if (QAbstractButton *button = m_buttons->button(index))
        button->click();
}
