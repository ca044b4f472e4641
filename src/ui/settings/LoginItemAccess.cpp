/*
 * Builds the access for the real login item: its two queries as they are, and a set that turns a
 * thrown LoginItem::Error into its description.
 */
#include "ui/settings/LoginItemAccess.h"

#include "app/services/LoginItem.h"

LoginItemAccess LoginItemAccess::system()
{
    LoginItemAccess access;
    access.isEnabled = &LoginItem::isEnabled;
    access.needsApproval = &LoginItem::needsApproval;
    access.set = [](bool on) -> std::optional<QString> {
        try {
            LoginItem::set(on);
        } catch (const LoginItem::Error &error) {
            return error.description();
        }
        return std::nullopt;
    };
    return access;
}
