#pragma once

#include "app/BannerState.h"
#include "app/Failure.h"
#include "app/WorkScope.h"
#include "app/WriteLog.h"
#include "core/api/BrindaroAPI.h"
#include "core/models/Booking.h"
#include "core/models/Poll.h"
#include "core/models/Snapshot.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <functional>
#include <map>
#include <optional>

// The host's actions on bookings, polls and the calendar connection. Each
// sends one request, and only while the account in use is known: it would act
// for whoever that turns out to be. Taken, the snapshot catches up and a
// confirmation shows; not taken, the banner names what did not happen, and
// its Retry runs the same action once more, for the account and server it was
// asked of, until the same action on the same item is done by any way in.
class HostActions {
    Q_DECLARE_TR_FUNCTIONS(HostActions)
public:
    using Part = WriteLog::Part;

    // How an action that did not happen is told: "The booking with Ann Lee
    // wasn't cancelled", and, when its answer never came, "… may not have been cancelled".
    struct Texts {
        QString failed;
        QString unsure;
        // While under way: "Cancelling the booking with Ann Lee".
        QString doing;
    };

    // What the actions need of the model around them.
    struct Context {
        WorkScope &work;
        // Where an action that did not happen is said.
        BannerState &banners;
        // The account in use; none while it is not known, when no action starts.
        std::function<std::optional<BannerState::Owner>()> inUse;
        // The service's state as the app has it now.
        std::function<const Snapshot &()> snapshot;
        // A client for the token in use, carrying `cancel`, once the keyring has answered.
        std::function<QCoro::Task<BrindaroAPI>(CancelToken cancel)> client;
        // A write of `part` leaves.
        std::function<void(Part part)> began;
        // The service took it (a write of `part`, or none): the snapshot catches up.
        std::function<QCoro::Task<void>(std::optional<Part> part)> taken;
        // A write of `part` ended without being taken.
        std::function<void(Part part)> ended;
        // Sets the flags a failure calls for (offline, signed out).
        std::function<void(const Failure &failure)> note;
        std::function<void(const QString &confirmation)> confirm;
        std::function<void(const QString &text)> copy;
        std::function<void(const QUrl &url)> open;
        // An action began or ended.
        std::function<void()> underWayChanged;
    };

    explicit HostActions(Context context) : m_context(std::move(context)) {}

    void cancel(const Booking &booking);
    void setNoShow(const Booking &booking, bool value);
    void deletePoll(const Poll &poll);
    // Copies the new poll's link when the service sends one.
    void createPoll(const QString &title, const QString &type);
    // Opens the service's calendar-connection page.
    void connectGoogle();

    // The work was ended before the service answered (the account or the
    // server changed): each action under way is said to be unsure, without a Retry.
    void abandon();
    // What signing out would let go of these, one sentence each: the failed
    // actions, and those still under way.
    QStringList signOutLosses() const;

private:
    using Owner = BannerState::Owner;
    using Operation = std::function<QCoro::Task<void>(const BrindaroAPI &client)>;
    // What an action does: `key` names the action and its item ("cancel:b1");
    // done, it ends what said that it was not, however it was asked then.
    // `shown`, where the snapshot can tell, says whether it shows it done.
    struct Deed {
        QString key;
        std::function<bool(const Snapshot &snapshot)> shown;
    };
    struct UnderWay {
        Deed deed;
        Owner owner;
        Texts texts;
    };
    // The confirmation is chosen once the operation has run.
    QCoro::Task<void> perform(Deed deed, std::optional<Part> part, Operation operation,
                              std::function<QString()> confirmation, Texts texts);
    // The same deed for `owner` has a request out.
    bool underWay(const QString &deed, const Owner &owner) const;

    // `what` did not happen, for the reason `failure` gives; Retry runs `again`, if any.
    void say(const UnderWay &action, const QString &what, const Failure &failure,
             std::function<void()> again);
    void told();

    Context m_context;
    // By start, oldest first.
    std::map<quint64, UnderWay> m_underWay;
    quint64 m_nextID = 1;
};
