/*
 * Decides, from a booking and a given now, what the host is offered: the context menu's items, the
 * detail pane's action flags and the row's camera. It also supplies the cancel confirmation's
 * texts. The decisions share the same tests of active status, end against now and presence of a
 * meeting link. No function keeps state, and all texts use the "BookingActions" translation
 * context.
 */
#include "ui/bookings/BookingMenu.h"

#include "core/logic/Names.h"

#include <QCoreApplication>

namespace BookingMenu {

// Routes literals into the BookingActions context, since the namespace has no QObject tr of its
// own.
static QString tr(const char *text)
{
    return QCoreApplication::translate("BookingActions", text);
}

bool showsCamera(const Booking &b, const QDateTime &now)
{
    return b.isActive() && b.end > now && b.meetURL().has_value();
}

DetailActions detailActions(const Booking &b, const QDateTime &now)
{
    DetailActions a;
    const bool active = b.isActive();
    // Both tests are strict, so a booking ending exactly at now is neither: it offers no join, no
    // changes and no no-show yet.
    const bool notOver = b.end > now;
    const bool over = b.end < now;
    a.join = b.meetURL().has_value() && active && notOver;
    a.changes = active && notOver;
    a.noShow = b.status == BookingStatus::confirmed && over;
    return a;
}

QList<Item> items(const Booking &b, const QDateTime &now)
{
    QList<Item> out;
    const bool active = b.isActive();
    // Unlike showsCamera and detailActions, the menu offers join for an active booking with a link
    // even after it has ended.
    if (b.meetURL() && active)
        out.append({Action::join, tr("Join Google Meet")});
    out.append({Action::copyEmail, tr("Copy Email")});
    // Translated directly instead of through tr so that arg fills in the guest's first name
    // afterwards.
    out.append({Action::email, QCoreApplication::translate("BookingActions", "Email %1\u2026").arg(Names::firstName(b.name))});
    if (active && b.end > now) {
        out.append({Action::reschedule, tr("Copy Reschedule Message")});
        out.append({Action::divider, QString()});
        out.append({Action::cancel, tr("Cancel Booking\u2026"), true});
    }
    if (b.status == BookingStatus::confirmed && b.end < now) {
        const bool marked = b.noShow.value_or(false);
        out.append({Action::divider, QString()});
        // noShowValue is the opposite of the current mark, so the item toggles: a marked booking
        // shows "Clear No-show" and sends false.
        out.append({Action::noShow, marked ? tr("Clear No-show") : tr("Mark as No-show"), false, !marked});
    }
    return out;
}

bool needsAccount(Action action)
{
    return action == Action::cancel || action == Action::noShow;
}

QString cancelTitle(const QString &typeTitle, const QString &name)
{
    // The type title is lowercased, so "Intro Call" reads as "Cancel intro call with <name>?".
    return QCoreApplication::translate("BookingActions", "Cancel %1 with %2?").arg(typeTitle.toLower(), name);
}

QString cancelMessage(const QString &name)
{
    return QCoreApplication::translate(
               "BookingActions",
               "The event is removed from your calendar and %1 gets a cancellation email from Google Calendar.")
        .arg(name);
}

QString cancelButton()
{
    return tr("Cancel Booking");
}

} // namespace BookingMenu
