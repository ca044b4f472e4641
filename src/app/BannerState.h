#pragma once

#include "app/Banner.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

// What the banner shows. Three sources, by what they tell:
// - a host action that did not happen, which stays said until it is done, the
//   host lets it go, or another account shows;
// - the kept settings edit's banner, until the service takes the edit;
// - a passing banner: the service's state (offline, an error, an expired
//   session), a notice, or a confirmation.
// A confirmation shows over everything and goes by itself; then the host's
// own news (the failed action, else the kept edit) shows over the service's
// state, and where the host has to sign in again that banner offers it too,
// with the session's own line when it does not already say so.
class BannerState : public QObject {
    Q_OBJECT
public:
    // `keptEdit` gives the kept settings edit's banner, if any.
    explicit BannerState(std::function<std::optional<Banner>()> keptEdit, QObject *parent = nullptr);

    std::optional<Banner> shown() const;
    const std::optional<Banner> &passing() const { return m_passing; }

    // Sets the passing banner.
    void show(const std::optional<Banner> &banner);
    // The host dismissed what shows.
    void dismiss();
    // A host action of `account`'s that did not happen; Retry runs `again`, if any.
    void showFailedAction(const Banner &banner, std::optional<qint64> account, std::function<void()> again);
    // The failed action's Retry, taken with the action's banner; empty without one.
    std::function<void()> takeActionRetry();
    // Signed in again: the failed action no longer asks for it.
    void signedIn();
    // The snapshot shows `account` now: a failed action of another account's goes.
    void accountShown(std::optional<qint64> account);
    // Sign-out: everything goes.
    void clear();
    bool showsFailedAction() const { return m_action.has_value(); }
    // A confirmation, gone after `duration` unless another text shows by then.
    void toast(const QString &text, std::chrono::milliseconds duration);

    // Tells changed() when what shows, or the kept edit's banner, differs from what was told.
    void publish();

Q_SIGNALS:
    void changed();

private:
    struct Action {
        Banner banner;
        std::optional<qint64> account;
        std::function<void()> again;
    };
    // `primary` with the sign-in the passing banner asks for.
    std::optional<Banner> withSignIn(std::optional<Banner> primary) const;

    std::function<std::optional<Banner>()> m_keptEdit;
    std::optional<Banner> m_passing;
    std::optional<Action> m_action;
    std::optional<Banner> m_toldShown;
    std::optional<Banner> m_toldKept;
};
