#include "app/SettingsEdit.h"

#include "core/api/APIError.h"
#include "core/api/BrindaroAPI.h"
#include "core/api/JSON.h"
#include "core/logic/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

struct Failure {
    SettingsEdit::Cause cause;
    QString reason;
};

// None for work abandoned on purpose: nobody's failure.
std::optional<Failure> describe(std::exception_ptr error)
{
    using Cause = SettingsEdit::Cause;
    const QString offline = QObject::tr("you're offline.");
    try {
        std::rethrow_exception(error);
    } catch (const CancelledError &) {
        return std::nullopt;
    } catch (const APIError &apiError) {
        switch (apiError.kind()) {
        case APIError::Kind::notSignedIn:
        case APIError::Kind::unauthorized:
            return Failure{Cause::signedOut, apiError.errorDescription()};
        case APIError::Kind::offline:
            return Failure{Cause::unreachable, offline};
        case APIError::Kind::rateLimited:
        case APIError::Kind::server:
        case APIError::Kind::decoding:
            return Failure{Cause::refused, apiError.writeDescription()};
        }
    } catch (const JSON::DecodingError &decoding) {
        return Failure{Cause::refused, BrindaroAPI::decodingFailure(decoding).errorDescription()};
    } catch (...) {
    }
    return Failure{Cause::unreachable, offline};
}

// The same fields with no document behind them: every field counts as edited.
HostSettings fieldsOnly(const HostSettings &s)
{
    return HostSettings(s.owner, s.handle, s.timezone, s.eventTypes, s.availability, s.focusBlocks,
                        s.maxMeetingsPerDay, s.minNoticeMinutes, s.horizonDays, s.alertMinutesBefore,
                        s.busyCalendarIDs, s.bookingCalendarID, s.addMeet);
}

const QString BaseKey = QStringLiteral("base");
const QString EditsKey = QStringLiteral("edits");

} // namespace

SettingsEdit::SettingsEdit(WorkScope &scope, std::chrono::milliseconds pause, const QString &folder, Send send,
                           QObject *parent)
    : QObject(parent), m_path(QDir(folder).filePath(QString::fromLatin1(fileName)))
{
    m_queue = std::make_unique<SettingsSaveQueue>(
        scope, pause,
        [this, send = std::move(send)](HostSettings settings, CancelToken cancel) {
            m_sent = settings;
            return send(std::move(settings), std::move(cancel));
        });
    connect(m_queue.get(), &SettingsSaveQueue::savingChanged, this, &SettingsEdit::savingChanged);
    connect(m_queue.get(), &SettingsSaveQueue::saved, this, &SettingsEdit::onSaved);
    connect(m_queue.get(), &SettingsSaveQueue::failed, this, [this](std::exception_ptr error) {
        keep(error, false);
        Q_EMIT failed(error);
    });
    connect(m_queue.get(), &SettingsSaveQueue::requestEnded, this, &SettingsEdit::requestEnded);
    connect(m_queue.get(), &SettingsSaveQueue::idle, this, [this] {
        Q_EMIT stateChanged();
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
    return m_kept ? std::optional<Cause>(m_kept->cause) : std::nullopt;
}

std::optional<Banner> SettingsEdit::banner() const
{
    if (!m_kept)
        return std::nullopt;
    return Banner{tr("Your changes weren't saved: ") + m_kept->reason, Banner::Kind::error, true,
                  m_kept->cause == Cause::signedOut, Banner::Subject::unsavedChanges};
}

void SettingsEdit::setKnown(const std::optional<HostSettings> &settings)
{
    if (m_current)
        return;
    if (m_changed) {
        // The file's edit, on top of what this start knows.
        if (settings) {
            m_draft = m_draft->withEditsOn(*settings);
            m_base = settings;
        }
    } else {
        m_base = settings;
        m_draft = settings;
    }
    Q_EMIT draftChanged();
}

void SettingsEdit::trustKnown()
{
    if (m_current || !m_draft)
        return;
    m_current = true;
    if (m_changed && !pending() && (!m_kept || m_kept->unsent)) {
        m_kept.reset();
        submit();
        Q_EMIT stateChanged();
    }
}

void SettingsEdit::serviceSent(const HostSettings &settings)
{
    m_current = true;
    m_base = settings;
    const std::optional<HostSettings> before = m_draft;
    m_draft = m_draft ? m_draft->withEditsOn(settings) : settings;
    if (m_changed && *m_draft == settings) {
        // The service has the host's change already.
        m_queue->clear();
        taken();
    } else if (m_changed) {
        store();
        // It had no document to go on; now it has.
        if (m_kept && m_kept->unsent)
            m_kept.reset();
        // A save in its pause leaves with the newer document under it.
        if (pending() || !m_kept)
            submit();
    }
    if (m_draft != before)
        Q_EMIT draftChanged();
    Q_EMIT stateChanged();
}

bool SettingsEdit::edit(const std::function<void(HostSettings &)> &change)
{
    if (!m_draft)
        return false;
    HostSettings edited = *m_draft;
    change(edited);
    m_draft = std::move(edited);
    m_changed = true;
    store();
    Q_EMIT draftChanged();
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
    if (m_kept && m_current && m_kept->cause != Cause::refused)
        resend();
}

void SettingsEdit::resend()
{
    if (!m_changed || pending())
        return;
    m_kept.reset();
    Q_EMIT stateChanged();
    if (m_current) {
        m_queue->submit(*m_draft);
        m_queue->flush();
    } else {
        Q_EMIT wantsService();
    }
}

void SettingsEdit::sendNow()
{
    m_quitting = true;
    if (pending())
        m_queue->flush();
    else if (m_kept && m_current)
        resend();
}

void SettingsEdit::drop()
{
    m_queue->clear();
    m_kept.reset();
    m_changed = false;
    m_current = false;
    m_base.reset();
    m_draft.reset();
    m_sent.reset();
    PrivateFile::remove(m_path);
    Q_EMIT draftChanged();
    Q_EMIT stateChanged();
}

void SettingsEdit::submit()
{
    m_queue->submit(*m_draft);
    if (m_quitting)
        m_queue->flush();
}

void SettingsEdit::keep(std::exception_ptr error, bool unsent)
{
    const std::optional<Failure> failure = describe(error);
    if (!failure)
        return;
    m_kept = Kept{failure->cause, failure->reason, unsent};
    Q_EMIT stateChanged();
}

void SettingsEdit::taken()
{
    m_changed = false;
    m_kept.reset();
    PrivateFile::remove(m_path);
}

void SettingsEdit::onSaved(const HostSettings &answer)
{
    m_current = true;
    m_base = answer;
    if (m_draft && m_sent && *m_draft == *m_sent) {
        // As the service has it, a value it normalised included.
        m_draft = answer;
        taken();
    } else {
        m_kept.reset();
        m_draft = m_draft ? m_draft->withEditsOn(answer) : answer;
        store();
        if (!pending())
            submit();
    }
    Q_EMIT draftChanged();
    Q_EMIT saved(answer);
    Q_EMIT stateChanged();
}

QJsonObject SettingsEdit::changedFields() const
{
    const QJsonObject mine = m_draft->fieldsToJson();
    const QJsonObject before = m_base ? m_base->fieldsToJson() : QJsonObject();
    QJsonObject changed;
    for (auto it = mine.begin(); it != mine.end(); ++it) {
        if (before.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    return changed;
}

void SettingsEdit::store()
{
    if (!m_draft || !m_base)
        return;
    const QJsonObject file{{BaseKey, m_base->toJson()}, {EditsKey, changedFields()}};
    // Written before anything is sent: a crash or a power cut in the pause loses nothing.
    PrivateFile::write(m_path, QJsonDocument(file).toJson(QJsonDocument::Compact), true);
}

void SettingsEdit::restore()
{
    PrivateFile::removeStale(m_path);
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonValue baseValue = stored.value(BaseKey);
    const QJsonObject edits = stored.value(EditsKey).toObject();
    if (!baseValue.isObject() || edits.isEmpty())
        return;
    try {
        const HostSettings base = HostSettings::fromJson(baseValue);
        QJsonObject merged = base.fieldsToJson();
        for (auto it = edits.begin(); it != edits.end(); ++it)
            merged.insert(it.key(), it.value());
        const HostSettings edited = HostSettings::fromJson(merged);
        // A field that does not read back as written is not the host's edit.
        const QJsonObject readBack = edited.fieldsToJson();
        for (auto it = edits.begin(); it != edits.end(); ++it) {
            if (readBack.value(it.key()) != it.value())
                return;
        }
        m_base = base;
        m_draft = fieldsOnly(edited).withEditsOn(base);
        m_changed = true;
    } catch (const std::exception &) {
    }
}
