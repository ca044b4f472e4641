/*
 * Owns the tray menu, the tray icon (shown at most once) and a popover created on first use.
 * `update` keeps the menu's disabled title action and the icon's tooltip in step with the model
 * and the clock. The icon appears from the constructor when `withIcon` is set, or from
 * `followHost` when a tray is or becomes present. The destructor deletes the parentless menu and
 * popover.
 */
#include "ui/tray/TrayController.h"

#include "app/AppModel.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/AppIcon.h"
#include "ui/components/ServiceText.h"
#include "app/services/TrayHost.h"
#include "ui/tray/TrayLogic.h"
#include "ui/tray/TrayPopover.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>

TrayController::TrayController(AppModel *model, CommandRegistry *commands, bool withIcon, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_commands(commands)
    , m_menu(new QMenu)
    , m_titleAction(new QAction(this))
{
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    m_titleAction->setObjectName(QStringLiteral("trayTitleAction"));
    // Disabling the action makes it a label in the menu rather than something that can be clicked.
    m_titleAction->setEnabled(false);
    m_menu->addAction(m_titleAction);
    m_menu->addSeparator();
    // The popover's actions for trays that open this menu on any click.
    m_menu->addAction(commands->action(Command::openMain));
    m_menu->addAction(commands->action(Command::shareTimes));
    m_menu->addAction(commands->action(Command::refresh));
    m_menu->addAction(commands->action(Command::settings));
    m_menu->addSeparator();
    m_menu->addAction(commands->action(Command::quit));

    // The title reads the next booking, the minute and the setting.
    connect(model, &AppModel::snapshotChanged, this, &TrayController::update);
    connect(model, &AppModel::ticked, this, &TrayController::update);
    connect(model, &AppModel::menuBarShowsNextChanged, this, &TrayController::update);
    // `update` runs before `showIcon` so that `m_title`, which the icon's first tooltip reads, is
    // already set.
    update();
    if (withIcon)
        showIcon();
}

void TrayController::followHost(TrayHost *host)
{
    if (host->isPresent())
        showIcon();
    else
        connect(host, &TrayHost::appeared, this, &TrayController::showIcon, Qt::SingleShotConnection);
}

void TrayController::showIcon()
{
    if (m_icon)
        return;
    m_icon = new QSystemTrayIcon(AppIcon::icon(), this);
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a Trigger activation toggles the popover. The context menu is handled by the tray
        // through `setContextMenu`.
        if (reason == QSystemTrayIcon::Trigger)
            togglePopover();
    });
    m_icon->setToolTip(ServiceText::toolTip(toolTip()));
    m_icon->show();
}

TrayController::~TrayController()
{
    // The popover has no parent, so it is deleted here. If it was already destroyed, the QPointer
    // holds null and the delete does nothing.
    delete m_popover.data();
    delete m_menu;
}

QString TrayController::toolTip() const
{
    return TrayLogic::toolTip(m_title);
}

void TrayController::update()
{
    const auto title = TrayLogic::title(m_model->menuBarShowsNext(), m_model->next(), m_model->clock().now());
    m_title = title;
    // Both leave an unchanged value alone.
    ServiceText::setText(m_titleAction, title.value_or(QString()));
    m_titleAction->setVisible(title.has_value());
    const QString tip = ServiceText::toolTip(toolTip());
    // The tooltip is set only when it differs from the current one.
    if (m_icon && m_icon->toolTip() != tip)
        m_icon->setToolTip(tip);
}

TrayPopover *TrayController::popover()
{
    if (!m_popover) {
        // A parentless popup is refused where the compositor places windows itself.
        const bool asPopup = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
        m_popover = new TrayPopover(m_model, m_commands, asPopup);
    }
    return m_popover;
}

bool TrayController::isPopoverVisible() const
{
    return m_popover && m_popover->isVisible();
}

void TrayController::togglePopover()
{
    if (isPopoverVisible()) {
        m_popover->hide();
        return;
    }
    // When there is no icon, an invalid QRect is passed, and the position then comes from the
    // pointer instead.
    popover()->showAt(m_icon ? m_icon->geometry() : QRect(), QCursor::pos());
}
