/*
 * Keeps at most one unsaved edit of the host's settings, written to a private file from the first
 * change, and saves it to the service in rounds. A round reads the service's current document,
 * rebases the edit on it through SettingsMerge, and writes only when changes remain, forgetting
 * the edit when the service already has them. setKnown, trustKnown, serving, serviceSent and
 * ownerChanging set which service and account are in use; the edit goes only while mayGo holds.
 * m_generation and the round's cancel token make any older round stop at its next check. A failed
 * round leaves a Kept cause on the edit, which decides whether the next chance resends it by
 * itself or waits for the host.
 */
#include "app/SettingsEdit.h"

#include "app/ServiceAddresses.h"
#include "core/logic/PrivateFile.h"
#include "core/logic/SettingsMerge.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QUrl>

SettingsEdit::SettingsEdit(WorkScope &scope, std::chrono::milliseconds pause, const QString &folder,
                           const QString &address, Service service, QObject *parent)
    : QObject(parent), m_scope(scope), m_service(std::move(service)),
      m_path(QDir(folder).filePath(QString::fromLatin1(fileName))), m_address(address)
{
    // Single-shot, so each schedule(false) waits one full pause and then runs round once.
    m_pause.setSingleShot(true);
    m_pause.setInterval(pause);
    connect(&m_pause, &QTimer::timeout, this, [this] { round(); });
    // Runs before any connection to this object can exist, which is why restore sets m_draft
    // without emitting draftChanged.
    restore();
}

SettingsEdit::~SettingsEdit()
{
    // A save under way must not touch what is gone.
    ++m_generation;
    // With the generation bump, cancelling the token makes a suspended round fail its ours()
    // check.
    m_roundCancel.cancel();
}

bool SettingsEdit::mine() const
{
    // The edit's recorded server is compared with the current address, so after a switch to
    // another service the edit stays on file but mine() treats it as absent.
    return m_unsaved && ServiceAddresses::sameService(QUrl(m_address), m_unsaved->owner.server);
}

bool SettingsEdit::mayGo() const
{
    return mine() && m_confirmed && m_unsaved->owner.sameAs(m_owner);
}

std::optional<SettingsEdit::Cause> SettingsEdit::keptFor() const
{
    if (mine() && m_unsaved->kept)
        return m_unsaved->kept->cause;
    return std::nullopt;
}

std::optional<Banner> SettingsEdit::banner() const
{
    if (!mine() || !m_unsaved->kept)
        return std::nullopt;
    if (saving())
        return Banner{tr("Saving your changes\u2026"), Banner::Kind::info, false, false, Banner::Subject::unsavedChanges};
    Banner banner{tr("Your changes weren't saved: ") + m_unsaved->kept->reason, Banner::Kind::error, true,
                  m_unsaved->kept->cause == Cause::signedOut, Banner::Subject::unsavedChanges};
    banner.discard = true;
    return banner;
}

namespace {
// Whether the next chance sends the edit, or it waits for the host.
bool goesByItself(const UnsavedEdit &edit, bool restored, bool retryWanted)
{
    // Example: an edit kept as refused goes again only after resend sets retryWanted; one that
    // never left (unsent) always goes.
    if (retryWanted || !edit.kept || edit.kept->unsent)
        return true;
    switch (edit.kept->cause) {
    case Failure::Cause::unreachable:
    case Failure::Cause::signedOut:
        // What kept it away has ended: the service answered.
        return true;
    case Failure::Cause::troubled:
        // Not sent again behind the host's back in this run; a new start tries once.
        return restored;
    case Failure::Cause::refused:
    case Failure::Cause::unreadable:
        break;
    }
    return false;
}
} // namespace

bool SettingsEdit::waitingForService() const
{
    return mine() && !mayGo() && !pending() && goesByItself(*m_unsaved, m_restored, m_retryWanted);
}

void SettingsEdit::setDraft(const std::optional<HostSettings> &draft)
{
    if (m_draft == draft)
        return;
    m_draft = draft;
    Q_EMIT draftChanged();
}

void SettingsEdit::showDraft()
{
    setDraft(mine() ? std::optional<HostSettings>(m_unsaved->edited) : m_document);
}

bool SettingsEdit::rebaseOn(const HostSettings &document, const HostSettings &changedFrom, QList<EventType> *lostTypes)
{
    // The edit is rebuilt on document from changedFrom, its old base, and document becomes the new
    // base. Returns true only while the edit still differs from document, that is while something
    // is left to send.
    m_unsaved->edited = SettingsMerge::rebase(changedFrom, m_unsaved->edited, document, lostTypes);
    m_unsaved->base = document;
    return !(m_unsaved->edited == document);
}

void SettingsEdit::setKnown(const std::optional<HostSettings> &settings, const Owner &owner)
{
    // Once an owner is confirmed, cached knowledge is ignored until ownerChanging or drop clears
    // m_confirmed.
    if (m_confirmed)
        return;
    if (settings) {
        m_document = settings;
        m_owner = owner;
    } else if (!m_unsaved) {
        m_document.reset();
    }
    // The edit stays on the document it was made on: the cache may be older.
    showDraft();
    Q_EMIT stateChanged();
}

void SettingsEdit::trustKnown()
{
    if (m_confirmed || !m_draft)
        return;
    m_confirmed = true;
    kick();
    Q_EMIT stateChanged();
}

void SettingsEdit::confirm(const Owner &owner)
{
    m_owner = owner;
    m_confirmed = true;
    // Its own service names another account: the edit was not made for it.
    if (mine() && !m_unsaved->owner.sameAs(owner)) {
        cancelRound();
        forget();
    }
}

void SettingsEdit::serviceSent(const HostSettings &settings, const Owner &owner)
{
    confirm(owner);
    m_document = settings;
    // A save with a request out decides by its own read and answer.
    if (mine() && !saving()) {
        QList<EventType> lost;
        if (rebaseOn(settings, m_unsaved->base, &lost)) {
            store();
        } else {
            // The service has the host's changes already.
            forget();
        }
        if (!lost.isEmpty())
            Q_EMIT typesLost(lost);
    }
    showDraft();
    kick();
    Q_EMIT stateChanged();
}

void SettingsEdit::serving(const Owner &owner)
{
    confirm(owner);
    showDraft();
    kick();
    Q_EMIT stateChanged();
}

void SettingsEdit::kick()
{
    if (!mayGo() || pending())
        return;
    // m_restored is used up whether or not the edit goes, so a troubled edit read from file gets
    // one automatic try per start.
    const bool restored = std::exchange(m_restored, false);
    if (goesByItself(*m_unsaved, restored, m_retryWanted))
        schedule(true);
}

bool SettingsEdit::edit(const std::function<void(HostSettings &)> &change)
{
    if (!m_draft || !m_document)
        return false;
    // Changes apply to the draft, which for this service's edit is the edit itself, so successive
    // changes build on each other.
    HostSettings edited = *m_draft;
    change(edited);
    if (mine()) {
        m_unsaved->edited = edited;
    } else {
        // One edit is kept: one waiting for another service gives way, said.
        if (m_unsaved)
            Q_EMIT otherServiceEditDropped(m_unsaved->owner.server);
        m_restored = false;
        m_retryWanted = false;
        // A new edit starts with no kept failure; its owner is the current address with the last
        // known account, confirmed or not.
        m_unsaved = UnsavedEdit{Owner{m_address, m_owner.account}, *m_document, edited, std::nullopt};
    }
    // Written before anything is sent: a crash or a power cut in the pause loses nothing.
    store();
    setDraft(edited);
    // With mayGo the save waits one pause; otherwise a service is asked for while the edit waits
    // on file.
    if (mayGo())
        schedule(false);
    else
        Q_EMIT wantsService();
    Q_EMIT stateChanged();
    return true;
}

void SettingsEdit::serviceUnavailable(std::exception_ptr error)
{
    // Only an edit that would go by itself records the error; one waiting for the host keeps its
    // earlier cause.
    if (waitingForService() && error)
        keepUnsent(error);
}

void SettingsEdit::serviceReached()
{
    if (!mayGo() || pending() || !m_unsaved->kept)
        return;
    const UnsavedEdit::Kept &kept = *m_unsaved->kept;
    if (kept.unsent || kept.cause == Cause::unreachable || kept.cause == Cause::signedOut)
        schedule(true);
}

void SettingsEdit::signedOut(const QString &reason)
{
    if (!mine() || !m_unsaved->kept || m_unsaved->kept->cause == Cause::refused)
        return;
    // A refused edit keeps its cause; any other becomes signed out with the new reason.
    m_unsaved->kept->cause = Cause::signedOut;
    m_unsaved->kept->reason = reason;
    store();
    Q_EMIT stateChanged();
}

void SettingsEdit::ownerChanging(const QString &address)
{
    cancelRound();
    m_address = address;
    m_confirmed = false;
    showDraft();
    Q_EMIT stateChanged();
}

void SettingsEdit::resend()
{
    if (!mine() || saving())
        return;
    // Makes goesByItself true until the next round starts and clears it, so even a refused edit
    // goes once more.
    m_retryWanted = true;
    if (mayGo())
        schedule(true);
    else
        Q_EMIT wantsService();
    Q_EMIT stateChanged();
}

void SettingsEdit::sendNow()
{
    // Once set, every later schedule skips the pause.
    m_quitting = true;
    if (m_phase == Phase::pausing) {
        schedule(true);
        return;
    }
    if (mayGo() && !pending() && m_unsaved->kept) {
        const Cause cause = m_unsaved->kept->cause;
        if (cause != Cause::refused && cause != Cause::unreadable)
            schedule(true);
    }
}

void SettingsEdit::discard()
{
    if (!mine())
        return;
    cancelRound();
    forget();
    showDraft();
    Q_EMIT stateChanged();
    Q_EMIT idle();
}

void SettingsEdit::drop()
{
    // Unlike discard, works whatever service the edit is for, and also forgets the document and
    // the draft.
    cancelRound();
    forget();
    m_confirmed = false;
    m_document.reset();
    setDraft(std::nullopt);
    Q_EMIT stateChanged();
}

void SettingsEdit::schedule(bool now)
{
    if (saving())
        return;
    if (now || m_quitting) {
        m_pause.stop();
        round();
        return;
    }
    setPhase(Phase::pausing);
    // Restarting the timer postpones the round: with a 500 ms pause, edits at 0 and 300 ms lead to
    // one round at 800 ms.
    m_pause.start();
}

void SettingsEdit::setPhase(Phase phase)
{
    const bool wasSaving = saving();
    m_phase = phase;
    if (saving() != wasSaving)
        Q_EMIT savingChanged();
}

void SettingsEdit::cancelRound()
{
    // Any running round becomes stale; requestEnded goes out only when a request was out.
    ++m_generation;
    m_pause.stop();
    const bool hadRequest = saving();
    m_roundCancel.cancel();
    setPhase(Phase::idle);
    if (hadRequest)
        Q_EMIT requestEnded();
}

QCoro::Task<void> SettingsEdit::round()
{
    QPointer<SettingsEdit> self(this);
    if (!mayGo()) {
        setPhase(Phase::idle);
        Q_EMIT stateChanged();
        co_return;
    }
    WorkScope::Run work(m_scope);
    // A new generation per round makes any earlier round still awaiting fail ours().
    const quint64 generation = ++m_generation;
    m_roundCancel = work.token();
    m_restored = false;
    m_retryWanted = false;
    setPhase(Phase::reading);
    Q_EMIT stateChanged();
    // Checked after each await and after emitting documentRead, whose receivers may cancel or
    // replace the round.
    const auto ours = [&] { return self && work.current() && generation == m_generation; };

    std::optional<HostSettings> document;
    std::exception_ptr failure;
    try {
        HostSettings read = co_await m_service.read(work.token());
        document = std::move(read);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ours())
        co_return;
    if (failure) {
        setPhase(Phase::idle);
        Q_EMIT requestEnded();
        // A failed read leaves the edit kept with its unsent flag carried over.
        keepUnsent(failure);
        Q_EMIT failed(failure);
        Q_EMIT idle();
        co_return;
    }
    m_document = *document;
    Q_EMIT documentRead(*document);
    if (!ours())
        co_return;
    QList<EventType> lost;
    const bool changes = mine() && rebaseOn(*document, m_unsaved->base, &lost);
    if (!lost.isEmpty())
        Q_EMIT typesLost(lost);
    if (!changes) {
        setPhase(Phase::idle);
        Q_EMIT requestEnded();
        forget();
        showDraft();
        Q_EMIT stateChanged();
        Q_EMIT idle();
        co_return;
    }
    store();
    showDraft();
    // A copy: edits made while the write is out change m_unsaved->edited, and comparing with this
    // copy finds them.
    const HostSettings sending = m_unsaved->edited;
    setPhase(Phase::writing);
    Q_EMIT stateChanged();

    std::optional<HostSettings> answer;
    try {
        HostSettings kept = co_await m_service.write(sending, work.token());
        answer = std::move(kept);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ours())
        co_return;
    setPhase(Phase::idle);
    Q_EMIT requestEnded();
    if (answer) {
        taken(*answer, sending);
        co_return;
    }
    const std::optional<Failure> reported = Failure::of(failure);
    if (reported && reported->cause == Cause::unreadable) {
        // Taken: the service answered with success, in a form that does not read.
        if (m_unsaved->edited == sending) {
            forget();
        } else {
            m_unsaved->base = sending;
            m_unsaved->kept.reset();
            store();
        }
        Q_EMIT savedUnread();
        if (m_unsaved)
            schedule(false);
        Q_EMIT stateChanged();
        if (!pending())
            Q_EMIT idle();
        co_return;
    }
    // Any other failure keeps the edit with unsent false, so goesByItself decides by cause; one
    // Failure::of cannot name leaves the edit as it was.
    if (reported)
        keepRefused(*reported);
    Q_EMIT failed(failure);
    Q_EMIT idle();
}

void SettingsEdit::taken(const HostSettings &answer, const HostSettings &sent)
{
    m_document = answer;
    // Either nothing changed since sending, or rebasing the later changes on the answer leaves
    // nothing to send.
    if (m_unsaved->edited == sent || !rebaseOn(answer, sent)) {
        // As the service has it, a value it normalised included.
        forget();
    } else {
        // Changed while the save was on its way: the rest goes next, on a new read.
        m_unsaved->kept.reset();
        store();
    }
    showDraft();
    Q_EMIT saved(answer);
    // What remains goes after the usual pause, from a new read.
    if (m_unsaved)
        schedule(false);
    Q_EMIT stateChanged();
    if (!pending())
        Q_EMIT idle();
}

void SettingsEdit::keepUnsent(std::exception_ptr error)
{
    const std::optional<Failure> failure = Failure::of(error);
    if (!failure || !mine())
        return;
    // A document that could not be had says nothing against the edit itself:
    // it goes once one can be.
    const Cause cause = failure->passes() ? failure->cause : Cause::troubled;
    // Example: a refused read is kept as troubled, so it goes by itself only on a restored start
    // or after a Retry. An edit already kept with unsent false stays so.
    const bool neverSent = !m_unsaved->kept || m_unsaved->kept->unsent;
    m_unsaved->kept = UnsavedEdit::Kept{cause, failure->reason, neverSent};
    store();
    Q_EMIT stateChanged();
}

void SettingsEdit::keepRefused(const Failure &failure)
{
    if (!mine())
        return;
    m_unsaved->kept = UnsavedEdit::Kept{failure.cause, failure.reason, false};
    store();
    Q_EMIT stateChanged();
}

void SettingsEdit::forget()
{
    m_unsaved.reset();
    m_restored = false;
    m_retryWanted = false;
    PrivateFile::remove(m_path);
}

void SettingsEdit::store()
{
    if (m_unsaved)
        PrivateFile::write(m_path, m_unsaved->toFile(), true);
}

void SettingsEdit::restore()
{
    PrivateFile::removeStale(m_path);
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    std::optional<UnsavedEdit> edit = UnsavedEdit::fromFile(file.readAll());
    file.close();
    if (!edit) {
        // Kept aside, not deleted: it may still be read by hand.
        const QString aside = m_path + QLatin1String(asideSuffix);
        // An older aside copy is replaced; when renaming fails, the unreadable file is removed so
        // the next start does not meet it again.
        QFile::remove(aside);
        if (!QFile::rename(m_path, aside))
            PrivateFile::remove(m_path);
        m_restoreFailed = true;
        return;
    }
    // The stored base and owner become the known document and owner, unconfirmed until the service
    // is reached.
    m_document = edit->base;
    m_owner = edit->owner;
    m_restored = true;
    m_unsaved = std::move(edit);
    // The draft shows the edit only when its server matches the current address.
    if (mine())
        m_draft = m_unsaved->edited;
}
