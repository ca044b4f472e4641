#pragma once

#include "app/Banner.h"
#include "app/SettingsSaveQueue.h"
#include "app/UnsavedEdit.h"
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
// which stays (shown, on disk) until it does or the host lets it go.
//
// An edit belongs to the account it was made for and is never sent to
// another. It goes as the host's changes on the newest document: whatever
// sends it again first has that document read.
class SettingsEdit : public QObject {
    Q_OBJECT
public:
    using Owner = UnsavedEdit::Owner;
    using Cause = Failure::Cause;

    // How the edit reaches the service.
    struct Service {
        // Reads the service's document.
        std::function<QCoro::Task<HostSettings>(CancelToken cancel)> read;
        // Sends a document; the answer is the document the service keeps.
        SettingsSaveQueue::Send write;
    };

    static constexpr const char *fileName = "settings-edit-v1.json";

    // `folder` holds the file of an edit not yet taken; one left by an
    // earlier run is taken up at once.
    SettingsEdit(WorkScope &scope, std::chrono::milliseconds pause, const QString &folder, Service service,
                 QObject *parent = nullptr);
    ~SettingsEdit() override;

    const std::optional<HostSettings> &draft() const { return m_draft; }
    // The host changed something the service has not taken yet.
    bool unsaved() const { return m_unsaved.has_value(); }
    // A save waits for its pause or is on its way (its document being read included).
    bool pending() const { return m_queue->pending() || m_reading; }
    // A save request is on the wire.
    bool saving() const { return m_queue->saving(); }
    // An edit that waits for a document of the service before it can go.
    bool waitingForService() const;
    std::optional<Cause> keptFor() const;
    // "Your changes weren't saved: …" while an edit is kept; none otherwise.
    std::optional<Banner> banner() const;
    // The edit as it stands, with whose it is.
    const std::optional<UnsavedEdit> &unsavedEdit() const { return m_unsaved; }

    // The settings known before the service answers (the cache) and whose
    // they are: shown and edited, never sent as they stand. Ignored once the
    // service has answered.
    void setKnown(const std::optional<HostSettings> &settings, const Owner &owner);
    // No document of the service is on its way: the known settings are the
    // newest there are, and an edit goes on them.
    void trustKnown();
    // A document the service sent just now, for `owner`, that no write can
    // have overtaken. An edit of another owner goes; the host's changes move
    // onto the document, and an edit that waited for one goes on it.
    void serviceSent(const HostSettings &settings, const Owner &owner);
    // The service serves `owner` now: an edit made for another goes.
    void serving(const Owner &owner);
    // Applies `change` to the draft; false when there is nothing to edit.
    bool edit(const std::function<void(HostSettings &)> &change);
    // This run's document of the service could not be had: an edit waiting
    // for it is kept, for that reason.
    void serviceUnavailable(std::exception_ptr error);
    // The service answered a request: an edit kept for want of an answer or a
    // token goes again, once, on a document read first.
    void serviceReached();
    // The service no longer takes the token: a kept edit waits for a sign-in.
    void signedOut(const QString &reason);
    // The token or the address changes: nothing goes until the service has
    // said whose account it serves now.
    void ownerChanging();
    // The host's Retry: the edit goes again now, once, on a document read first.
    void resend();
    // Quitting: a save in its pause goes now, a kept edit once (unless the
    // service refused it), and one that waits for the service's document goes
    // as soon as that arrives.
    void sendNow();
    // The host lets the edit go: the draft is the service's document again.
    void discard();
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
    // The service took a save but its answer did not read: the document it
    // keeps has to be read anew.
    void savedUnread();
    // A save request ended, however it ended.
    void requestEnded();
    // No save waits or is on its way.
    void idle();
    // An edit waits for the service's document.
    void wantsService();

private:
    void restore();
    void store();
    void setDraft(const std::optional<HostSettings> &draft);
    // Takes the host's changes onto `document`; false when it already has them all.
    bool rebaseOn(const HostSettings &document, const HostSettings &changedFrom);
    // After the pause; at once while quitting.
    void submit();
    // At once.
    void send();
    QCoro::Task<void> readAndSend();
    void keep(std::exception_ptr error, bool unsent);
    void forget();
    void onSaved(const HostSettings &answer);
    void onFailed(std::exception_ptr error);

    WorkScope &m_scope;
    std::unique_ptr<SettingsSaveQueue> m_queue;
    Service m_service;
    QString m_path;
    // The newest document known, and whose it is.
    std::optional<HostSettings> m_document;
    Owner m_owner;
    // m_document came from the service in this run, for the owner in use.
    bool m_current = false;
    std::optional<UnsavedEdit> m_unsaved;
    std::optional<HostSettings> m_draft;
    // What the last save request carried.
    std::optional<HostSettings> m_sent;
    // The edit came from an earlier run: its first document sends it, unless refused.
    bool m_restored = false;
    // The host asked for it: the next document sends it, whatever kept it.
    bool m_retryWanted = false;
    bool m_reading = false;
    bool m_quitting = false;
    // Moves on at every change of owner: a read begun before is not built on.
    quint64 m_generation = 0;
};
