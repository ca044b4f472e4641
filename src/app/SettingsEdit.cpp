#include "app/SettingsEdit.h"

#include "core/logic/PrivateFile.h"
#include "core/logic/SettingsMerge.h"

#include <QDir>
#include <QFile>
#include <QPointer>

SettingsEdit::SettingsEdit(WorkScope &scope, std::chrono::milliseconds pause, const QString &folder, Service service,
                           QObject *parent)
    : QObject(parent), m_scope(scope), m_service(std::move(service)),
      m_path(QDir(folder).filePath(QString::fromLatin1(fileName)))
{
    m_queue = std::make_unique<SettingsSaveQueue>(scope, pause, [this](HostSettings settings, CancelToken cancel) {
        m_sent = settings;
        return m_service.write(std::move(settings), std::move(cancel));
    });
    connect(m_queue.get(), &SettingsSaveQueue::savingChanged, this, &SettingsEdit::savingChanged);
    connect(m_queue.get(), &SettingsSaveQueue::saved, this, &SettingsEdit::onSaved);
    connect(m_queue.get(), &SettingsSaveQueue::failed, this, &SettingsEdit::onFailed);
    connect(m_queue.get(), &SettingsSaveQueue::requestEnded, this, &SettingsEdit::requestEnded);
    connect(m_queue.get(), &SettingsSaveQueue::idle, this, [this] {
        Q_EMIT stateChanged();
        if (!pending())
            Q_EMIT idle();
    });
    restore();
}

SettingsEdit::~SettingsEdit()
{
    m_queue->disconnect(this);
}

std::optional<SettingsEdit::Cause> SettingsEdit::keptFor() const
{
    if (m_unsaved && m_unsaved->kept)
        return m_unsaved->kept->cause;
    return std::nullopt;
}

std::optional<Banner> SettingsEdit::banner() const
{
    if (!m_unsaved || !m_unsaved->kept)
        return std::nullopt;
    Banner banner{tr("Your changes weren't saved: ") + m_unsaved->kept->reason, Banner::Kind::error, true,
                  m_unsaved->kept->cause == Cause::signedOut, Banner::Subject::unsavedChanges};
    banner.discard = true;
    return banner;
}

namespace {
// Whether a document that comes now sends the edit, or it waits for the host.
bool goesOnDocument(const UnsavedEdit &edit, bool restored, bool retryWanted)
{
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
    return m_unsaved && !m_current && !pending() && goesOnDocument(*m_unsaved, m_restored, m_retryWanted);
}

void SettingsEdit::setDraft(const std::optional<HostSettings> &draft)
{
    if (m_draft == draft)
        return;
    m_draft = draft;
    Q_EMIT draftChanged();
}

bool SettingsEdit::rebaseOn(const HostSettings &document, const HostSettings &changedFrom)
{
    m_unsaved->edited = SettingsMerge::rebase(changedFrom, m_unsaved->edited, document);
    m_unsaved->base = document;
    return !(m_unsaved->edited == document);
}

void SettingsEdit::setKnown(const std::optional<HostSettings> &settings, const Owner &owner)
{
    if (m_current)
        return;
    if (!settings) {
        if (!m_unsaved) {
            m_document.reset();
            setDraft(std::nullopt);
        }
        return;
    }
    // Another account's settings: the edit was not made for them.
    if (m_unsaved && !m_unsaved->owner.sameAs(owner))
        forget();
    m_document = settings;
    m_owner = owner;
    if (m_unsaved) {
        // Shown on what this start knows; only the service's document decides whether it still has to go.
        rebaseOn(*settings, m_unsaved->base);
        store();
    }
    setDraft(m_unsaved ? std::optional<HostSettings>(m_unsaved->edited) : m_document);
    Q_EMIT stateChanged();
}

void SettingsEdit::trustKnown()
{
    if (m_current || !m_draft)
        return;
    m_current = true;
    if (m_unsaved && !pending() && goesOnDocument(*m_unsaved, m_restored, m_retryWanted)) {
        m_unsaved->kept.reset();
        m_restored = false;
        m_retryWanted = false;
        submit();
        Q_EMIT stateChanged();
    }
}

void SettingsEdit::serviceSent(const HostSettings &settings, const Owner &owner)
{
    m_current = true;
    if (m_unsaved && !m_unsaved->owner.sameAs(owner))
        forget();
    m_document = settings;
    m_owner = owner;
    if (!m_unsaved) {
        setDraft(settings);
        Q_EMIT stateChanged();
        return;
    }
    if (!rebaseOn(settings, m_unsaved->base)) {
        // The service has the host's changes already.
        forget();
        setDraft(settings);
        Q_EMIT stateChanged();
        return;
    }
    store();
    setDraft(m_unsaved->edited);
    const bool restored = std::exchange(m_restored, false);
    // Last: a save may end before submit() returns.
    if (m_queue->pending()) {
        // A save in its pause leaves with the newer document under it.
        submit();
    } else if (!m_reading && goesOnDocument(*m_unsaved, restored, m_retryWanted)) {
        // Read just now: the edit goes on it.
        send();
    }
    Q_EMIT stateChanged();
}

void SettingsEdit::serving(const Owner &owner)
{
    m_owner = owner;
    if (!m_unsaved || m_unsaved->owner.sameAs(owner))
        return;
    forget();
    setDraft(m_document);
    Q_EMIT stateChanged();
}

bool SettingsEdit::edit(const std::function<void(HostSettings &)> &change)
{
    if (!m_draft)
        return false;
    HostSettings edited = *m_draft;
    change(edited);
    if (m_unsaved)
        m_unsaved->edited = edited;
    else
        m_unsaved = UnsavedEdit{m_owner, *m_document, edited, std::nullopt};
    // Written before anything is sent: a crash or a power cut in the pause loses nothing.
    store();
    setDraft(edited);
    if (m_current)
        submit();
    else
        Q_EMIT wantsService();
    Q_EMIT stateChanged();
    return true;
}

void SettingsEdit::serviceUnavailable(std::exception_ptr error)
{
    if (waitingForService() && error)
        keep(error, true);
}

void SettingsEdit::serviceReached()
{
    if (!m_unsaved || !m_unsaved->kept || !m_current || pending())
        return;
    const UnsavedEdit::Kept &kept = *m_unsaved->kept;
    if (kept.unsent || kept.cause == Cause::unreachable || kept.cause == Cause::signedOut) {
        m_unsaved->kept.reset();
        Q_EMIT stateChanged();
        readAndSend();
    }
}

void SettingsEdit::signedOut(const QString &reason)
{
    if (!m_unsaved || !m_unsaved->kept || m_unsaved->kept->cause == Cause::refused)
        return;
    m_unsaved->kept->cause = Cause::signedOut;
    m_unsaved->kept->reason = reason;
    store();
    Q_EMIT stateChanged();
}

void SettingsEdit::ownerChanging()
{
    // A save in its pause, or a read, would go out with the new token.
    ++m_generation;
    m_reading = false;
    m_queue->clear();
    m_current = false;
    Q_EMIT stateChanged();
}

void SettingsEdit::resend()
{
    if (!m_unsaved || pending())
        return;
    m_retryWanted = true;
    m_unsaved->kept.reset();
    Q_EMIT stateChanged();
    if (m_current)
        readAndSend();
    else
        Q_EMIT wantsService();
}

void SettingsEdit::sendNow()
{
    m_quitting = true;
    if (m_queue->pending()) {
        m_queue->flush();
        return;
    }
    if (m_unsaved && m_unsaved->kept && m_current && !m_reading) {
        const Cause cause = m_unsaved->kept->cause;
        if (cause != Cause::refused && cause != Cause::unreadable)
            readAndSend();
    }
}

void SettingsEdit::discard()
{
    if (!m_unsaved)
        return;
    forget();
    setDraft(m_document);
    Q_EMIT stateChanged();
    Q_EMIT idle();
}

void SettingsEdit::drop()
{
    forget();
    m_current = false;
    m_document.reset();
    m_sent.reset();
    setDraft(std::nullopt);
    Q_EMIT stateChanged();
}

void SettingsEdit::submit()
{
    m_queue->submit(m_unsaved->edited);
    if (m_quitting)
        m_queue->flush();
}

void SettingsEdit::send()
{
    m_unsaved->kept.reset();
    m_retryWanted = false;
    m_queue->submit(m_unsaved->edited);
    m_queue->flush();
}

QCoro::Task<void> SettingsEdit::readAndSend()
{
    QPointer<SettingsEdit> self(this);
    WorkScope::Run work(m_scope);
    const quint64 generation = m_generation;
    m_reading = true;
    std::optional<HostSettings> document;
    std::exception_ptr failure;
    try {
        HostSettings read = co_await m_service.read(work.token());
        document = std::move(read);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !work.current() || generation != m_generation)
        co_return;
    m_reading = false;
    if (!m_unsaved) {
        Q_EMIT stateChanged();
        co_return;
    }
    if (failure) {
        keep(failure, false);
        Q_EMIT failed(failure);
        Q_EMIT stateChanged();
        if (!pending())
            Q_EMIT idle();
        co_return;
    }
    m_document = *document;
    if (!rebaseOn(*document, m_unsaved->base)) {
        forget();
        setDraft(m_document);
        Q_EMIT stateChanged();
        Q_EMIT idle();
        co_return;
    }
    store();
    setDraft(m_unsaved->edited);
    send();
    Q_EMIT stateChanged();
}

void SettingsEdit::keep(std::exception_ptr error, bool unsent)
{
    const std::optional<Failure> failure = Failure::of(error);
    if (!failure || !m_unsaved)
        return;
    // A document that could not be had says nothing against the edit itself:
    // it goes once one can be.
    const Cause cause = failure->passes() ? failure->cause : Cause::troubled;
    const bool neverSent = unsent || (m_unsaved->kept && m_unsaved->kept->unsent);
    m_unsaved->kept = UnsavedEdit::Kept{cause, failure->reason, neverSent};
    store();
    Q_EMIT stateChanged();
}

void SettingsEdit::onFailed(std::exception_ptr error)
{
    const std::optional<Failure> failure = Failure::of(error);
    if (failure && failure->cause == Cause::unreadable && m_unsaved) {
        // Taken: the service answered with success, in a form that does not read.
        forget();
        Q_EMIT savedUnread();
        Q_EMIT stateChanged();
        return;
    }
    if (failure && m_unsaved) {
        m_unsaved->kept = UnsavedEdit::Kept{failure->cause, failure->reason, false};
        store();
        Q_EMIT stateChanged();
    }
    Q_EMIT failed(error);
}

void SettingsEdit::forget()
{
    ++m_generation;
    m_reading = false;
    m_queue->clear();
    m_unsaved.reset();
    m_restored = false;
    m_retryWanted = false;
    PrivateFile::remove(m_path);
}

void SettingsEdit::onSaved(const HostSettings &answer)
{
    m_document = answer;
    if (m_unsaved) {
        const HostSettings sent = m_sent.value_or(m_unsaved->base);
        if (m_unsaved->edited == sent || !rebaseOn(answer, sent)) {
            // As the service has it, a value it normalised included.
            forget();
        } else {
            // Changed while the save was on its way: the rest goes on the answer.
            m_unsaved->kept.reset();
            store();
            if (!m_queue->pending())
                m_queue->submit(m_unsaved->edited);
        }
    }
    setDraft(m_unsaved ? std::optional<HostSettings>(m_unsaved->edited) : m_document);
    Q_EMIT saved(answer);
    Q_EMIT stateChanged();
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
    if (!edit)
        return;
    m_document = edit->base;
    m_owner = edit->owner;
    m_restored = true;
    m_unsaved = std::move(edit);
    m_draft = m_unsaved->edited;
}
