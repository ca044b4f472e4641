#pragma once

#include "core/models/Booking.h"

class AppModel;
class QMenu;
class QMessageBox;
class QWidget;

// The row's context menu and the cancel confirmation it shares with the detail pane.
namespace BookingActions {

// A menu with the booking's items at the model's current time; the cancel item
// opens the confirmation over `parent`.
QMenu *menu(AppModel *model, const Booking &b, QWidget *parent);

// Opens (never runs modally) the confirmation; its "Cancel Booking" button
// cancels through the model, any other way out does nothing.
QMessageBox *confirmCancel(AppModel *model, const Booking &b, QWidget *parent);

} // namespace BookingActions
