#include "app/AppModel.h"

#include "core/BuildInfo.h"
#include "core/logic/ChangeTracker.h"
#include "core/logic/DateText.h"
#include "core/logic/Insights.h"
#include "core/logic/SnapshotCache.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLocale>
#include <QStandardPaths>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>

// Tells a newer save that an older one has ended.
class SaveSignal : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void finished();
};

// One debounced settings save: waiting for its pause, queued behind an older
// save, sending, then done.
struct AppModel::SaveRun {
    QTimer timer;
    SaveSignal signal;
    CancelToken cancel;
    quint64 generation = 0;
    bool started = false;
    bool cancelled = false;
    bool done = false;
    // The save that has to end before this one sends, so PUTs arrive in order.
    std::shared_ptr<SaveRun> previous;
};

// Work under way: its cancel token (cancelled at sign-out) and the generation it
// belongs to. Work of an older generation must leave model and files alone.
struct AppModel::Work {
    QPointer<AppModel> model;
    CancelToken token;
    quint64 generation;

    explicit Work(AppModel *m) : model(m), token(m->beginWork()), generation(m->m_generation) {}
    ~Work()
    {
        if (model)
            model->endWork(token);
    }
    Work(const Work &) = delete;
    Work &operator=(const Work &) = delete;

    bool current() const { return model && model->m_generation == generation; }
};

QPointer<AppModel> AppModel::s_current;

namespace {

const QString kMeeting = QStringLiteral("Meeting");
const QString kUnknownColor = QStringLiteral("#8E8E93");

bool isCancellation(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CancelledError &) {
        return true;
    } catch (...) {
        return false;
    }
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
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

    m_needsSignIn = !hasToken();

    m_dataFolder = m_services.dataFolder.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Brindaro")
        : m_services.dataFolder;
    m_cache = std::make_unique<SnapshotCache>(m_dataFolder);
    m_trackerPath = QDir(m_dataFolder).filePath(QStringLiteral("changes-v2.json"));

    if (std::optional<Snapshot> cached = m_cache->load())
        m_snapshot = std::move(*cached);
    m_tracker = std::make_unique<ChangeTracker>(ChangeTracker::load(m_trackerPath));
    m_draftSettings = m_snapshot.settings;
    m_firstLoadDone = m_snapshot.savedAt > ISO::distantPast();

    // The older key is left in place, so it wins again at every start.
    const QString legacy = m_stored->legacyServerURL();
    if (legacy.startsWith(QLatin1String("https://")))
        m_stored->setServerURL(legacy);

    s_current = this;
}

AppModel::~AppModel()
{
    ++m_generation;
    const QList<CancelToken> work = std::exchange(m_work, {});
    for (const CancelToken &token : work)
        token.cancel();
    if (m_saveRun) {
        m_saveRun->timer.stop();
        m_saveRun->cancelled = true;
    }
}

// MARK: published state

void AppModel::setSnapshot(Snapshot snapshot)
{
    m_snapshot = std::move(snapshot);
    Q_EMIT snapshotChanged();
    Q_EMIT changed();
}

void AppModel::setDraftSettings(std::optional<HostSettings> settings)
{
    m_draftSettings = std::move(settings);
    Q_EMIT draftSettingsChanged();
    Q_EMIT changed();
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

APPMODEL_SETTER(setLoading, m_loading, bool, loadingChanged)
APPMODEL_SETTER(setFirstLoadDone, m_firstLoadDone, bool, firstLoadDoneChanged)
APPMODEL_SETTER(setOffline, m_offline, bool, offlineChanged)
APPMODEL_SETTER(setNeedsSignIn, m_needsSignIn, bool, needsSignInChanged)
APPMODEL_SETTER(setSaving, m_saving, bool, savingChanged)
APPMODEL_SETTER(setLastRefresh, m_lastRefresh, std::optional<QDateTime>, lastRefreshChanged)
APPMODEL_SETTER(setBanner, m_banner, const std::optional<Banner> &, bannerChanged)
APPMODEL_SETTER(setSection, m_section, AppSection, sectionChanged)
APPMODEL_SETTER(setSelectedBooking, m_selectedBooking, const std::optional<QString> &, selectedBookingChanged)
APPMODEL_SETTER(setShowPalette, m_showPalette, bool, showPaletteChanged)
APPMODEL_SETTER(setShowNewPoll, m_showNewPoll, bool, showNewPollChanged)

#undef APPMODEL_SETTER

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

// MARK: derived values

bool AppModel::hasToken() const
{
    return m_services.tokens && m_services.tokens->token().has_value();
}

BrindaroAPI AppModel::apiFor(const CancelToken &cancel) const
{
    BrindaroAPI client = api();
    client.setCancelToken(cancel);
    return client;
}

BrindaroAPI AppModel::api() const
{
    std::weak_ptr<TokenStore> tokens = m_services.tokens;
    BrindaroAPI client(
        baseURL(),
        [tokens]() -> std::optional<QString> {
            if (const auto store = tokens.lock())
                return store->token();
            return std::nullopt;
        },
        m_services.transports->transport());
    client.setRetryPause(m_services.timings.retryPause);
    return client;
}

QUrl AppModel::baseURL() const
{
    const QUrl url(serverURL(), QUrl::StrictMode);
    if (url.isValid() && !url.isRelative() && !url.host().isEmpty()) {
        const QString scheme = url.scheme().toLower();
        // Plain http only reaches this computer (the fake service); the token never crosses a network in the clear.
        if (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host())))
            return url;
    }
    return QUrl(QString::fromUtf8(BuildInfo::defaultServer));
}

QList<EventType> AppModel::eventTypes() const
{
    return m_snapshot.settings ? m_snapshot.settings->eventTypes : QList<EventType>();
}

QList<EventType> AppModel::activeTypes() const
{
    QList<EventType> result;
    for (const EventType &type : eventTypes()) {
        if (type.isActive)
            result.append(type);
    }
    return result;
}

QList<Booking> AppModel::upcoming() const
{
    const QDateTime now = m_services.clock->now();
    QList<Booking> result;
    for (const Booking &booking : m_snapshot.upcoming) {
        if (booking.isActive() && booking.end > now)
            result.append(booking);
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const Booking &a, const Booking &b) { return a.start < b.start; });
    return result;
}

std::optional<Booking> AppModel::next() const
{
    const QList<Booking> list = upcoming();
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

QList<Booking> AppModel::today() const
{
    const QDate day = m_services.clock->now().toLocalTime().date();
    QList<Booking> result;
    for (const Booking &booking : upcoming()) {
        if (booking.start.toLocalTime().date() == day)
            result.append(booking);
    }
    return result;
}

QList<Booking> AppModel::allBookings() const
{
    QList<Booking> merged;
    QHash<QString, qsizetype> index;
    const auto enter = [&](const Booking &booking) {
        const auto found = index.constFind(booking.id);
        if (found != index.constEnd()) {
            merged[*found] = booking;
        } else {
            index.insert(booking.id, merged.size());
            merged.append(booking);
        }
    };
    for (const Booking &booking : m_snapshot.history)
        enter(booking);
    for (const Booking &booking : m_snapshot.upcoming)
        enter(booking);
    std::stable_sort(merged.begin(), merged.end(),
                     [](const Booking &a, const Booking &b) { return a.start > b.start; });
    return merged;
}

bool AppModel::googleConnected() const
{
    if (m_snapshot.google)
        return m_snapshot.google->connected;
    if (m_snapshot.account && m_snapshot.account->google)
        return m_snapshot.account->google->connected;
    return false;
}

std::optional<EventType> AppModel::type(const QString &slug) const
{
    for (const EventType &type : eventTypes()) {
        if (type.slug == slug)
            return type;
    }
    return std::nullopt;
}

QString AppModel::typeTitle(const QString &slug) const
{
    const std::optional<EventType> found = type(slug);
    return found ? found->title : kMeeting;
}

QString AppModel::color(const QString &slug) const
{
    const std::optional<EventType> found = type(slug);
    return found ? found->colorHex : kUnknownColor;
}

QString AppModel::link(const EventType &type) const
{
    QString handle;
    if (m_snapshot.account && m_snapshot.account->handle)
        handle = *m_snapshot.account->handle;
    else if (m_snapshot.settings)
        handle = m_snapshot.settings->handle;
    return baseURL().toString() + QLatin1Char('/') + handle + QLatin1Char('/') + type.slug;
}

QString AppModel::pageLink() const
{
    QString handle;
    if (m_snapshot.account && m_snapshot.account->handle)
        handle = *m_snapshot.account->handle;
    return baseURL().toString() + QLatin1Char('/') + handle;
}

Insights AppModel::insights() const
{
    return Insights::compute(allBookings(), m_services.clock->now(), 12, Insights::Calendar::current());
}

void AppModel::copy(const QString &text)
{
    if (s_current)
        s_current->m_services.desktop->copy(text);
    else
        DesktopServices::system()->copy(text);
}

// MARK: work and generations

CancelToken AppModel::beginWork()
{
    CancelToken token;
    m_work.append(token);
    return token;
}

void AppModel::endWork(const CancelToken &token)
{
    m_work.removeIf([&](const CancelToken &other) { return other.notifier() == token.notifier(); });
}

// MARK: refresh loop

void AppModel::start()
{
    refreshInBackground(false);

    delete m_timer;
    m_timer = new QTimer(this);
    m_timer->setInterval(m_services.timings.tick);
    connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_timer->start();

    disconnect(m_wakeConnection);
    m_wakeConnection = connect(m_services.wake.get(), &WakeSource::woke, this, [this] { refreshInBackground(false); });
}

void AppModel::refreshInBackground(bool silent)
{
    // The task ends on its own; nothing waits for it.
    refresh(silent);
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
    Q_EMIT changed();
}

QCoro::Task<void> AppModel::refresh(bool silent)
{
    if (!hasToken()) {
        setNeedsSignIn(true);
        co_return;
    }
    if (m_loading)
        co_return;
    setLoading(true);

    Work work(this);
    const BrindaroAPI client = apiFor(work.token);
    const QDateTime now = m_services.clock->now();

    // Eager tasks: all six are on their way before the first answer is awaited.
    QCoro::Task<Account> meTask = client.me();
    QCoro::Task<HostSettings> settingsTask = client.settings();
    QCoro::Task<QList<Booking>> upcomingTask = client.upcoming();
    // Calendar days on this computer's clock, so a daylight-saving change in between keeps the time of day.
    const QDateTime historyFrom = now.toLocalTime().addDays(-m_services.timings.historyDays).toUTC();
    QCoro::Task<QList<Booking>> historyTask = client.history(historyFrom);
    QCoro::Task<QList<Poll>> pollsTask = client.polls();
    QCoro::Task<GoogleStatus> googleTask = client.google();

    Snapshot fresh;
    std::exception_ptr failure;
    // The first failure in this fixed order is the one reported; the rest are cancelled and drained.
    const auto fail = [&](std::exception_ptr error) {
        if (!failure) {
            failure = error;
            work.token.cancel();
        }
    };
    try {
        Account account = co_await meTask;
        fresh.account = std::move(account);
    } catch (...) {
        fail(std::current_exception());
    }
    try {
        HostSettings settings = co_await settingsTask;
        fresh.settings = std::move(settings);
    } catch (...) {
        fail(std::current_exception());
    }
    try {
        QList<Booking> upcoming = co_await upcomingTask;
        fresh.upcoming = std::move(upcoming);
    } catch (...) {
        fail(std::current_exception());
    }
    try {
        QList<Booking> history = co_await historyTask;
        fresh.history = std::move(history);
    } catch (...) {
        fail(std::current_exception());
    }
    try {
        QList<Poll> polls = co_await pollsTask;
        fresh.polls = std::move(polls);
    } catch (...) {
        fail(std::current_exception());
    }
    try {
        GoogleStatus google = co_await googleTask;
        fresh.google = std::move(google);
    } catch (...) {
        // The calendar status is optional: its failure leaves it empty.
    }

    if (!work.current())
        co_return;
    AppModel *const model = work.model;

    if (failure) {
        model->handle(failure, silent);
    } else {
        fresh.savedAt = model->m_services.clock->now();
        model->setSnapshot(fresh);
        if (!model->m_saveRun)
            model->setDraftSettings(fresh.settings);
        model->m_cache->save(fresh);
        model->setNeedsSignIn(false);
        model->setOffline(false);
        model->setLastRefresh(model->m_services.clock->now());
        if (model->m_banner && model->m_banner->kind != Banner::Kind::info)
            model->setBanner(std::nullopt);
        if (model->m_tracker->cursor == ISO::distantPast()) {
            co_await model->pollChanges(true);
            if (!work.current())
                co_return;
        }
        model->scheduleReminders();
    }
    model->setLoading(false);
    model->setFirstLoadDone(true);
}

QCoro::Task<void> AppModel::pollChanges(bool prime)
{
    if (!hasToken())
        co_return;

    Work work(this);
    const QDateTime now = m_services.clock->now();
    const QDateTime since = m_tracker->cursor == ISO::distantPast()
        ? now.addSecs(-m_services.timings.changesLookback.count())
        : m_tracker->cursor;
    const BrindaroAPI client = apiFor(work.token);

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
    AppModel *const model = work.model;
    if (failure) {
        model->handle(failure, true);
        co_return;
    }

    // A tracker that never had an answer only learns: bookings that existed
    // before are not news, whoever started this poll.
    const bool learnOnly = prime || model->m_tracker->cursor == ISO::distantPast();
    const QList<ChangeEvent> events = model->m_tracker->ingest(
        answer.changes, answer.serverTime ? answer.serverTime : std::optional<QDateTime>(model->m_services.clock->now()),
        learnOnly);
    model->saveTracker();
    if (events.isEmpty())
        co_return;

    if (model->notifyBookings() && model->m_services.notifications) {
        for (const ChangeEvent &event : events)
            model->m_services.notifications->announce(event, model->typeTitle(event.booking.type));
    }
    co_await model->refresh(true);
}

void AppModel::saveTracker()
{
    m_tracker->save(m_trackerPath);
}

// MARK: failures and confirmations

QString AppModel::offlineText() const
{
    QString text = QStringLiteral("You're offline. Showing saved data");
    if (m_snapshot.savedAt > ISO::distantPast())
        text += QStringLiteral(" from ") + QLocale().toString(m_snapshot.savedAt.toLocalTime().time(), QLocale::ShortFormat);
    return text + QLatin1Char('.');
}

void AppModel::handle(std::exception_ptr error, bool silent)
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const CancelledError &) {
        // Work abandoned on purpose is nobody's failure.
        return;
    } catch (const APIError &apiError) {
        switch (apiError.kind()) {
        case APIError::Kind::notSignedIn:
        case APIError::Kind::unauthorized:
            setNeedsSignIn(true);
            setBanner(Banner{apiError.errorDescription(), Banner::Kind::error, false});
            return;
        case APIError::Kind::offline:
            break;
        case APIError::Kind::server:
        case APIError::Kind::decoding:
        case APIError::Kind::rateLimited: {
            if (silent && m_banner)
                return;
            const bool retry = (apiError.kind() == APIError::Kind::server && apiError.status() > 499)
                || apiError.kind() == APIError::Kind::rateLimited;
            setBanner(Banner{apiError.errorDescription(), Banner::Kind::error, retry});
            return;
        }
        }
    } catch (...) {
        // Anything that is not the client's own error counts as being offline.
    }
    setOffline(true);
    setBanner(Banner{offlineText(), Banner::Kind::offline, true});
}

void AppModel::toast(const QString &text)
{
    setBanner(Banner{text, Banner::Kind::info, false});
    QTimer::singleShot(m_services.timings.toastDuration, this, [this, text] {
        if (m_banner && m_banner->message == text)
            setBanner(std::nullopt);
    });
}

// MARK: sign-in and sign-out

void AppModel::signedIn()
{
    setNeedsSignIn(false);
    setBanner(std::nullopt);
    *m_tracker = ChangeTracker(ISO::distantPast());
    refreshInBackground(false);
}

void AppModel::signOut()
{
    // Work that started before this point must not write into the new state.
    ++m_generation;
    const QList<CancelToken> work = std::exchange(m_work, {});
    for (const CancelToken &token : work)
        token.cancel();
    if (m_saveRun) {
        m_saveRun->timer.stop();
        m_saveRun->cancelled = true;
        m_saveRun.reset();
    }
    setSaving(false);
    setLoading(false);

    if (m_services.tokens)
        m_services.tokens->signOut();
    m_cache->clear();
    QFile::remove(m_trackerPath);
    setSnapshot(Snapshot());
    setDraftSettings(std::nullopt);
    setNeedsSignIn(true);
    setBanner(std::nullopt);
    if (m_services.notifications)
        m_services.notifications->removeAllPending();
}

// MARK: host actions

QCoro::Task<void> AppModel::perform(std::function<QCoro::Task<void>(const BrindaroAPI &)> operation,
                                    QString confirmation)
{
    Work work(this);
    const BrindaroAPI client = apiFor(work.token);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> call = operation(client);
        co_await call;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!work.current())
        co_return;
    if (failure) {
        work.model->handle(failure, false);
        co_return;
    }
    co_await work.model->refresh(true);
    if (!work.current())
        co_return;
    work.model->toast(confirmation);
}

void AppModel::cancel(const Booking &booking)
{
    const QString confirmation = QStringLiteral("Booking cancelled. ") + booking.name + QStringLiteral(" was notified.");
    const QString id = booking.id;
    perform([id](const BrindaroAPI &client) { return client.cancel(id); }, confirmation);
}

void AppModel::setNoShow(const Booking &booking, bool value)
{
    const QString id = booking.id;
    perform([id, value](const BrindaroAPI &client) { return client.setNoShow(id, value); },
            value ? QStringLiteral("Marked as no-show") : QStringLiteral("No-show cleared"));
}

void AppModel::deletePoll(const Poll &poll)
{
    const QString id = poll.id;
    perform([id](const BrindaroAPI &client) { return client.deletePoll(id); }, QStringLiteral("Poll deleted"));
}

namespace {
QCoro::Task<void> createPollAndCopy(BrindaroAPI client, QString title, QString type)
{
    const std::optional<QString> url = co_await client.createPoll(std::move(title), std::move(type));
    if (url)
        AppModel::copy(*url);
}
} // namespace

void AppModel::createPoll(const QString &title, const QString &type)
{
    perform([title, type](const BrindaroAPI &client) { return createPollAndCopy(client, title, type); },
            QStringLiteral("Poll created. Link copied."));
}

void AppModel::connectGoogle()
{
    runConnectGoogle();
}

QCoro::Task<void> AppModel::runConnectGoogle()
{
    Work work(this);
    const BrindaroAPI client = apiFor(work.token);
    std::optional<QUrl> url;
    std::exception_ptr failure;
    try {
        std::optional<QUrl> answer = co_await client.connectLink();
        url = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!work.current())
        co_return;
    if (failure)
        work.model->handle(failure, false);
    else if (url)
        work.model->m_services.desktop->open(*url);
}

void AppModel::copyLink(const EventType &type)
{
    copy(link(type));
    toast(QStringLiteral("Copied link for ") + type.title);
}

QString AppModel::rescheduleText(const Booking &booking) const
{
    const QString pageOrTypeLink = type(booking.type) ? link(*type(booking.type)) : pageLink();
    const QStringList words = booking.name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString firstName = words.isEmpty() ? QString() : words.first();
    const QString title = typeTitle(booking.type).toLower();
    const QString start = DateText::fromSkeleton(booking.start, QStringLiteral("EEEEMMMdjmm"));
    return QStringLiteral("Hi ") + firstName + QStringLiteral(", I need to move our ") + title + QStringLiteral(" on ")
        + start + QStringLiteral(". Could you pick a new time here? ") + pageOrTypeLink + QLatin1Char('\n')
        + QStringLiteral("I'll cancel the original once you've rebooked. Thanks!");
}

void AppModel::rescheduleMessage(const Booking &booking)
{
    copy(rescheduleText(booking));
    toast(QStringLiteral("Reschedule message copied"));
}

void AppModel::join(const Booking &booking)
{
    if (const std::optional<QUrl> url = booking.meetURL())
        m_services.desktop->open(*url);
}

// MARK: settings edits

void AppModel::editSettings(const std::function<void(HostSettings &)> &change)
{
    std::optional<HostSettings> start = m_draftSettings ? m_draftSettings : m_snapshot.settings;
    if (!start)
        return;
    HostSettings edited = *start;
    change(edited);
    setDraftSettings(edited);

    std::shared_ptr<SaveRun> previous = m_saveRun;
    if (previous) {
        previous->cancelled = true;
        previous->timer.stop();
        previous->cancel.cancel();
        // A save that never left its pause needs no waiting; wait for what it waited for.
        if (!previous->started) {
            previous->done = true;
            endWork(previous->cancel);
            previous = previous->previous;
        }
        if (previous && previous->done)
            previous.reset();
    }

    auto run = std::make_shared<SaveRun>();
    run->generation = m_generation;
    run->previous = previous;
    m_work.append(run->cancel);
    m_saveRun = run;

    run->timer.setSingleShot(true);
    run->timer.setInterval(m_services.timings.saveDelay);
    std::weak_ptr<SaveRun> weakRun = run;
    connect(&run->timer, &QTimer::timeout, this, [this, weakRun, edited] {
        if (std::shared_ptr<SaveRun> current = weakRun.lock())
            runSave(current, current->previous, edited);
    });
    run->timer.start();
}

QCoro::Task<void> AppModel::runSave(std::shared_ptr<SaveRun> run, std::shared_ptr<SaveRun> previous,
                                    HostSettings settings)
{
    QPointer<AppModel> self(this);
    run->started = true;
    run->previous.reset();

    const auto finish = [&] {
        run->done = true;
        if (self) {
            self->endWork(run->cancel);
            if (self->m_saveRun == run) {
                self->setSaving(false);
                self->m_saveRun.reset();
            }
        }
        Q_EMIT run->signal.finished();
    };

    if (previous && !previous->done) {
        co_await qCoro(&previous->signal, &SaveSignal::finished);
    }
    previous.reset();
    if (!self || run->cancelled || run->generation != m_generation) {
        finish();
        co_return;
    }

    setSaving(true);
    const BrindaroAPI client = apiFor(run->cancel);
    std::optional<HostSettings> answer;
    std::exception_ptr failure;
    try {
        HostSettings saved = co_await client.saveSettings(settings);
        answer = std::move(saved);
    } catch (...) {
        failure = std::current_exception();
    }

    // A save overtaken by a newer edit, or by sign-out, ends without a word.
    if (self && !run->cancelled && run->generation == m_generation) {
        if (answer) {
            Snapshot updated = m_snapshot;
            updated.settings = *answer;
            setSnapshot(std::move(updated));
            m_cache->save(m_snapshot);
        } else if (failure && !isCancellation(failure)) {
            handle(failure, false);
        }
    }
    finish();
}

void AppModel::scheduleReminders()
{
    if (!m_services.notifications)
        return;
    if (!notifyReminders()) {
        m_services.notifications->removeAllPending();
        return;
    }
    QHash<QString, QString> titles;
    for (const EventType &type : eventTypes()) {
        if (!titles.contains(type.slug))
            titles.insert(type.slug, type.title);
    }
    m_services.notifications->scheduleReminders(upcoming(), reminderMinutes(), titles);
}

#include "AppModel.moc"
