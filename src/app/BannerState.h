#pragma once

#include "app/Banner.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

// What the banner shows: a passing banner (a failure, the offline state, a
// confirmation, a host action that did not happen) and the kept settings
// edit's. The kept edit shows over the service's state; only the host's own
// passing news (a confirmation, a failed action) goes over it, and once that
// goes the kept edit is back.
class BannerState : public QObject {
    Q_OBJECT
public:
    // `keptEdit` gives the kept settings edit's banner, if any.
    explicit BannerState(std::function<std::optional<Banner>()> keptEdit, QObject *parent = nullptr);

    std::optional<Banner> shown() const;
    const std::optional<Banner> &passing() const { return m_passing; }

    // Sets the passing banner; `retry` is what its Retry does, when that is not a refresh.
    void show(const std::optional<Banner> &banner, std::function<void()> retry = {});
    // A host action of `account`'s that did not happen; Retry runs `again`, if any.
    void showFailedAction(const Banner &banner, std::optional<qint64> account, std::function<void()> again);
    // A confirmation, gone after `duration` unless another text shows by then.
    void toast(const QString &text, std::chrono::milliseconds duration);
    // What Retry on the passing banner does, taken; empty for a refresh.
    std::function<void()> takeRetry() { return std::exchange(m_retry, {}); }
    // The passing banner is a failed action of this account's.
    bool showsActionOf(std::optional<qint64> account) const;

    // Tells changed() when what shows, or the kept edit's banner, differs from what was told.
    void publish();

Q_SIGNALS:
    void changed();

private:
    std::function<std::optional<Banner>()> m_keptEdit;
    std::optional<Banner> m_passing;
    std::function<void()> m_retry;
    std::optional<qint64> m_actionAccount;
    std::optional<Banner> m_toldShown;
    std::optional<Banner> m_toldKept;
};
