/*
 * Builds the File, Go and Help menus from the command registry's actions. The Go menu gets one
 * entry per section, in AppSection::allCases order. The update check comes with a disabled note
 * that stands in for it whenever that action is hidden.
 */
#include "ui/shell/AppMenus.h"

#include "ui/commands/CommandRegistry.h"

#include <QAction>

#include <QMenu>
#include <QMenuBar>

QString AppMenus::updatesFromSystem()
{
    return QStringLiteral("Updates come with your system's software updates");
}

void AppMenus::fill(QMenuBar *bar, const CommandRegistry &commands)
{
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    file->addAction(commands.action(Command::shareTimes));
    file->addAction(commands.action(Command::newPoll));
    file->addSeparator();
    file->addAction(commands.action(Command::settings));
    file->addSeparator();
    file->addAction(commands.action(Command::quit));

    QMenu *go = bar->addMenu(QStringLiteral("&Go"));
    go->setObjectName(QStringLiteral("goMenu"));
    for (const AppSection &section : AppSection::allCases())
        go->addAction(commands.action(CommandRegistry::sectionCommand(section)));
    go->addSeparator();
    go->addAction(commands.action(Command::palette));
    go->addAction(commands.action(Command::joinNext));

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    help->addAction(commands.action(Command::welcomeGuide));
    help->addAction(commands.action(Command::makerCredit));
    help->addAction(commands.action(Command::makerSite));
    help->addSeparator();
    QAction *check = commands.action(Command::checkForUpdates);
    help->addAction(check);
    // Where the check is hidden, the menu says where updates come from instead.
    QAction *fromSystem = help->addAction(AppMenus::updatesFromSystem());
    fromSystem->setObjectName(QStringLiteral("updatesFromSystem"));
    fromSystem->setEnabled(false);
    // Set from the current visibility first, since the connection below only reacts to later
    // changes.
    fromSystem->setVisible(!check->isVisible());
    // fromSystem is the context object, so the connection ends if that action is destroyed.
    QObject::connect(check, &QAction::visibleChanged, fromSystem,
                     [check, fromSystem] { fromSystem->setVisible(!check->isVisible()); });
    help->addAction(commands.action(Command::about));
}
