#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class AppModel;
class CommandRegistry;
class QAction;
class QMenu;
class QSystemTrayIcon;
class TrayHost;
class TrayPopover;

// The tray icon, its menu and its popover. Tests drive it without a tray:
// the title, tooltip and menu follow the model either way.
class TrayController : public QObject {
    Q_OBJECT
public:
    // With `withIcon`, a system tray icon shows from now on.
    TrayController(AppModel *model, CommandRegistry *commands, bool withIcon, QObject *parent = nullptr);
    ~TrayController() override;

    // Shows the icon as soon as `host` finds a tray, now or later.
    void followHost(TrayHost *host);
    // Shows the icon (once).
    void showIcon();

    std::optional<QString> title() const { return m_title; }
    QString toolTip() const;
    QMenu *menu() const { return m_menu; }
    QSystemTrayIcon *icon() const { return m_icon; }
    // Created on first use and kept.
    TrayPopover *popover();
    bool isPopoverVisible() const;

    // A click on the icon: at the icon, or at the pointer where the tray
    // tells no geometry.
    void togglePopover();

    // Brings title, tooltip and menu up to the model and the clock.
    void update();

private:
    AppModel *m_model;
    QPointer<CommandRegistry> m_commands;
    QMenu *m_menu;
    QAction *m_titleAction;
    QSystemTrayIcon *m_icon = nullptr;
    QPointer<TrayPopover> m_popover;
    std::optional<QString> m_title;
};
