#include "app/settings/SettingsEdit.h"

#include "app/ServiceAddresses.h"
#include "app/settings/SettingsNotices.h"
#include "core/logic/PrivateFile.h"
#include "core/logic/SettingsMerge.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QUrl>

SettingsEdit::SettingsEdit(WorkScope &scope, std::chrono::milliseconds pause, const QString &folder,
                           const QString &address, Client client, QObject *parent)
    : QObject(parent), m_scope(scope), m_client(std::move(client)),
      m_path(QDir(folder).filePath(QString::fromLatin1(fileName))), m_address(address)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(pause);
    connect(&m_pause, &QTimer::timeout, this, [this] { round(); });
    restore();
}

SettingsEdit::~SettingsEdit()
{
    // A save under way must not touch what is gone.
    ++m_generation;
    m_roundCancel.cancel();
}

bool SettingsEdit::forAddress() const
{
    return m_unsaved && ServiceAddresses::sameService(QUrl(m_address), m_unsaved->owner.server);
}

bool SettingsEdit::forOwner() const
{
    return forAddress() && m_owner.known() && m_unsaved->owner.sameAs(m_owner.owner());
}

bool SettingsEdit::mayGo() const
{
    return forOwner() && m_owner.confirmed();
}

std::optional<SettingsEdit::Cause> SettingsEdit::keptFor() const
{
    if (forAddress() && m_unsaved->kept)
        return m_unsaved->kept->cause;
    return std::nullopt;
}

std::optional<Banner> SettingsEdit::banner() const
{
    if (!forAddress() || !m_unsaved->kept)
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
    if (retryWanted || !edit.kept)
        return true;
    switch (edit.kept->cause) {
    case Failure::Cause::unreachable:
    case Failure::Cause::signedOut:
        // What kept it away has ended: the service answered.
        return true;
    case Failure::Cause::troubled:
        // Nothing was written yet; a write is not sent again behind the
        // host's back in this run, and a new start tries once.
        return edit.kept->unsent || restored;
    case Failure::Cause::refused:
    case Failure::Cause::unreadable:
        // The service's answer to this save, read or write: it would say so again.
        break;
    }
    return false;
}
} // namespace

bool SettingsEdit::waitingForService() const
{
    return forAddress() && !mayGo() && !pending() && goesByItself(*m_unsaved, m_restored, m_retryWanted);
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
    if (!m_owner.known())
        setDraft(std::nullopt);
    else
        setDraft(forOwner() ? std::optional<HostSettings>(m_unsaved->edited) : m_document);
}

bool SettingsEdit::moveOnto(const HostSettings &document, const HostSettings &from, bool answer)
{
    SettingsMerge::Report report;
    m_unsaved->edited = m_unsaved->sent
        ? SettingsMerge::rebaseAfterLostAnswer(from, *m_unsaved->sent, m_unsaved->edited, document, &report)
        : SettingsMerge::rebase(from, m_unsaved->edited, document, &report);
    // The answer to a write differs from it only by the service's own form of a value: nobody else's change.
    if (answer)
        report.overridden.clear();
    // The document says what became of a write whose answer was lost.
    m_unsaved->sent.reset();
    m_unsaved->base = document;
    for (const Banner &said : SettingsNotices::ofMerge(report))
        Q_EMIT notice(said);
    return !(m_unsaved->edited == document);
}

void SettingsEdit::setKnown(const std::optional<HostSettings> &settings, const Owner &owner)
{
    if (m_owner.confirmed())
        return;
    if (settings) {
        m_document = settings;
        m_owner.assume(owner);
    } else if (!forAddress()) {
        m_document.reset();
    }
    // The edit stays on the document it was made on: the cache may be older.
    showDraft();
    Q_EMIT stateChanged();
}

void SettingsEdit::trustKnown()
{
    if (m_owner.confirmed() || !m_draft)
        return;
    m_owner.trust();
    kick();
    Q_EMIT stateChanged();
}

void SettingsEdit::confirm(const Owner &owner)
{
    m_owner.confirm(owner);
    // Its own service names another account: the edit was not made for it.
    if (forAddress() && !m_unsaved->owner.sameAs(owner)) {
        cancelRound();
        forget();
        Q_EMIT notice(SettingsNotices::otherAccountEditDropped());
    }
}

void SettingsEdit::serviceSent(const HostSettings &settings, const Owner &owner)
{
    confirm(owner);
    m_document = settings;
    // A save with a request out decides by its own read and answer.
    if (forOwner() && !saving()) {
        if (moveOnto(settings, m_unsaved->base)) {
            store();
        } else {
            // The service has the host's changes already.
            confirmTaken(m_edits);
            forget();
        }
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
    const bool restored = std::exchange(m_restored, false);
    if (goesByItself(*m_unsaved, restored, m_retryWanted))
        schedule(true);
}

bool SettingsEdit::edit(const std::function<void(HostSettings &)> &change, const QString &confirmation)
{
    // Nothing of a former owner's is taken as the host's.
    if (!m_draft || !m_document || !m_owner.known())
        return false;
    HostSettings edited = *m_draft;
    change(edited);
    if (forOwner()) {
        m_unsaved->edited = edited;
    } else {
        // One edit is kept: one waiting for another service, or made for
        // another account, gives way, said.
        if (m_unsaved) {
            Q_EMIT notice(forAddress() ? SettingsNotices::otherAccountEditDropped()
                                       : SettingsNotices::otherServiceEditDropped(m_unsaved->owner.server, m_address));
        }
        m_restored = false;
        m_retryWanted = false;
        m_confirmations.clear();
        m_unsaved = UnsavedEdit{Owner{m_address, m_owner.owner().account}, *m_document, edited, std::nullopt,
                                std::nullopt};
    }
    ++m_edits;
    if (!confirmation.isEmpty())
        m_confirmations.append({m_edits, confirmation});
    // Written before anything is sent: a crash or a power cut in the pause loses nothing.
    store();
    setDraft(edited);
    if (mayGo())
        schedule(false);
    else
        Q_EMIT wantsService();
    Q_EMIT stateChanged();
    return true;
}

void SettingsEdit::serviceUnavailable(std::exception_ptr error)
{
    if (waitingForService() && error)
        keepUnsent(error, false);
}

void SettingsEdit::serviceReached()
{
    if (!mayGo() || pending() || !m_unsaved->kept)
        return;
    if (goesByItself(*m_unsaved, false, false))
        schedule(true);
}

void SettingsEdit::signedOut(const QString &reason)
{
    if (!forAddress() || !m_unsaved->kept || m_unsaved->kept->cause == Cause::refused
        || m_unsaved->kept->cause == Cause::unreadable)
        return;
    m_unsaved->kept->cause = Cause::signedOut;
    m_unsaved->kept->reason = reason;
    store();
    Q_EMIT stateChanged();
}

void SettingsEdit::ownerChanging(const QString &address)
{
    cancelRound();
    m_address = address;
    m_owner.forget();
    m_document.reset();
    showDraft();
    Q_EMIT stateChanged();
}

void SettingsEdit::resend()
{
    if (!forAddress() || saving())
        return;
    m_retryWanted = true;
    if (mayGo())
        schedule(true);
    else
        Q_EMIT wantsService();
    Q_EMIT stateChanged();
}

void SettingsEdit::sendNow()
{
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
    if (!forAddress())
        return;
    cancelRound();
    forget();
    showDraft();
    Q_EMIT stateChanged();
    Q_EMIT idle();
}

void SettingsEdit::drop()
{
    cancelRound();
    forget();
    m_owner.forget();
    m_document.reset();
    setDraft(std::nullopt);
    Q_EMIT stateChanged();
}

void SettingsEdit::setDocumentComing(bool coming)
{
    if (std::exchange(m_documentComing, coming) != coming)
        Q_EMIT stateChanged();
}

bool SettingsEdit::finish(std::chrono::milliseconds limit)
{
    sendNow();
    const auto busy = [this] { return pending() || (waitingForService() && m_documentComing); };
    if (busy()) {
        QEventLoop loop;
        connect(this, &SettingsEdit::stateChanged, &loop, [&loop, &busy] {
            if (!busy())
                loop.quit();
        });
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return !unsaved();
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
    const quint64 generation = ++m_generation;
    m_roundCancel = work.token();
    m_restored = false;
    m_retryWanted = false;
    setPhase(Phase::reading);
    Q_EMIT stateChanged();
    const auto ours = [&] { return self && work.current() && generation == m_generation; };

    // One owner from read to write: whatever the keyring stores meanwhile,
    // both go with this token to this address, or the round ends unheard.
    const BrindaroAPI client = co_await m_client(work.token());
    if (!ours())
        co_return;

    // Read right before the write, not taken from a refresh: a refresh's
    // answer may be seconds old by the time its slowest request answers.
    std::optional<HostSettings> document;
    std::exception_ptr failure;
    try {
        HostSettings read = co_await client.settings();
        document = std::move(read);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ours())
        co_return;
    if (failure) {
        setPhase(Phase::idle);
        Q_EMIT requestEnded();
        keepUnsent(failure, true);
        Q_EMIT failed(failure);
        Q_EMIT idle();
        co_return;
    }
    m_document = *document;
    Q_EMIT documentRead(*document);
    if (!ours())
        co_return;
    if (!forOwner() || !moveOnto(*document, m_unsaved->base)) {
        setPhase(Phase::idle);
        Q_EMIT requestEnded();
        // The service has every change of the host's already.
        confirmTaken(m_edits);
        forget();
        showDraft();
        Q_EMIT stateChanged();
        Q_EMIT idle();
        co_return;
    }
    const HostSettings sending = m_unsaved->edited;
    const quint64 carried = m_edits;
    // From here the service may have it, whether or not its answer comes.
    m_unsaved->sent = sending;
    store();
    showDraft();
    setPhase(Phase::writing);
    Q_EMIT stateChanged();

    std::optional<HostSettings> answer;
    try {
        HostSettings kept = co_await client.saveSettings(sending);
        answer = std::move(kept);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ours())
        co_return;
    setPhase(Phase::idle);
    Q_EMIT requestEnded();
    if (answer) {
        taken(*answer, sending, carried);
        co_return;
    }
    const std::optional<Failure> reported = Failure::of(failure);
    if (reported && reported->cause == Cause::unreadable) {
        // Taken: the service answered with success, in a form that does not read.
        const QString confirmation = takeConfirmation(carried);
        m_unsaved->sent.reset();
        if (m_unsaved->edited == sending) {
            forget();
        } else {
            m_unsaved->base = sending;
            m_unsaved->kept.reset();
            store();
        }
        if (!confirmation.isEmpty())
            Q_EMIT confirmed(confirmation);
        Q_EMIT savedUnread();
        if (m_unsaved)
            schedule(false);
        Q_EMIT stateChanged();
        if (!pending())
            Q_EMIT idle();
        co_return;
    }
    // The service answered and did not take it; without an answer it may have.
    if (reported && reported->cause != Cause::unreachable)
        m_unsaved->sent.reset();
    m_confirmations.removeIf([carried](const Confirmation &c) { return c.edit <= carried; });
    if (reported)
        keepRefused(*reported);
    Q_EMIT failed(failure);
    Q_EMIT idle();
}

void SettingsEdit::taken(const HostSettings &answer, const HostSettings &sent, quint64 carried)
{
    m_document = answer;
    const QString confirmation = takeConfirmation(carried);
    m_unsaved->sent.reset();
    if (m_unsaved->edited == sent || !moveOnto(answer, sent, true)) {
        // As the service has it, a value it normalised included.
        forget();
    } else {
        // Changed while the save was on its way: the rest goes next, on a new read.
        m_unsaved->kept.reset();
        store();
    }
    showDraft();
    Q_EMIT saved(answer);
    if (!confirmation.isEmpty())
        Q_EMIT confirmed(confirmation);
    if (m_unsaved)
        schedule(false);
    Q_EMIT stateChanged();
    if (!pending())
        Q_EMIT idle();
}

QString SettingsEdit::takeConfirmation(quint64 carried)
{
    QString text;
    // The newest of them says it for all.
    while (!m_confirmations.isEmpty() && m_confirmations.first().edit <= carried)
        text = m_confirmations.takeFirst().text;
    return text;
}

void SettingsEdit::confirmTaken(quint64 carried)
{
    if (const QString text = takeConfirmation(carried); !text.isEmpty())
        Q_EMIT confirmed(text);
}

void SettingsEdit::keepUnsent(std::exception_ptr error, bool fromRead)
{
    const std::optional<Failure> failure = Failure::of(error);
    if (!failure || !forAddress())
        return;
    // A refresh that could not be had says nothing against the edit itself:
    // it goes once one can be. This save's own read refused is the service's answer.
    const Cause cause = fromRead || failure->passes() ? failure->cause : Cause::troubled;
    const bool neverSent = !m_unsaved->kept || m_unsaved->kept->unsent;
    m_unsaved->kept = UnsavedEdit::Kept{cause, failure->reason, neverSent && !m_unsaved->sent};
    store();
    Q_EMIT stateChanged();
}

void SettingsEdit::keepRefused(const Failure &failure)
{
    if (!forAddress())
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
    m_confirmations.clear();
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
        QFile::remove(aside);
        if (!QFile::rename(m_path, aside))
            PrivateFile::remove(m_path);
        m_restoreFailed = true;
        return;
    }
    m_restored = true;
    m_unsaved = std::move(edit);
    // An edit for another service says nothing of whose document shows here.
    if (forAddress()) {
        m_document = m_unsaved->base;
        m_owner.assume(m_unsaved->owner);
        m_draft = m_unsaved->edited;
    }
}
