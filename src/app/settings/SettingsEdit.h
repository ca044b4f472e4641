#pragma once

#include "app/Banner.h"
#include "app/WorkScope.h"
#include "app/settings/DocumentOwner.h"
#include "app/settings/UnsavedEdit.h"
#include "core/api/BrindaroAPI.h"
#include "core/api/CancelToken.h"
#include "core/models/HostSettings.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

// The host's edit of the booking settings, from the change to the service's
// answer: the draft the editors show, the newest document of the service and
// whose it is, and an edit the service has not taken, which stays (shown, on
// disk) until it does or the host lets it go.
//
// One writer: every save is a round that reads the service's document, makes
// the host's changes on it and writes the result, so what the web changed
// meanwhile stays. A round is one owner's: it takes its client (token and
// address) when it begins, and anything that changes the owner ends it, its
// answers unheard. One round at a time; an edit made while one is out goes in
// the next, on a new read. An edit belongs to the account it was made for and
// goes only once the service, asked with the token in use, has said that it
// serves that account. While that is unknown (after a sign-in or another
// address, until the new owner's own document has been read) there is no
// draft, and no edit is taken. An edit made for another address waits, unseen,
// until that address is in use again.
class SettingsEdit : public QObject {
    Q_OBJECT
public:
    using Owner = UnsavedEdit::Owner;
    using Cause = Failure::Cause;
    // A client for the token and address in use now, carrying `cancel`, once
    // the keyring has answered.
    using Client = std::function<QCoro::Task<BrindaroAPI>(CancelToken cancel)>;

    static constexpr const char *fileName = "settings-edit-v1.json";
    // Added to the name of a file that did not read, which is kept aside.
    static constexpr const char *asideSuffix = ".unreadable";

    // `folder` holds the file of an edit not yet taken; one left by an
    // earlier run is taken up at once. `address` is the service's address in use.
    SettingsEdit(WorkScope &scope, std::chrono::milliseconds pause, const QString &folder, const QString &address,
                 Client client, QObject *parent = nullptr);
    ~SettingsEdit() override;

    // None while whose document shows is unknown, or none is known.
    const std::optional<HostSettings> &draft() const { return m_draft; }
    // The host changed something the service at the address in use has not taken yet.
    bool unsaved() const { return forAddress(); }
    // A save waits out its pause or has a request out.
    bool pending() const { return m_phase != Phase::idle; }
    // A save has a request out: the read of the document or the write.
    bool saving() const { return m_phase == Phase::reading || m_phase == Phase::writing; }
    // An edit that waits for the service to say whose account it serves.
    bool waitingForService() const;
    std::optional<Cause> keptFor() const;
    // "Your changes weren't saved: …" while an edit is kept, "Saving your
    // changes…" while a kept edit is on its way; none otherwise.
    std::optional<Banner> banner() const;
    // The edit as it stands, with whose it is (for another address too).
    const std::optional<UnsavedEdit> &unsavedEdit() const { return m_unsaved; }
    // The file an earlier run left did not read; it was set aside.
    bool restoreFailed() const { return m_restoreFailed; }

    // The settings known before the service answers (the cache) and whose
    // they are taken to be: shown and edited. Nothing is sent or dropped on
    // their word. Ignored once the service has answered.
    void setKnown(const std::optional<HostSettings> &settings, const Owner &owner);
    // No answer of the service is on its way: the known owner is taken as
    // the one the service serves.
    void trustKnown();
    // A document the service sent just now, for `owner` (on the address in
    // use), that no write can have overtaken: shown, with the host's changes on top.
    void serviceSent(const HostSettings &settings, const Owner &owner);
    // The service at the address in use serves `owner`, asked with the token
    // in use: an edit made there for another account goes; one for this
    // account goes to the service when its cause has ended.
    void serving(const Owner &owner);
    // Applies `change` to the draft; false when there is nothing to edit.
    // `confirmation` shows once the service has taken a write that carries it.
    bool edit(const std::function<void(HostSettings &)> &change, const QString &confirmation = {});
    // This run's answer from the service could not be had: an edit waiting
    // for it is kept, for that reason.
    void serviceUnavailable(std::exception_ptr error);
    // The service answered a request: an edit kept for want of an answer or a
    // token goes again, once.
    void serviceReached();
    // The service no longer takes the token: a kept edit waits for a sign-in.
    void signedOut(const QString &reason);
    // The token or the address changes: a save under way ends unheard, and
    // whose document shows is unknown until the service there has said.
    void ownerChanging(const QString &address);
    // The host's Retry: the edit goes again now, once.
    void resend();
    // Quitting: a save in its pause goes now, a kept edit once (unless the
    // service refused it), and one that waits for the service goes as soon
    // as the service has answered.
    void sendNow();
    // The host lets the edit go: the draft is the service's document again.
    void discard();
    // Sign-out: the edit, its file and the draft go.
    void drop();
    // A document of the service is on its way (a refresh is under way).
    void setDocumentComing(bool coming);
    // At quit: sendNow(), then waits for what was sent and for the document
    // an edit waits for, at most `limit`. False when an edit is still not
    // taken; it stays on disk for the next start.
    bool finish(std::chrono::milliseconds limit);

    QString filePath() const { return m_path; }

Q_SIGNALS:
    void draftChanged();
    // unsaved(), keptFor(), banner() or pending() may have changed.
    void stateChanged();
    void savingChanged();
    // A save read the service's document: what the service holds now.
    void documentRead(const HostSettings &document);
    // The service took a save and answered with its document.
    void saved(const HostSettings &answer);
    // A confirmation of edits the service has now taken.
    void confirmed(const QString &text);
    void failed(std::exception_ptr error);
    // The service took a save but its answer did not read: the document it
    // keeps has to be read anew.
    void savedUnread();
    // A save that had a request out ended, however it ended: the service may
    // have taken it even when nobody hears the answer.
    void requestEnded();
    // No save waits or is on its way.
    void idle();
    // An edit waits for the service to say whose account it serves.
    void wantsService();
    // Something of the host's changes did not make it, said until dismissed.
    void notice(const Banner &banner);

private:
    enum class Phase { idle, pausing, reading, writing };
    struct Confirmation {
        quint64 edit = 0;
        QString text;
    };

    // The edit is for the address in use.
    bool forAddress() const;
    // ... and for the owner whose document shows.
    bool forOwner() const;
    // The service said it serves the edit's account.
    bool mayGo() const;
    void restore();
    void store();
    void setDraft(const std::optional<HostSettings> &draft);
    void showDraft();
    // Takes the host's changes, told against `from`, onto `document`, minding
    // a write whose answer was lost; false when the document has them all
    // already. `answer`: the document is the service's answer to `from`.
    bool moveOnto(const HostSettings &document, const HostSettings &from, bool answer = false);
    void confirm(const Owner &owner);
    // Starts a save the edit's cause allows, when it may go.
    void kick();
    // A save: after the pause, or now.
    void schedule(bool now);
    QCoro::Task<void> round();
    void setPhase(Phase phase);
    // Ends the save under way, if any, without a word.
    void cancelRound();
    // `fromRead`: a read of the document for this save failed, which is the
    // service's answer to it; otherwise the service could not be had at all.
    void keepUnsent(std::exception_ptr error, bool fromRead);
    void keepRefused(const Failure &failure);
    void forget();
    // The service took edits up to `carried`: their confirmation shows.
    void confirmTaken(quint64 carried);
    // The confirmation of edits up to `carried`, no longer waiting.
    QString takeConfirmation(quint64 carried);
    // The service took `sent`, carrying edits up to `carried`, and answered with the document it keeps.
    void taken(const HostSettings &answer, const HostSettings &sent, quint64 carried);

    WorkScope &m_scope;
    Client m_client;
    QString m_path;
    QString m_address;
    QTimer m_pause;
    Phase m_phase = Phase::idle;
    CancelToken m_roundCancel;
    // Moves on whenever a save under way must end: it then changes nothing.
    quint64 m_generation = 0;
    // The newest document known, and whose it is.
    std::optional<HostSettings> m_document;
    DocumentOwner m_owner;
    std::optional<UnsavedEdit> m_unsaved;
    std::optional<HostSettings> m_draft;
    // Counts the host's edits; a write carries those up to its count.
    quint64 m_edits = 0;
    QList<Confirmation> m_confirmations;
    // The edit came from an earlier run: the first chance sends it, unless refused.
    bool m_restored = false;
    // The host asked for it: the next chance sends it, whatever kept it.
    bool m_retryWanted = false;
    bool m_quitting = false;
    bool m_restoreFailed = false;
    bool m_documentComing = false;
};
