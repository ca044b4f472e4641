#pragma once

#include "app/Banner.h"
#include "app/Failure.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// What the banners show. Each failure and notice stands on its own until its
// own way out, and none erases another:
// - host actions that did not happen, each until it is done again, the host
//   lets it go, or another account shows;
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
    // A host action of `account`'s that did not happen: `what` with why.
    // Retry runs `again`, if any.
    void showFailedAction(const QString &what, const Failure &failure, bool signIn, std::optional<qint64> account,
                          std::function<void()> again);
    // The host dismissed the entry (the top one when none is named); a kept edit is not dismissed.
    void dismiss(const std::optional<QString> &key = std::nullopt);
    // The failed action's Retry, taken with its banner; empty when `key` names no action that has one.
    std::function<void()> takeActionRetry(const QString &key);
    // Whether the service can be reached: a dropped connection is told as
    // being offline only while it lasts.
    void setOffline(bool offline);
    // Signed in again: failed actions no longer ask for it.
    void signedIn();
    // Whether a failed action's Retry may run now: not while the account in
    // use is not yet known, as it would act for whoever that turns out to be.
    void setActing(bool acting);
    // The snapshot shows `account` now: a failed action of another account's
    // stays said, but can no longer be run again.
    void accountShown(std::optional<qint64> account);
    // Sign-out: everything goes.
    void clear();
    // A confirmation, gone after `duration` unless another text shows by then.
    void toast(const QString &text, std::chrono::milliseconds duration);

    // Tells changed() when what shows, or the kept edit's banner, differs from what was told.
    void publish();

Q_SIGNALS:
    void changed();

private:
    struct Action {
        quint64 id = 0;
        QString what;
        Failure failure;
        bool signIn = false;
        std::optional<qint64> account;
        std::function<void()> again;
    };
    struct Notice {
        quint64 id = 0;
        Banner banner;
    };
    Banner bannerOf(const Action &action) const;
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
    bool m_acting = true;
    QList<Entry> m_toldEntries;
    std::optional<Banner> m_toldShown;
    std::optional<Banner> m_toldKept;
};
