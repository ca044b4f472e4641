#pragma once

#include "app/Banner.h"
#include "app/SettingsSaveQueue.h"
#include "core/models/HostSettings.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// The host's edit of the booking settings, from the change to the service's
// answer: the draft the editors show, the newest document of the service it
// is built on, the debounced saves, and an edit the service has not taken,
// which stays (shown, on disk) until it does.
//
// The draft is always the base document with the host's changed fields on
// top, so moving to a newer document keeps exactly the host's changes.
class SettingsEdit : public QObject {
    Q_OBJECT
public:
    using Send = SettingsSaveQueue::Send;

    // Why the service has not taken a kept edit; it decides what sends it again.
    enum class Cause {
        unreachable, // no answer: the next answer of the service sends it
        signedOut,   // no usable token: the next answer after signing in sends it
        refused,     // the service said no: only the host's Retry sends it
    };

    static constexpr const char *fileName = "settings-edit-v1.json";

    // `folder` holds the file of an edit not yet taken; one left by an
    // earlier run is taken up at once.
    SettingsEdit(WorkScope &scope, std::chrono::milliseconds pause, const QString &folder, Send send,
                 QObject *parent = nullptr);
    ~SettingsEdit() override;

    const std::optional<HostSettings> &draft() const { return m_draft; }
    // The host changed something the service has not taken yet.
    bool unsaved() const { return m_changed; }
    // A save waits for its pause or is on its way.
    bool pending() const { return m_queue->pending(); }
    // A save request is on the wire.
    bool saving() const { return m_queue->saving(); }
    // The draft is built on a document the service sent in this run.
    bool current() const { return m_current; }
    // An edit that waits for this run's first document of the service.
    bool waitingForService() const { return m_changed && !m_current && !m_kept && !pending(); }
    std::optional<Cause> keptFor() const;
    // "Your changes weren't saved: …" while an edit is kept; none otherwise.
    std::optional<Banner> banner() const;

    // The settings known before the service answers (the cache): shown and
    // edited, never sent as they stand. Ignored once the service has answered.
    void setKnown(const std::optional<HostSettings> &settings);
    // No document of the service is on its way: the known settings are the
    // newest there are, and an edit goes on them.
    void trustKnown();
    // A document of the service that no write can have overtaken.
    void serviceSent(const HostSettings &settings);
    // Applies `change` to the draft; false when there is nothing to edit.
    bool edit(const std::function<void(HostSettings &)> &change);
    // This run's document of the service could not be had: an edit waiting
    // for it is kept, for that reason.
    void serviceUnavailable(std::exception_ptr error);
    // The service answered a request: an edit kept for want of an answer or a
    // token goes again, once.
    void serviceReached();
    // The host's Retry: a kept edit goes again now, once.
    void resend();
    // Quitting: a save in its pause goes now, a kept edit once, and one that
    // waits for the service's document goes as soon as that arrives.
    void sendNow();
    // Sign-out: the edit, its file and the draft go.
    void drop();

    QString filePath() const { return m_path; }

Q_SIGNALS:
    void draftChanged();
    // unsaved(), keptFor(), banner() or pending() may have changed.
    void stateChanged();
    void savingChanged();
    // The service took a save and answered with its document.
    void saved(const HostSettings &answer);
    void failed(std::exception_ptr error);
    // A save request ended, however it ended.
    void requestEnded();
    // No save waits or is on its way.
    void idle();
    // An edit waits for the service's document.
    void wantsService();

private:
    struct Kept {
        Cause cause;
        QString reason;
        // The edit was never sent: it had no document of the service to go on.
        bool unsent = false;
    };

    void restore();
    void store();
    void taken();
    void submit();
    void keep(std::exception_ptr error, bool unsent);
    void onSaved(const HostSettings &answer);
    QJsonObject changedFields() const;

    std::unique_ptr<SettingsSaveQueue> m_queue;
    QString m_path;
    std::optional<HostSettings> m_base;
    std::optional<HostSettings> m_draft;
    // What the last save request carried.
    std::optional<HostSettings> m_sent;
    bool m_current = false;
    bool m_changed = false;
    bool m_quitting = false;
    std::optional<Kept> m_kept;
};
