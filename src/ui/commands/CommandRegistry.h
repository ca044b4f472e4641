#pragma once

#include "app/AppSection.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class AppModel;
class QAbstractButton;
class QAction;
class QWidget;
class Updater;

// Every command of the application's shortcut table.
enum class Command {
    showToday,
    showBookings,
    showTypes,
    showAvailability,
    showPolls,
    showInsights,
    palette,
    refresh,
    retry,
    joinNext,
    shareTimes,
    newPoll,
    newEventType,
    destroyBooking,
    applySentence,
    settings,
    quit,
    // The popover's own Share times button; only the popover holds its key.
    trayShare,
    openMain,
    about,
    checkForUpdates,
    welcomeGuide,
    makerCredit,
    makerSite,
    // Opens the main window with its sign-in sheet.
    signIn,
    // Held by the Share Times window's Copy Times button.
    copyTimes,
    // Held by the welcome guide's Continue button.
    continueGuide,
    // Closes the window in front.
    closeWindow,
    // Escape: closes Settings, About and Share Times.
    dismissWindow,
};

// One shared QAction per command, owned by the application: toolbars, menus,
// the palette, the tray and buttons all show these, so no key is bound twice.
//
// Commands that only change the model or open a window run on their own. A
// command whose button belongs to one view (Retry, the booking detail's
// destructive button, New Event Type, Apply) is claimed by that view: it is
// enabled exactly while the claimed button shows and is enabled, and runs it,
// wherever the focus is in the window.
class CommandRegistry : public QObject {
    Q_OBJECT
public:
    // Opens or raises a window by its identifier ("main", "share", ...); the
    // windows live above this registry, so it reaches them only through this.
    using OpenWindow = std::function<QWidget *(const QString &id)>;

    CommandRegistry(AppModel *model, OpenWindow openWindow, QObject *parent = nullptr);
    ~CommandRegistry() override;

    QAction *action(Command command) const;
    // In table order.
    QList<QAction *> actions() const;
    static QList<Command> allCommands();
    static Command sectionCommand(AppSection section);

    static QKeySequence shortcut(Command command);
    // The key as the desktop writes it ("Ctrl+Shift+N"); empty for none.
    static QString shortcutLabel(Command command);
    // "Ctrl+1 – Ctrl+6".
    static QString sectionShortcutsLabel();
    // The system-wide share key, which no window action holds.
    static QString globalShareLabel();
    // "Refresh (Ctrl+R)".
    static QString withShortcut(const QString &text, Command command);

    // Makes `button` the one that `command` runs, until it is destroyed or
    // another button claims the command.
    void claim(Command command, QAbstractButton *button);
    // Makes a button show `command`: a click runs it, and it follows the
    // command's enabled state.
    static void attach(QAbstractButton *button, QAction *action);

    // Adds every action the main window's keys reach to `window`, so their
    // keys work anywhere in it (not the keys other windows hold).
    void install(QWidget *window) const;
    QList<QAction *> windowActions() const;
    // The menus' commands (sections, palette, New Poll, Join Next Meeting,
    // Share Times, Settings, Quit, Help) and Close Window: added to every
    // other window, so their keys work whichever window is in front.
    void installApplicationWide(QWidget *window) const;
    QList<QAction *> applicationActions() const;

    // "Check for Updates…" follows and runs this updater; without one, or
    // without a release feed, it is hidden.
    void setUpdater(Updater *updater);

    // "Made by " and the maker's name.
    static QString makerCredit();
    // "Visit " and the maker's web domain.
    static QString makerSiteTitle();

Q_SIGNALS:
    // The main window is open and should show its sign-in sheet.
    void signInRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateModelCommands();
    void updateClaimed(Command command);
    void open(const QString &id) const;

    AppModel *m_model;
    OpenWindow m_openWindow;
    QPointer<Updater> m_updater;
    QMetaObject::Connection m_updaterConnection;
    QHash<Command, QAction *> m_actions;
    QAbstractButton *claimed(Command command) const;

    // Kept as plain objects: a button saying it is destroyed is no button any more.
    QHash<Command, QPointer<QObject>> m_claims;
};

size_t qHash(Command command, size_t seed = 0) noexcept;
