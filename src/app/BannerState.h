#pragma once

#include "app/Banner.h"
#include "app/Failure.h"
#include "app/settings/UnsavedEdit.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// What the banners show. Each failure and notice stands on its own until its
// own way out, and none erases another:
// - host actions that did not happen, each until it is done by any way in,
//   the host lets it go, or another account shows (a later failure of the same
//   action takes its place);
// - the kept settings edit's banner, until the service takes the edit;
// - notices about the host's changes, each until dismissed;
// - the service's state (offline, an error, an expired session, another
//   server's token), until that state ends;
// - a passing confirmation, which goes by itself.
// Where there is room for one banner, a confirmation shows over everything,
// then the host's own news over the service's state; where that needs a
// sign-in the service's state asks for, it offers it too, with the session's line.
class BannerState : public QObject {
    Q_OBJECT
public:
    // The service's address and the account there that a failed action was made for.
    using Owner = UnsavedEdit::Owner;

    // A host action that did not happen, as it is said.
    struct FailedAction {
        // Names the action and its item ("cancel:b1"): a later failure of the
        // same deed for the same owner takes this one's place.
        QString deed;
        // "The booking with Ann Lee wasn't cancelled".
        QString what;
        Failure failure;
        // The host has to sign in again for it.
        bool signIn = false;
        Owner owner;
        // What Retry runs; none when running it again would not help.
        std::function<void()> again;
        // Whether the service's state, as the app has it now, shows it done;
        // none where that state cannot tell.
        std::function<bool()> done;
    };

    struct Entry {
        // Stable while the entry shows: "confirmation", "service", "edit", "action:N", "notice:N".
        QString key;
        Banner banner;
        bool operator==(const Entry &) const = default;
    };

    // `keptEdit` gives the kept settings edit's banner, if any.
    explicit BannerState(std::function<std::optional<Banner>()> keptEdit, QObject *parent = nullptr);

    // Everything to show, top first: a confirmation, failed actions (oldest
    // first), the kept edit, notices (oldest first), the service's state.
    QList<Entry> entries() const;
    // The first of entries(), for a place with room for one.
    std::optional<Banner> shown() const;
    std::optional<QString> shownKey() const;
    // The first entry that offers a Retry, which the retry key runs.
    std::optional<QString> retryKey() const;
    // What the entry `key` reports; none once it no longer shows.
    std::optional<Banner::Subject> subjectOf(const QString &key) const;
    const std::optional<Banner> &service() const { return m_service; }
    // What each failed action reports, oldest first.
    QStringList failedActions() const;

    // Sets the service's state; none once it is over.
    void showService(const std::optional<Banner> &banner);
    // A banner a view put up: a confirmation passes, anything else is the service's state.
    void show(const Banner &banner);
    // Adds a notice that stays until dismissed.
    void addNotice(const Banner &banner);
    // Says `action` did not happen, with why.
    void showFailedAction(FailedAction action);
    // `deed` was done for `owner`, by whatever way in: what said it was not goes.
    void actionDone(const QString &deed, const Owner &owner);
    // The service's state came for the account in use: what it shows done
    // (on the web, say) is said to have failed no more.
    void settle();
    // The host dismissed the entry (the top one when none is named); a kept edit is not dismissed.
    void dismiss(const std::optional<QString> &key = std::nullopt);
    // The failed action's Retry, taken with its banner; empty when `key` names no action that has one.
    std::function<void()> takeActionRetry(const QString &key);
    // Whether the service can be reached: a dropped connection is told as
    // being offline only while it lasts.
    void setOffline(bool offline);
    // Signed in again: failed actions no longer ask for it.
    void signedIn();
    // The account in use; none while it is not known. A failed action's
    // Retry runs only for the account and server it was made for: not while
    // the account in use is unknown, as it would act for whoever that turns
    // out to be, and not for another account's, which stays said.
    void setOwnerInUse(const std::optional<Owner> &owner);
    // Sign-out: everything goes.
    void clear();
    // A confirmation, gone after `duration` unless another text shows by then.
    void toast(const QString &text, std::chrono::milliseconds duration);

    // Tells changed() when what shows, or the kept edit's banner, differs from what was told.
    void publish();

Q_SIGNALS:
    void changed();

private:
    struct Action : FailedAction {
        quint64 id = 0;
    };
    struct Notice {
        quint64 id = 0;
        Banner banner;
    };
    Banner bannerOf(const Action &action) const;
    // Its Retry may run now.
    bool mayRetry(const Action &action) const;
    // The first of `entries`, with the sign-in the service's state asks for.
    std::optional<Banner> shownOf(const QList<Entry> &entries) const;
    // `primary` with the sign-in the service's state asks for.
    std::optional<Banner> withSignIn(std::optional<Banner> primary) const;

    std::function<std::optional<Banner>()> m_keptEdit;
    std::optional<Banner> m_confirmation;
    std::optional<Banner> m_service;
    QList<Action> m_actions;
    QList<Notice> m_notices;
    quint64 m_nextID = 1;
    bool m_offline = false;
    std::optional<Owner> m_inUse;
    QList<Entry> m_toldEntries;
    std::optional<Banner> m_toldShown;
    std::optional<Banner> m_toldKept;
};
