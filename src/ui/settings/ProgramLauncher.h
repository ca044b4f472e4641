#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Starts the desktop's own programs (its settings), never an address.
class ProgramLauncher {
public:
    struct Command {
        QString program;
        QStringList arguments;
        bool operator==(const Command &) const = default;
    };

    virtual ~ProgramLauncher() = default;
    // Starts it detached; false when it could not start.
    virtual bool start(const Command &command) = 0;

    // The notification settings of the desktop named in XDG_CURRENT_DESKTOP
    // (a colon-separated list); none for a desktop without a known one.
    static std::optional<Command> notificationSettings(const QString &currentDesktop);

    static std::shared_ptr<ProgramLauncher> system();
};
