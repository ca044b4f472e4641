/*
 * One static table defines every command. The constructor makes one QAction from each entry and
 * connects its trigger either to AppModel calls or to the openWindow callback, by window id. It
 * also keeps the enabled state of the model-bound commands in step with the model's signals. The
 * claimed commands do no work of their own: each clicks a button a page registers through claim(),
 * and is enabled only while that button is visible and enabled, which the event filter tracks.
 * install and installApplicationWide add sets of these actions to windows so their keys reach
 * them, and setUpdater ties the update check to an Updater.
 */
#include "ui/commands/CommandRegistry.h"

#include "app/AppModel.h"
#include "app/services/Updater.h"
#include "ui/commands/MakerInfo.h"
#include "ui/commands/TextFieldKeys.h"
#include "ui/components/Icons.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

// An empty symbol means no icon; an empty key sequence means no shortcut and no tooltip.
struct Entry {
    Command command;
    const char *objectName;
    const char *text;
    const char *symbol;
    QKeySequence keys;
};

// Built once, on first use; its order is the order of actions() and allCommands().
const QList<Entry> &table()
{
    static const QList<Entry> entries = {
        {Command::showToday, "showTodayAction", "Today", "sun.max", QKeySequence(Qt::CTRL | Qt::Key_1)},
        {Command::showBookings, "showBookingsAction", "Bookings", "calendar", QKeySequence(Qt::CTRL | Qt::Key_2)},
        {Command::showTypes, "showTypesAction", "Event Types", "square.stack.3d.up",
         QKeySequence(Qt::CTRL | Qt::Key_3)},
        {Command::showAvailability, "showAvailabilityAction", "Availability", "clock",
         QKeySequence(Qt::CTRL | Qt::Key_4)},
        {Command::showPolls, "showPollsAction", "Polls", "chart.bar.doc.horizontal",
         QKeySequence(Qt::CTRL | Qt::Key_5)},
        {Command::showInsights, "showInsightsAction", "Insights", "chart.xyaxis.line",
         QKeySequence(Qt::CTRL | Qt::Key_6)},
        {Command::palette, "paletteAction", "Command Palette\u2026", "command", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {Command::refresh, "refreshAction", "Refresh", "arrow.clockwise", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {Command::retry, "retryAction", "Retry", "", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
        {Command::joinNext, "joinNextAction", "Join Next Meeting", "video.fill",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J)},
        {Command::shareTimes, "quickShareAction", "Share Times\u2026", "paperplane",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {Command::newPoll, "newPollAction", "New Poll\u2026", "", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
        {Command::newEventType, "newEventTypeAction", "New Event Type", "plus", QKeySequence(Qt::CTRL | Qt::Key_N)},
        // Command-Delete where that key exists; Ctrl+Backspace here.
        {Command::destroyBooking, "destroyBookingAction", "Cancel Booking", "",
         QKeySequence(Qt::CTRL | Qt::Key_Backspace)},
        {Command::applySentence, "applySentenceAction", "Apply", "", QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {Command::settings, "settingsAction", "Settings\u2026", "gearshape", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {Command::quit, "quitAction", "Quit", "", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {Command::trayShare, "trayShareAction", "Share times\u2026", "paperplane.fill",
         QKeySequence(Qt::CTRL | Qt::Key_S)},
        {Command::openMain, "openMainAction", "Open Brindaro", "macwindow", QKeySequence()},
        {Command::about, "aboutAction", "About Brindaro", "", QKeySequence()},
        {Command::checkForUpdates, "checkForUpdatesAction", "Check for Updates\u2026", "", QKeySequence()},
        {Command::welcomeGuide, "welcomeGuideAction", "Welcome Guide", "", QKeySequence()},
        // Texts made from the maker's build settings.
        {Command::makerCredit, "makerCreditAction", "", "", QKeySequence()},
        {Command::makerSite, "makerSiteAction", "", "", QKeySequence()},
        {Command::signIn, "signInAction", "Sign In\u2026", "", QKeySequence()},
        {Command::copyTimes, "copyTimesAction", "Copy Times", "", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {Command::continueGuide, "continueGuideAction", "Continue", "", QKeySequence(Qt::Key_Return)},
        {Command::closeWindow, "closeWindowAction", "Close Window", "", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {Command::dismissWindow, "dismissWindowAction", "Close", "", QKeySequence(Qt::Key_Escape)},
    };
    return entries;
}

// A linear search; the command passed must have an entry, as the end of the function is marked
// unreachable.
const Entry &entry(Command command)
{
    for (const Entry &e : table()) {
        if (e.command == command)
            return e;
    }
    Q_UNREACHABLE();
}

// These actions start disabled and are enabled only while the button claimed for them is visible
// and enabled.
bool isClaimed(Command command)
{
    switch (command) {
    case Command::retry:
    case Command::destroyBooking:
    case Command::newEventType:
    case Command::applySentence:
    case Command::copyTimes:
    case Command::continueGuide:
        return true;
    default:
        return false;
    }
}

} // namespace

// Hashes by the underlying int, so Command can key the hashes of actions and claims.
size_t qHash(Command command, size_t seed) noexcept
{
    return ::qHash(int(command), seed);
}

CommandRegistry::CommandRegistry(AppModel *model, OpenWindow openWindow, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_openWindow(std::move(openWindow))
{
    // A command's key never fires inside a text field that edits with it.
    new TextFieldKeys(this);
    for (const Entry &e : table()) {
        auto *action = new QAction(QString::fromUtf8(e.text), this);
        action->setObjectName(QString::fromLatin1(e.objectName));
        action->setShortcut(e.keys);
        // The key fires only in the window that holds the action, which is why install adds the
        // actions to each window.
        action->setShortcutContext(Qt::WindowShortcut);
        // Tests for a non-empty C string.
        if (*e.symbol)
            action->setIcon(Icons::icon(QString::fromLatin1(e.symbol)));
        if (!e.keys.isEmpty())
            action->setToolTip(withShortcut(action->text().remove(QChar(0x2026)), e.command));
        if (isClaimed(e.command))
            action->setEnabled(false);
        m_actions.insert(e.command, action);
    }
    // The keypad's Enter continues the guide as Return does.
    action(Command::continueGuide)->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});

    // One handler per section: each brings the main window forward and then switches the section.
    for (const AppSection &section : AppSection::allCases()) {
        connect(action(sectionCommand(section)), &QAction::triggered, this, [this, section] {
            // From another window the key brings the main window forward.
            open(QStringLiteral("main"));
            m_model->setSection(section);
        });
    }
    // Only ever opens: closing is the palette's own business.
    connect(action(Command::palette), &QAction::triggered, this, [this] {
        open(QStringLiteral("main"));
        m_model->setShowPalette(true);
    });
    connect(action(Command::refresh), &QAction::triggered, this, [this] { m_model->refreshInBackground(false); });
    connect(action(Command::joinNext), &QAction::triggered, this, [this] {
        // Read again when chosen: the next meeting may have changed since the key was enabled.
        if (const auto next = m_model->next())
            m_model->join(*next);
    });
    connect(action(Command::shareTimes), &QAction::triggered, this, [this] { open(QStringLiteral("share")); });
    connect(action(Command::newPoll), &QAction::triggered, this, [this] {
        // The sheet is the main window's: from another window it comes forward.
        open(QStringLiteral("main"));
        // The section first: the polls page presents the sheet.
        m_model->setSection(AppSection::polls);
        m_model->setShowNewPoll(true);
    });
    connect(action(Command::settings), &QAction::triggered, this, [this] { open(QStringLiteral("settings")); });
    // Queued, so the quit runs from the event loop after the trigger's handling has returned.
    connect(action(Command::quit), &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    // The key reaches only the window in front, which holds the action.
    for (Command command : {Command::closeWindow, Command::dismissWindow}) {
        connect(action(command), &QAction::triggered, this, [] {
            // Closes whichever window is active at the moment of the trigger, if any.
            if (QWidget *front = QApplication::activeWindow())
                front->close();
        });
    }
    connect(action(Command::trayShare), &QAction::triggered, this, [this] { open(QStringLiteral("share")); });
    connect(action(Command::openMain), &QAction::triggered, this, [this] { open(QStringLiteral("main")); });
    for (Command command : {Command::about, Command::makerCredit}) {
        connect(action(command), &QAction::triggered, this, [this] { open(QStringLiteral("about")); });
    }
    // Only opens the guide: whether it was finished stays as it is.
    connect(action(Command::welcomeGuide), &QAction::triggered, this, [this] { open(QStringLiteral("onboarding")); });
    connect(action(Command::signIn), &QAction::triggered, this, [this] {
        open(QStringLiteral("main"));
        Q_EMIT signInRequested();
    });
    // These two entries have empty texts in the table and get them here; they have no keys, so
    // there is no tooltip to make again.
    action(Command::makerCredit)->setText(makerCredit());
    action(Command::makerSite)->setText(makerSiteTitle());
    connect(action(Command::makerSite), &QAction::triggered, this,
            [this] { m_model->desktop().open(QUrl(QString::fromUtf8(MakerInfo::site))); });
    connect(action(Command::checkForUpdates), &QAction::triggered, this, [this] {
        if (m_updater && m_updater->canCheck())
            m_updater->check();
    });
    // Hidden and disabled until setUpdater supplies an updater.
    action(Command::checkForUpdates)->setEnabled(false);
    action(Command::checkForUpdates)->setVisible(false);

    // One forwarding handler per claimed command; it checks the button again at trigger time,
    // since the action's state can lag behind it.
    for (Command command : allCommands()) {
        if (isClaimed(command)) {
            connect(action(command), &QAction::triggered, this, [this, command] {
                QAbstractButton *button = claimed(command);
                if (button && button->isVisible() && button->isEnabled())
                    button->click();
            });
        }
    }

    connect(model, &AppModel::loadingChanged, this, &CommandRegistry::updateModelCommands);
    connect(model, &AppModel::canActChanged, this, &CommandRegistry::updateModelCommands);
    connect(model, &AppModel::snapshotChanged, this, &CommandRegistry::updateModelCommands);
    // The next meeting moves on with the clock.
    connect(model, &AppModel::ticked, this, &CommandRegistry::updateModelCommands);
    // Sets the initial state before any model signal arrives.
    updateModelCommands();
}

CommandRegistry::~CommandRegistry()
{
    // The claims are guarded pointers, so a button that is already gone reads as null and is
    // skipped.
    for (const auto &button : std::as_const(m_claims)) {
        if (button)
            button->removeEventFilter(this);
    }
}

QAction *CommandRegistry::action(Command command) const
{
    // Null for a command with no entry in the table.
    return m_actions.value(command);
}

QList<QAction *> CommandRegistry::actions() const
{
    QList<QAction *> list;
    for (const Entry &e : table())
        list.append(action(e.command));
    return list;
}

QList<Command> CommandRegistry::allCommands()
{
    QList<Command> list;
    for (const Entry &e : table())
        list.append(e.command);
    return list;
}

Command CommandRegistry::sectionCommand(AppSection section)
{
    switch (section) {
    case AppSection::today:
        return Command::showToday;
    case AppSection::bookings:
        return Command::showBookings;
    case AppSection::types:
        return Command::showTypes;
    case AppSection::availability:
        return Command::showAvailability;
    case AppSection::polls:
        return Command::showPolls;
    case AppSection::insights:
        return Command::showInsights;
    }
    Q_UNREACHABLE();
}

QKeySequence CommandRegistry::shortcut(Command command)
{
    return entry(command).keys;
}

QString CommandRegistry::shortcutLabel(Command command)
{
    // NativeText writes the keys as the platform shows them, e.g. "Ctrl+K".
    return shortcut(command).toString(QKeySequence::NativeText);
}

QString CommandRegistry::sectionShortcutsLabel()
{
    // Gives a range such as "Ctrl+1 – Ctrl+6", with the first and last section keys.
    return shortcutLabel(Command::showToday) + QStringLiteral(" \u2013 ") + shortcutLabel(Command::showInsights);
}

QString CommandRegistry::globalShareLabel()
{
    // Qt writes the Super key as "Meta" and first; desktops say it this way.
    return QStringLiteral("Ctrl+Alt+Super+S");
}

QString CommandRegistry::withShortcut(const QString &text, Command command)
{
    return QStringLiteral("%1 (%2)").arg(text, shortcutLabel(command));
}

void CommandRegistry::claim(Command command, QAbstractButton *button)
{
    // Only the commands listed in isClaimed may be claimed; `button` must not be null.
    Q_ASSERT(isClaimed(command));
    // One button per command: claiming again moves the filter from the old button to the new one.
    if (QObject *old = m_claims.value(command); old && old != button)
        old->removeEventFilter(this);
    m_claims.insert(command, button);
    button->installEventFilter(this);
    // A widget is still half alive when it says it is destroyed: drop the claim outright.
    connect(button, &QObject::destroyed, this, [this, command](QObject *gone) {
        // The comparison keeps the later destruction of a replaced button from dropping the newer
        // claim.
        if (m_claims.value(command).data() == gone) {
            m_claims.remove(command);
            updateClaimed(command);
        }
    });
    updateClaimed(command);
}

// Copies the action's enabled state and tooltip to the button and follows later changes; a click
// on the button triggers the action.
void CommandRegistry::attach(QAbstractButton *button, QAction *action)
{
    button->setEnabled(action->isEnabled());
    button->setToolTip(action->toolTip());
    connect(button, &QAbstractButton::clicked, action, [action] { action->trigger(); });
    connect(action, &QAction::changed, button, [button, action] {
        button->setEnabled(action->isEnabled());
        button->setToolTip(action->toolTip());
    });
}

void CommandRegistry::install(QWidget *window) const
{
    window->addActions(windowActions());
}

QList<QAction *> CommandRegistry::windowActions() const
{
    QList<QAction *> list = actions();
    // Their keys, Ctrl+S, Ctrl+C, Return and Escape, are left out of the set every window gets.
    for (Command own : {Command::trayShare, Command::copyTimes, Command::continueGuide, Command::dismissWindow})
        list.removeOne(action(own));
    return list;
}

void CommandRegistry::installApplicationWide(QWidget *window) const
{
    window->addActions(applicationActions());
}

// Only the section commands and the listed commands; refresh, retry and the claimed commands are
// not in it.
QList<QAction *> CommandRegistry::applicationActions() const
{
    QList<QAction *> list;
    for (const AppSection &section : AppSection::allCases())
        list.append(action(sectionCommand(section)));
    for (Command command : {Command::palette, Command::joinNext, Command::shareTimes, Command::newPoll,
                            Command::settings, Command::quit, Command::about, Command::checkForUpdates,
                            Command::welcomeGuide, Command::makerCredit, Command::makerSite, Command::closeWindow})
        list.append(action(command));
    return list;
}

void CommandRegistry::open(const QString &id) const
{
    // With no callback, the commands that open windows do only their model calls.
    if (m_openWindow)
        m_openWindow(id);
}

void CommandRegistry::setUpdater(Updater *updater)
{
    // Drops the previous updater's link, so it can no longer toggle the action.
    disconnect(m_updaterConnection);
    m_updater = updater;
    QAction *check = action(Command::checkForUpdates);
    // Shown only when the updater has a feed; from then on, enabled follows canCheckChanged.
    check->setVisible(updater && updater->hasFeed());
    check->setEnabled(updater && updater->canCheck());
    if (updater)
        m_updaterConnection = connect(updater, &Updater::canCheckChanged, check, &QAction::setEnabled);
}

QString CommandRegistry::makerCredit()
{
    return QStringLiteral("Made by ") + QString::fromUtf8(MakerInfo::name);
}

QString CommandRegistry::makerSiteTitle()
{
    return QStringLiteral("Visit ") + QString::fromUtf8(MakerInfo::siteLabel);
}

bool CommandRegistry::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
        // Every claim is checked, since one button may be claimed for several commands.
        for (auto it = m_claims.cbegin(); it != m_claims.cend(); ++it) {
            // Qt sets the visible and enabled flags before sending these events.
            if (it.value().data() == watched)
                updateClaimed(it.key());
        }
        break;
    default:
        break;
    }
    // Only observes; the event always goes on to the button.
    return QObject::eventFilter(watched, event);
}

void CommandRegistry::updateModelCommands()
{
    action(Command::refresh)->setEnabled(!m_model->loading());
    const auto next = m_model->next();
    // Needs a next booking with a meeting URL; this runs again on each tick, as the next booking
    // changes with time.
    action(Command::joinNext)->setEnabled(next && next->meetURL());
    // Until the account in use is known, the sheet could only fail, or offer
    // the former account's event types.
    action(Command::newPoll)->setEnabled(m_model->canAct());
}

QAbstractButton *CommandRegistry::claimed(Command command) const
{
    // Null when the command has no claim or its button is gone.
    return qobject_cast<QAbstractButton *>(m_claims.value(command).data());
}

void CommandRegistry::updateClaimed(Command command)
{
    QAbstractButton *button = claimed(command);
    // The one rule for a claimed action's enabled state, run on claim, on the button's
    // destruction, and on each show, hide or enabled change.
    action(command)->setEnabled(button && button->isVisible() && button->isEnabled());
}
