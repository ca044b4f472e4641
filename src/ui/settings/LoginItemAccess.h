#pragma once

#include <QString>

#include <functional>
#include <optional>

// The login item as the settings and onboarding windows use it, replaceable in
// tests. `set` answers the failure's description, or none on success.
struct LoginItemAccess {
    std::function<bool()> isEnabled;
    std::function<bool()> needsApproval;
    std::function<std::optional<QString>(bool)> set;

    // The XDG autostart entry.
    static LoginItemAccess system();
};
