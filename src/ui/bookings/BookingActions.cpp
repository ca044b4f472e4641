/*
 * Two entry points share the booking actions: menu builds the row's context menu from
 * BookingMenu's items, and confirmCancel shows the cancel dialog that both the menu's cancel item
 * and the detail pane open. Every handler holds its own copy of the booking and a QPointer to the
 * model, so a click that arrives after the model is destroyed does nothing.
 */
#include "ui/bookings/BookingActions.h"

#include "app/AppModel.h"
#include "ui/bookings/BookingMenu.h"
#include "ui/components/ServiceText.h"
#include "ui/components/Confirmation.h"
#include "ui/shared/AccountGate.h"

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace BookingActions {

QMessageBox *confirmCancel(AppModel *model, const Booking &b, QWidget *parent)
{
    const QString title = BookingMenu::cancelTitle(model->typeTitle(b.type), b.name);
    QMessageBox *box = Confirmation::make({title, title, BookingMenu::cancelMessage(b.name), BookingMenu::cancelButton(),
                                           QStringLiteral("Keep Booking")},
                                          parent);
    box->setObjectName(QStringLiteral("cancelConfirmation"));
    QPushButton *confirm = Confirmation::destroyButton(box);
    confirm->setObjectName(QStringLiteral("confirmCancelButton"));
    // The box lives on after this returns; the pointer lets a late click find the model gone and
    // skip the cancel.
    QPointer<AppModel> guard(model);
    // Connected with the box as context, so the handler goes away with the box; b is the copy
    // taken when the box was made.
    QObject::connect(box, &QMessageBox::buttonClicked, box, [guard, confirm, b](QAbstractButton *clicked) {
        if (clicked == confirm && guard)
            guard->cancel(b);
    });
    // The confirm button goes through AccountGate, as the account-bound menu items below do.
    AccountGate::forThisAccount(confirm, model);
    box->open();
    return box;
}

QMenu *menu(AppModel *model, const Booking &b, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("bookingActions"));
    QPointer<AppModel> guard(model);
    QPointer<QWidget> owner(parent);
    // Items are chosen once, at the time the menu is built; an open menu keeps them.
    for (const BookingMenu::Item &item : BookingMenu::items(b, model->clock().now())) {
        if (item.action == BookingMenu::Action::divider) {
            menu->addSeparator();
            continue;
        }
        // Titles carry the guest's name.
        QAction *action = menu->addAction(QString());
        ServiceText::setText(action, item.title);
        // The action kind rides along as the action's data.
        action->setData(int(item.action));
        if (BookingMenu::needsAccount(item.action))
            AccountGate::forThisAccount(action, model);
        const bool value = item.noShowValue;
        // Each handler copies the kind and the no-show value; the menu is its context, so deleting
        // the menu drops the handlers.
        QObject::connect(action, &QAction::triggered, menu, [guard, owner, b, kind = item.action, value] {
            if (!guard)
                return;
            switch (kind) {
            case BookingMenu::Action::join:
                guard->join(b); // opens only http(s) links
                break;
            case BookingMenu::Action::copyEmail:
                guard->desktop().copy(b.email);
                break;
            case BookingMenu::Action::email:
                guard->desktop().openMail(b.email); // percent-encoded; nothing for an unusable address
                break;
            case BookingMenu::Action::reschedule:
                guard->rescheduleMessage(b);
                break;
            case BookingMenu::Action::cancel:
                // The menu is gone by now; the confirmation belongs to the row's view.
                if (owner)
                    confirmCancel(guard, b, owner);
                break;
            case BookingMenu::Action::noShow:
                guard->setNoShow(b, value);
                break;
            case BookingMenu::Action::divider:
                break;
            }
        });
    }
    return menu;
}

} // namespace BookingActions
