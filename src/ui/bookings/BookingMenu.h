#pragma once

#include "core/models/Booking.h"

#include <QList>
#include <QString>

#include <optional>

// What the host can do with one booking: the row's context menu, the detail
// pane's actions and the cancel confirmation's texts. Pure: "now" is an argument.
namespace BookingMenu {

enum class Action { join, copyEmail, email, reschedule, divider, cancel, noShow };

struct Item {
    Action action;
    QString title;             // empty for a divider
    bool destructive = false;
    bool noShowValue = false;  // what `noShow` sends
    bool operator==(const Item &) const = default;
};

// The context menu's items, in order, for a booking at `now`.
QList<Item> items(const Booking &b, const QDateTime &now);
// The item asks the service to change the booking: it is offered only while
// the model can act for the account in use.
bool needsAccount(Action action);


// The detail pane's action groups at `now`.
struct DetailActions {
    bool join = false;       // link, active, not over
    bool changes = false;    // Reschedule… and Cancel: active, not over
    bool noShow = false;     // confirmed and over
    bool operator==(const DetailActions &) const = default;
};
DetailActions detailActions(const Booking &b, const QDateTime &now);

// The green camera of a row: link, active, not over.
bool showsCamera(const Booking &b, const QDateTime &now);

// Texts of the cancel confirmation.
QString cancelTitle(const QString &typeTitle, const QString &name);
QString cancelMessage(const QString &name);
QString cancelButton();

} // namespace BookingMenu
