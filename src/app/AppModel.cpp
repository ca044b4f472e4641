#include "app/AppModel.h"

#include "app/Failure.h"
#include "app/HostActions.h"
#include "app/TokenGate.h"
#include "app/ServiceAddresses.h"
#include "app/settings/SettingsNotices.h"
#include "app/settings/SettingsEdit.h"
#include "app/SnapshotIndex.h"
#include "app/SnapshotQueries.h"
#include "app/services/StartupPhases.h"
#include "core/api/ISODate.h"
#include "core/api/ServiceSnapshot.h"
#include "core/logic/ChangeTracker.h"
#include "core/logic/Insights.h"
#include "core/logic/RescheduleMessage.h"

#include <QDir>
#include <QCoro/QCoroSignal>
#include <QStandardPaths>


#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
std::optional<qint64> accountID(const std::optional<Account> &account)
{
    return account ? std::optional<qint64>(account->id) : std::nullopt;
}
} // namespace

AppModel::AppModel(Services services, QObject *parent) : QObject(parent), m_services(std::move(services))
{
    if (!m_services.desktop)
        m_services.desktop = DesktopServices::system();
    if (!m_services.wake)
        m_services.wake = WakeSource::system();
    if (!m_services.transports)
        m_services.transports = TransportFactory::system();
    if (!m_services.clock)
        m_services.clock = Clock::system();

    m_stored = std::make_unique<StoredSettings>(m_services.settings);
    // A sign-in stores its token before it tells the model. Once the keyring
    // is done, work begins again for whoever it holds: the sign-in's own
    // refresh comes first, and a token it refused leaves the former one.
    m_tokens = std::make_unique<TokenGate>(
        m_services.tokens, *m_stored, [this] { return baseURL(); }, [this] { ownerChanging(); },
        [this] {
            QMetaObject::invokeMethod(
                this, [this] { if (m_started) refreshInBackground(false); }, Qt::QueuedConnection);
        });
    const auto forward = [this](auto storedSignal, auto ownSignal) {
        connect(m_stored.get(), storedSignal, this, [this, ownSignal] {
            Q_EMIT(this->*ownSignal)();
            Q_EMIT changed();
        });
    };
    forward(&StoredSettings::menuBarShowsNextChanged, &AppModel::menuBarShowsNextChanged);
    forward(&StoredSettings::notifyBookingsChanged, &AppModel::notifyBookingsChanged);
    forward(&StoredSettings::notifyRemindersChanged, &AppModel::notifyRemindersChanged);
    forward(&StoredSettings::reminderMinutesChanged, &AppModel::reminderMinutesChanged);
    forward(&StoredSettings::serverURLChanged, &AppModel::serverURLChanged);

    m_dataFolder = m_services.dataFolder.isEmpty() ? defaultDataFolder() : m_services.dataFolder;
    m_cache = std::make_unique<SnapshotStore>(m_dataFolder,
                                              [this]() -> const Snapshot & { return m_snapshot; });
    connect(m_cache.get(), &SnapshotStore::historyArrived, this, &AppModel::historyRead);

    m_address = baseURL().toString(QUrl::FullyEncoded);
    m_edit = std::make_unique<SettingsEdit>(m_work, m_services.timings.saveDelay, m_dataFolder, m_address,
                                            [this](CancelToken cancel) { return client(std::move(cancel)); });
    connect(m_edit.get(), &SettingsEdit::savingChanged, this, [this] { setSaving(m_edit->saving()); });
    connect(m_edit.get(), &SettingsEdit::draftChanged, this, [this] {
        Q_EMIT draftSettingsChanged();
        Q_EMIT changed();
    });
    m_banners = std::make_unique<BannerState>([this] { return m_edit->banner(); });
    connect(m_banners.get(), &BannerState::changed, this, [this] {
        Q_EMIT bannerChanged();
        Q_EMIT signOutLossesChanged();
        Q_EMIT changed();
    });
    m_account = std::make_unique<AccountInUse>(*m_banners, *m_stored);
    connect(m_account.get(), &AccountInUse::needsSignInChanged, this, &AppModel::needsSignInChanged);
    connect(m_account.get(), &AccountInUse::loadingChanged, this, &AppModel::accountLoadingChanged);
    connect(m_account.get(), &AccountInUse::canActChanged, this, &AppModel::canActChanged);
    connect(m_account.get(), &AccountInUse::changed, this, &AppModel::changed);
    connect(m_edit.get(), &SettingsEdit::stateChanged, m_banners.get(), &BannerState::publish);
    connect(m_edit.get(), &SettingsEdit::stateChanged, this, &AppModel::signOutLossesChanged);
    m_writes = std::make_unique<WriteLog>([this] { return m_edit->saving(); });
    // What the service holds now: neither the screen nor the next start goes back to an older one.
    connect(m_edit.get(), &SettingsEdit::documentRead, this, &AppModel::settingsReceived);
    connect(m_edit.get(), &SettingsEdit::saved, this, &AppModel::settingsReceived);
    connect(m_edit.get(), &SettingsEdit::confirmed, this, &AppModel::toast);
    connect(m_edit.get(), &SettingsEdit::notice, m_banners.get(), &BannerState::addNotice);
    connect(m_edit.get(), &SettingsEdit::failed, this, [this](std::exception_ptr error) {
        // The edit shows its own banner; the flags follow its cause.
        if (const std::optional<Failure> failure = Failure::of(error))
            noteFailure(*failure);
    });
    connect(m_edit.get(), &SettingsEdit::requestEnded, this, [this] { m_writes->settingsEnded(); });
    connect(m_edit.get(), &SettingsEdit::idle, this, &AppModel::runFollowUp);
    // Taken, with an answer that did not read: what the service keeps is read anew.
    connect(m_edit.get(), &SettingsEdit::savedUnread, this, [this] {
        reached();
        m_followUp = true;
        runFollowUp();
    });
    // An edit made on what this run has not had from the service waits for
    // its document: once the loop runs, one is asked for if none is on its way.
    connect(m_edit.get(), &SettingsEdit::wantsService, this, [this] {
        if (m_started && !m_loading)
            refreshInBackground(true);
    });
    if (m_edit->restoreFailed())
        m_banners->addNotice(SettingsNotices::restoreFailed());
    m_trackerPath = QDir(m_dataFolder).filePath(QStringLiteral("changes-v2.json"));
    m_actions = std::make_unique<HostActions>(HostActions::Context{
        m_work, *m_banners, [this] { return m_account->owner(); },
        [this]() -> const Snapshot & { return m_snapshot; },
        [this](CancelToken cancel) { return client(std::move(cancel)); },
        [this](WritePart part) { m_writes->began(part); },
        [this](std::optional<WritePart> part) { return actionTaken(part); },
        [this](WritePart part) { writeEnded(part); }, [this](const Failure &failure) { noteFailure(failure); },
        [this](const QString &confirmation) { toast(confirmation); },
        [this](const QString &text) { m_services.desktop->copy(text); },
        [this](const QUrl &url) { m_services.desktop->open(url); },
        [this] { Q_EMIT signOutLossesChanged(); }});

    if (!m_services.cached.valid())
        takeCached(m_cache->load());
    m_tracker = std::make_unique<ChangeTracker>(ChangeTracker::load(m_trackerPath));

    // The older key is left in place, so it wins again at every start.
    const QString legacy = m_stored->legacyServerURL();
    if (legacy.startsWith(QLatin1String("https://")))
        m_stored->setServerURL(legacy);
    connect(m_stored.get(), &StoredSettings::serverURLChanged, this, &AppModel::serverChanged);

    if (m_services.tokens) {
        QPointer<AppModel> self(this);
        m_services.tokens->setOnChange([self] {
            if (self)
                self->tokensChanged();
        });
    }
    // Until the keyring has been read, what shows stays as it is (the cached
    // pages, or the empty ones still loading): the sign-in page appears only
    // once the read has found no token, so it never shows and then goes away.
    const bool reading = m_services.tokens && !m_services.tokens->ready();
    m_account->setNeedsSignIn(!reading);
    if (!reading)
        tokensChanged();
}

QString AppModel::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Brindaro");
}

void AppModel::takeCached(std::optional<Snapshot> cached)
{
    if (cached)
        m_snapshot = std::move(*cached);
    m_index.reset();
#if defined(__GLIBC__)
    // The decode's scratch memory is free again: hand its pages back to the system.
    malloc_trim(0);
#endif
    // The account the last run kept is taken as the one in use until the
    // service says otherwise, unless it was not the token's when that run quit.
    m_account->assume(m_snapshot.account ? std::optional(owner(m_snapshot.account)) : std::nullopt);
    if (!m_stored->ownerUnconfirmed())
        m_edit->setKnown(m_snapshot.settings, owner(m_snapshot.account));
    m_firstLoadDone = m_snapshot.savedAt > ISO::distantPast();
}

void AppModel::adoptCache()
{
    if (!m_services.cached.valid())
        return;
    std::optional<Snapshot> cached = m_services.cached.get();
    StartupPhases::mark("cache taken");
    m_services.cached = {};
    SnapshotStore::HistoryFuture history = std::exchange(m_services.cachedHistory, {});
    // A refresh that already answered is newer than any cache.
    if (m_snapshot.savedAt > ISO::distantPast()) {
        history.cancel();
        return;
    }
    const bool found = cached.has_value();
    takeCached(std::move(cached));
    if (found)
        m_cache->follow(m_snapshot, history);
    Q_EMIT snapshotChanged();
    Q_EMIT draftSettingsChanged();
    if (m_firstLoadDone)
        Q_EMIT firstLoadDoneChanged();
    Q_EMIT canActChanged();
    Q_EMIT accountLoadingChanged();
    Q_EMIT changed();
}

void AppModel::historyRead(const QList<Booking> &history)
{
    if (!history.isEmpty()) {
        m_snapshot.history = history;
        if (m_index)
            m_index->setHistory(m_snapshot.history);
        Q_EMIT historyChanged();
        Q_EMIT changed();
    }
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void AppModel::saveCache()
{
    m_cache->save();
}

AppModel::~AppModel()
{
    if (m_services.tokens)
        m_services.tokens->setOnChange({});
    m_tokens.reset();
    m_edit->disconnect(this);
    m_work.cancelAll();
    m_edit.reset();
    if (m_trackerUnsaved)
        saveTracker();
    // A saved edit reaches the file even while the history was never read.
    m_cache->flush();
}

// MARK: published state

void AppModel::setSnapshot(Snapshot snapshot)
{
    m_snapshot = std::move(snapshot);
    m_index.reset();
    if (m_services.cached.valid()) {
        // Left to finish on its own: what it holds is older than this.
        m_services.cached = {};
    }
    Q_EMIT snapshotChanged();
    Q_EMIT changed();
}

const std::optional<HostSettings> &AppModel::draftSettings() const { return m_edit->draft(); }

bool AppModel::hasUnsavedChanges() const { return m_edit->unsaved(); }

std::optional<Banner> AppModel::banner() const { return m_banners->shown(); }

std::optional<Banner> AppModel::unsavedChangesBanner() const { return m_edit->banner(); }

void AppModel::setBanner(const std::optional<Banner> &banner)
{
    if (banner)
        m_banners->show(*banner);
    else
        m_banners->dismiss();
}

#define APPMODEL_SETTER(Name, member, type, signal)                                                          \
    void AppModel::Name(type value)                                                                          \
    {                                                                                                        \
        if (member == value)                                                                                 \
            return;                                                                                          \
        member = value;                                                                                      \
        Q_EMIT signal();                                                                                     \
        Q_EMIT changed();                                                                                    \
    }

APPMODEL_SETTER(setFirstLoadDone, m_firstLoadDone, bool, firstLoadDoneChanged)
APPMODEL_SETTER(setSaving, m_saving, bool, savingChanged)
APPMODEL_SETTER(setLastRefresh, m_lastRefresh, std::optional<QDateTime>, lastRefreshChanged)
APPMODEL_SETTER(setSection, m_section, AppSection, sectionChanged)
APPMODEL_SETTER(setSelectedBooking, m_selectedBooking, const std::optional<QString> &, selectedBookingChanged)
APPMODEL_SETTER(setShowPalette, m_showPalette, bool, showPaletteChanged)
APPMODEL_SETTER(setShowNewPoll, m_showNewPoll, bool, showNewPollChanged)

#undef APPMODEL_SETTER

void AppModel::setLoading(bool value)
{
    // A refresh brings the document an edit may wait for.
    m_edit->setDocumentComing(value);
    if (m_loading == value)
        return;
    m_loading = value;
    Q_EMIT loadingChanged();
    Q_EMIT changed();
}

void AppModel::setOffline(bool value)
{
    m_banners->setOffline(value);
    if (m_offline == value)
        return;
    m_offline = value;
    Q_EMIT offlineChanged();
    Q_EMIT changed();
}

bool AppModel::menuBarShowsNext() const { return m_stored->menuBarShowsNext(); }
bool AppModel::notifyBookings() const { return m_stored->notifyBookings(); }
bool AppModel::notifyReminders() const { return m_stored->notifyReminders(); }
int AppModel::reminderMinutes() const { return m_stored->reminderMinutes(); }
QString AppModel::serverURL() const { return m_stored->serverURL(); }
void AppModel::setMenuBarShowsNext(bool value) { m_stored->setMenuBarShowsNext(value); }
void AppModel::setNotifyBookings(bool value) { m_stored->setNotifyBookings(value); }
void AppModel::setNotifyReminders(bool value) { m_stored->setNotifyReminders(value); }
void AppModel::setReminderMinutes(int value) { m_stored->setReminderMinutes(value); }
void AppModel::setServerURL(const QString &value) { m_stored->setServerURL(value); }

// MARK: the token and the service it belongs to

void AppModel::requireSignIn(TokenState state)
{
    m_account->signInRequired(state);
    // No document of the service comes without a token.
    m_edit->serviceUnavailable(std::make_exception_ptr(APIError::notSignedIn()));
}

void AppModel::tokensChanged()
{
    if (!m_services.tokens || !m_tokens->ready())
        return;
    Q_EMIT keyringAnswered();
    const std::optional<TokenState> state = m_tokens->answered();
    if (!state)
        return;
    if (*state != TokenState::usable) {
        requireSignIn(*state);
        return;
    }
    m_account->tokenArrived();
    if (m_started)
        refreshInBackground(false);
}

void AppModel::serverChanged()
{
    // Typing an address passes through many that are not valid, each of
    // which means the default service: only a change of service counts.
    const QString address = baseURL().toString(QUrl::FullyEncoded);
    if (ServiceAddresses::sameService(QUrl(address), m_address))
        return;
    m_address = address;
    ownerChanging();
    if (!m_services.tokens || !m_tokens->ready())
        return;
    const TokenState state = m_tokens->state();
    if (state != TokenState::usable) {
        requireSignIn(state);
        return;
    }
    // Back on the token's own address: signed in again at once.
    m_account->backOnTokenServer();
    if (m_started)
        refreshInBackground(false);
}

void AppModel::ownerChanging()
{
    // Whatever was asked of the former owner is not this one's: no answer
    // of it may be taken, and nothing of the edit goes until the service says
    // whose account it serves now.
    m_work.cancelAll();
    m_writes->clear();
    m_followUp = false;
    setLoading(false);
    m_edit->ownerChanging(m_address);
    m_actions->abandon();
    m_account->forget();
    // The former owner's time: nothing has been heard of this one yet.
    setLastRefresh(std::nullopt);
}

QStringList AppModel::signOutLosses() const
{
    QStringList out;
    if (keepsAnEdit())
        out.append(tr("Your unsaved change to your settings will be lost."));
    return out + m_actions->signOutLosses();
}

// MARK: derived values

SettingsEdit::Owner AppModel::owner(const std::optional<Account> &account) const
{
    return {baseURL().toString(QUrl::FullyEncoded), accountID(account)};
}

BrindaroAPI AppModel::apiFor(const CancelToken &cancel) const
{
    BrindaroAPI client = api();
    client.setCancelToken(cancel);
    return client;
}

BrindaroAPI AppModel::api() const
{
    const QUrl base = baseURL();
    BrindaroAPI client(
        base, TokenGate::provider(m_services.tokens, base),
        m_services.transports->transport());
    client.setRetryPause(m_services.timings.retryPause);
    return client;
}

QUrl AppModel::baseURL() const { return ServiceAddresses::baseURL(serverURL()); }
QList<EventType> AppModel::eventTypes() const { return SnapshotQueries::eventTypes(m_snapshot); }
QList<EventType> AppModel::activeTypes() const { return SnapshotQueries::activeTypes(m_snapshot); }
SnapshotIndex &AppModel::index() const
{
    if (!m_index)
        m_index = std::make_unique<SnapshotIndex>(m_snapshot);
    return *m_index;
}

BookingSelection AppModel::upcoming() const { return index().upcoming(m_services.clock->now()); }
std::optional<Booking> AppModel::next() const { return index().next(m_services.clock->now()); }
BookingSelection AppModel::today() const { return index().today(m_services.clock->now()); }
QList<Booking> AppModel::allBookings() const
{
    m_cache->wantHistory();
    return index().allBookings();
}
bool AppModel::googleConnected() const { return SnapshotQueries::googleConnected(m_snapshot); }
std::optional<EventType> AppModel::type(const QString &slug) const { return SnapshotQueries::type(m_snapshot, slug); }
QString AppModel::typeTitle(const QString &slug) const { return SnapshotQueries::typeTitle(m_snapshot, slug); }
QString AppModel::color(const QString &slug) const { return SnapshotQueries::color(m_snapshot, slug); }
QString AppModel::link(const EventType &type) const { return ServiceAddresses::typeLink(baseURL(), m_snapshot, type); }
QString AppModel::pageLink() const { return ServiceAddresses::pageLink(baseURL(), m_snapshot); }
Insights AppModel::insights() const
{
    return Insights::compute(allBookings(), m_services.clock->now(), 12, Insights::Calendar::current());
}

void AppModel::copyText(const QString &text, const QString &confirmation)
{
    m_services.desktop->copy(text);
    toast(confirmation);
}

// MARK: refresh loop

void AppModel::start()
{
    adoptCache();
    m_started = true;
    // The keyring's libraries load with its first read, which thus waits for
    // the first frame; its answer starts the refresh.
    if (m_services.tokens)
        m_services.tokens->beginReading();
    refreshInBackground(false);

    // A later start begins the ticks again from now.
    if (!m_ticker) {
        m_ticker = new TickTimer(m_services.clock, m_services.timings.tick, this);
        connect(m_ticker, &TickTimer::fired, this, [this] { tick(); });
    }
    m_ticker->start();

    disconnect(m_wakeConnection);
    m_wakeConnection = connect(m_services.wake.get(), &WakeSource::woke, this, [this] { refreshInBackground(false); });
}

void AppModel::refreshInBackground(bool silent)
{
    // The task ends on its own; nothing waits for it.
    refresh(silent);
}

bool AppModel::ticking() const
{
    return m_ticker && m_ticker->isActive();
}

std::chrono::milliseconds AppModel::tickPeriod() const
{
    return m_services.timings.tick;
}

QCoro::Task<void> AppModel::tick()
{
    QPointer<AppModel> self(this);
    co_await pollChanges(false);
    if (!self)
        co_return;
    const QDateTime limit = m_services.clock->now().addSecs(-m_services.timings.refreshMaxAge.count());
    if (!m_lastRefresh || *m_lastRefresh < limit) {
        co_await refresh(true);
        if (!self)
            co_return;
    }
    Q_EMIT ticked();
    Q_EMIT changed();
}

QCoro::Task<void> AppModel::refresh(bool silent)
{
    // The keyring is still being read, or written; its answer starts the refresh.
    if (!m_tokens->ready() || m_tokens->replacing())
        co_return;
    if (const TokenState state = m_tokens->state(); state != TokenState::usable) {
        requireSignIn(state);
        co_return;
    }
    if (m_loading)
        co_return;
    setLoading(true);
    const WriteLog::Basis basis = m_writes->basis();

    WorkScope::Run work(m_work);
    // Calendar days on this computer's clock, so a daylight-saving change in between keeps the time of day.
    const QDateTime historyFrom =
        m_services.clock->now().toLocalTime().addDays(-m_services.timings.historyDays).toUTC();
    Snapshot fresh;
    std::exception_ptr failure;
    try {
        Snapshot read = co_await ServiceSnapshot::read(apiFor(work.token()), historyFrom, work.token());
        fresh = std::move(read);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!work.current())
        co_return;

    if (failure) {
        handle(failure, silent);
        m_edit->serviceUnavailable(failure);
    } else {
        fresh.savedAt = m_services.clock->now();
        // An answer that may predate a write of the host's would undo it on
        // screen and in the next save: that part stays, and a refresh follows.
        const WriteLog::Current current = m_writes->current(basis);
        m_followUp = m_followUp || !current.all();
        WriteLog::keepShown(fresh, m_snapshot, current);
        // The service's history wins over the cache's, still being read.
        if (current.bookings)
            m_cache->historyReplaced();
        setSnapshot(fresh);
        // Said before anything starts on this answer: a failure of what it
        // starts is newer news than the answer.
        reached();
        // An edit made for another account goes; the draft moves onto the
        // newest document, the host's changes on top.
        const SettingsEdit::Owner serving = owner(fresh.account);
        if (current.settings && fresh.settings)
            m_edit->serviceSent(*fresh.settings, serving);
        else
            m_edit->serving(serving);
        saveCache();
        m_account->setNeedsSignIn(false);
        setLastRefresh(m_services.clock->now());
        m_tokens->confirmed();
        // The service's state is news no more; a confirmation goes by itself,
        // a notice when dismissed, and an action that did not happen stays
        // said, for its own account to run again.
        m_banners->showService(std::nullopt);
        m_account->confirm(serving);
        // What the service shows done, by whatever way in, failed no more.
        m_banners->settle();
        if (m_tracker->cursor == ISO::distantPast()) {
            co_await pollChanges(true);
            if (!work.current())
                co_return;
        }
        scheduleReminders();
    }
    setLoading(false);
    setFirstLoadDone(true);
    runFollowUp();
}

void AppModel::writeEnded(WritePart part)
{
    m_writes->ended(part);
    runFollowUp();
}

void AppModel::runFollowUp()
{
    if (!m_followUp || m_loading || m_writes->anyWriting())
        return;
    m_followUp = false;
    refreshInBackground(true);
}

QCoro::Task<void> AppModel::pollChanges(bool prime)
{
    if (!hasToken())
        co_return;

    WorkScope::Run work(m_work);
    const QDateTime now = m_services.clock->now();
    const QDateTime since = m_tracker->cursor == ISO::distantPast()
        ? now.addSecs(-m_services.timings.changesLookback.count())
        : m_tracker->cursor;
    const BrindaroAPI client = apiFor(work.token());

    BrindaroAPI::Changes answer;
    std::exception_ptr failure;
    try {
        BrindaroAPI::Changes received = co_await client.changes(since);
        answer = std::move(received);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!work.current())
        co_return;
    if (failure) {
        handle(failure, true);
        co_return;
    }
    reached();

    // A tracker that never had an answer only learns: bookings that existed
    // before are not news, whoever started this poll.
    const bool learnOnly = prime || m_tracker->cursor == ISO::distantPast();
    // An empty answer only moves the cursor. Replacing the file for that
    // every minute would make the disk work every minute; the cursor is
    // written with the next real change or at the end, and one lost to a
    // crash only widens the next start's first question.
    const bool cursorOnly = answer.changes.isEmpty() && m_tracker->cursor != ISO::distantPast();
    // A booking that has ended is no news, whatever changed on it now.
    const QDateTime answered = m_services.clock->now();
    const QList<ChangeEvent> events =
        m_tracker->ingest(answer.changes, answer.serverTime.value_or(answered), learnOnly, answered);
    if (cursorOnly)
        m_trackerUnsaved = true;
    else
        saveTracker();
    if (events.isEmpty())
        co_return;

    if (notifyBookings() && m_services.notifications) {
        for (const ChangeEvent &event : events)
            m_services.notifications->announce(event, typeTitle(event.booking.type));
    }
    // The refresh under way may have asked before the change: another one follows it.
    if (m_loading) {
        m_followUp = true;
        co_return;
    }
    co_await refresh(true);
}

void AppModel::saveTracker()
{
    m_trackerUnsaved = false;
    m_tracker->save(m_trackerPath);
}

// MARK: failures and confirmations

void AppModel::handle(std::exception_ptr error, bool silent)
{
    const std::optional<Failure> failure = Failure::of(error);
    if (!failure || !noteFailure(*failure))
        return;
    if (failure->cause == Failure::Cause::signedOut) {
        // With cached data on screen, the banner is the way back in.
        m_banners->showService(
            Banner{failure->description, Banner::Kind::error, false, m_snapshot.account.has_value()});
    } else if (failure->cause == Failure::Cause::unreachable) {
        m_banners->showService(Banner{Failure::offlineText(m_snapshot.savedAt), Banner::Kind::offline, true});
    } else if (!silent || !m_banners->service()) {
        m_banners->showService(Banner{failure->description, Banner::Kind::error, failure->retryable});
    }
}

bool AppModel::noteFailure(const Failure &failure)
{
    if (failure.cause == Failure::Cause::unreachable) {
        setOffline(true);
    } else if (failure.cause == Failure::Cause::signedOut) {
        if (const TokenState state = m_tokens->state(); state == TokenState::otherServer) {
            requireSignIn(state);
            return false;
        }
        m_account->setNeedsSignIn(true);
        m_edit->signedOut(failure.reason);
    }
    return true;
}

void AppModel::reached()
{
    setOffline(false);
    if (m_banners->service() && m_banners->service()->kind == Banner::Kind::offline)
        m_banners->showService(std::nullopt);
    m_edit->serviceReached();
}

void AppModel::toast(const QString &text)
{
    m_banners->toast(text, m_services.timings.toastDuration);
}

// MARK: sign-in and sign-out

void AppModel::signedIn()
{
    m_stored->setSignOutPending(false);
    // Perhaps another account: nothing of the former token's is taken.
    ownerChanging();
    m_account->setNeedsSignIn(false);
    // An action that did not happen stays the host's to run again, now with the new token.
    m_banners->signedIn();
    m_banners->showService(std::nullopt);
    // What the cache still holds back goes out before another account's data can replace it.
    m_cache->flush();
    *m_tracker = ChangeTracker(ISO::distantPast());
    refreshInBackground(false);
}

void AppModel::signOut()
{
    // Failed actions and notices go with the account, as the confirmation
    // said; an action still under way is said afterwards, as it may have been done.
    m_banners->clear();
    ownerChanging();
    m_edit->drop();

    // The keyring's delete may wait in an event loop: a tick, a wake or a late
    // keyring answer that comes meanwhile starts no work of this account, and
    // anything begun all the same is fenced off after it.
    const bool removed = m_tokens->signOut();
    m_work.cancelAll();
    m_cache->clear();
    m_trackerUnsaved = false;
    ChangeTracker::remove(m_trackerPath);
    setSnapshot(Snapshot());
    m_account->setNeedsSignIn(true);
    m_banners->showService(std::nullopt);
    if (!removed)
        m_banners->addNotice(Banner{tr("Couldn't remove the sign-in token from the system keyring."),
                                    Banner::Kind::error, false, false, Banner::Subject::signOut});
    if (m_services.notifications)
        m_services.notifications->removeAllPending();
}

// MARK: host actions

void AppModel::cancel(const Booking &booking) { m_actions->cancel(booking); }
void AppModel::setNoShow(const Booking &booking, bool value) { m_actions->setNoShow(booking, value); }
void AppModel::deletePoll(const Poll &poll) { m_actions->deletePoll(poll); }
void AppModel::createPoll(const QString &title, const QString &type) { m_actions->createPoll(title, type); }
void AppModel::connectGoogle() { m_actions->connectGoogle(); }

QCoro::Task<void> AppModel::actionTaken(std::optional<WritePart> part)
{
    // A refresh under way may have asked before this write: another one follows it.
    const bool refreshRunning = m_loading;
    if (part)
        writeEnded(*part);
    reached();
    if (!part)
        co_return;
    if (refreshRunning)
        m_followUp = true;
    else if (!m_loading)
        co_await refresh(true);
}

QCoro::Task<BrindaroAPI> AppModel::client(CancelToken cancel)
{
    co_await keyringRead();
    co_return apiFor(cancel);
}

QCoro::Task<void> AppModel::keyringRead()
{
    while (!m_tokens->ready())
        co_await qCoro(this, &AppModel::keyringAnswered);
}

void AppModel::copyLink(const EventType &type)
{
    // The link's handle is the account's: a former one's would be copied as this one's.
    if (!canAct())
        return;
    copyText(link(type), QStringLiteral("Copied link for ") + type.title);
}

QString AppModel::rescheduleText(const Booking &booking) const
{
    const std::optional<EventType> bookedType = type(booking.type);
    return RescheduleMessage::text(booking, typeTitle(booking.type), bookedType ? link(*bookedType) : pageLink());
}

void AppModel::rescheduleMessage(const Booking &booking)
{
    copyText(rescheduleText(booking), QStringLiteral("Reschedule message copied"));
}

void AppModel::join(const Booking &booking)
{
    if (const std::optional<QUrl> url = booking.meetURL())
        m_services.desktop->open(*url);
}

// MARK: settings edits

void AppModel::editSettings(const std::function<void(HostSettings &)> &change, const QString &confirmation)
{
    // An edit waits for this run's first document of the service while one is
    // coming: a refresh under way, or the loop, which asks for one.
    if (!m_started && !m_loading)
        m_edit->trustKnown();
    m_edit->edit(change, confirmation);
}

bool AppModel::settingsLoading() const
{
    // Signed in, with no document of the owner in use yet: one is on its way.
    return !m_firstLoadDone || (!needsSignIn() && !draftSettings());
}

void AppModel::settingsReceived(const HostSettings &document)
{
    Snapshot updated = m_snapshot;
    updated.settings = document;
    setSnapshot(std::move(updated));
    saveCache();
    reached();
}

QList<BannerState::Entry> AppModel::banners() const { return m_banners->entries(); }

void AppModel::retryBanner(const QString &key)
{
    const std::optional<Banner::Subject> subject = m_banners->subjectOf(key);
    if (!subject)
        return;
    if (*subject == Banner::Subject::action) {
        // One click, one request: the banner is gone until the answer.
        if (std::function<void()> again = m_banners->takeActionRetry(key))
            again();
    } else if (*subject == Banner::Subject::unsavedChanges) {
        m_edit->resend();
    } else {
        refreshInBackground(false);
    }
}

void AppModel::dismissBanner(const QString &key) { m_banners->dismiss(key); }

void AppModel::retry()
{
    // The first banner that offers it, once: one above without a Retry (a
    // former account's failure, a notice) does not stand in its way.
    if (const std::optional<QString> key = m_banners->retryKey())
        retryBanner(*key);
    else if (!m_banners->shown())
        refreshInBackground(false);
}

// One click, one request: nothing more while the edit is on its way.
void AppModel::retryUnsavedChanges() { m_edit->resend(); }

void AppModel::discardUnsavedChanges()
{
    m_edit->discard();
    // What the service holds now, not what this run saw last: a save whose
    // answer was lost may have been taken.
    refreshInBackground(false);
}

bool AppModel::finishPendingSaves(std::chrono::milliseconds limit) { return m_edit->finish(limit); }

void AppModel::scheduleReminders()
{
    if (!m_services.notifications)
        return;
    if (!notifyReminders()) {
        m_services.notifications->removeAllPending();
        return;
    }
    m_services.notifications->scheduleReminders(upcoming().toList(), reminderMinutes(), SnapshotQueries::typeTitles(m_snapshot));
}
