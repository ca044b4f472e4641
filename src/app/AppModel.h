#pragma once

#include "app/AccountInUse.h"
#include "app/AppSection.h"
#include "app/Banner.h"
#include "app/BannerState.h"
#include "app/BookingSelection.h"
#include "app/settings/SettingsEdit.h"
#include "app/SnapshotStore.h"
#include "app/TickTimer.h"
#include "app/TokenGate.h"
#include "app/WorkScope.h"
#include "app/WriteLog.h"
#include "app/services/Clock.h"
#include "app/services/DesktopServices.h"
#include "app/services/NotificationCenter.h"
#include "app/services/StoredSettings.h"
#include "app/services/Timings.h"
#include "app/services/TokenStore.h"
#include "app/services/TransportFactory.h"
#include "app/services/WakeSource.h"
#include "core/api/BrindaroAPI.h"
#include "core/models/Snapshot.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>

struct ChangeTracker;
class HostActions;
struct Failure;
class SnapshotIndex;
struct Insights;

// The one application model: the synced snapshot, the draft settings, the
// flags the windows show, the banner, navigation and stored preferences.
// Lives on the main thread; every signal is emitted there.
class AppModel : public QObject {
    Q_OBJECT

public:
    using Banner = ::Banner;

    // The platform seams. A missing one takes the system's own, except the
    // token store (none: nobody is signed in) and the notification centre
    // (none: nothing is announced or scheduled).
    struct Services {
        std::shared_ptr<TokenStore> tokens;
        std::shared_ptr<NotificationCenter> notifications;
        std::shared_ptr<DesktopServices> desktop;
        std::shared_ptr<WakeSource> wake;
        std::shared_ptr<TransportFactory> transports;
        std::shared_ptr<Clock> clock;
        // None: the application's QSettings().
        std::shared_ptr<QSettings> settings;
        Timings timings;
        // Empty: GenericDataLocation + "/Brindaro".
        QString dataFolder;
        // The cache of `dataFolder` as a load begun elsewhere (on another
        // thread); none: the constructor reads it. A load handed over here is
        // taken by `adoptCache`, so the set-up in between runs beside the decode.
        std::shared_future<std::optional<Snapshot>> cached;
        // The history of `cached`, read after it: a result once there is one
        // to join, no result when `cached` holds its own history or nothing.
        // The model joins it once something reads the history; a suspended
        // one is resumed then.
        SnapshotStore::HistoryFuture cachedHistory;
    };
    using CacheLoad = SnapshotStore::Load;

    Q_PROPERTY(Snapshot snapshot READ snapshot NOTIFY snapshotChanged)
    Q_PROPERTY(std::optional<HostSettings> draftSettings READ draftSettings NOTIFY draftSettingsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool firstLoadDone READ firstLoadDone NOTIFY firstLoadDoneChanged)
    Q_PROPERTY(std::optional<AppModel::Banner> banner READ banner WRITE setBanner NOTIFY bannerChanged)
    Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
    Q_PROPERTY(bool needsSignIn READ needsSignIn NOTIFY needsSignInChanged)
    Q_PROPERTY(bool accountLoading READ accountLoading NOTIFY accountLoadingChanged)
    Q_PROPERTY(bool canAct READ canAct NOTIFY canActChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(std::optional<QDateTime> lastRefresh READ lastRefresh NOTIFY lastRefreshChanged)
    Q_PROPERTY(AppSection section READ section WRITE setSection NOTIFY sectionChanged)
    Q_PROPERTY(std::optional<QString> selectedBooking READ selectedBooking WRITE setSelectedBooking NOTIFY selectedBookingChanged)
    Q_PROPERTY(bool showPalette READ showPalette WRITE setShowPalette NOTIFY showPaletteChanged)
    Q_PROPERTY(bool showNewPoll READ showNewPoll WRITE setShowNewPoll NOTIFY showNewPollChanged)

    Q_PROPERTY(bool menuBarShowsNext READ menuBarShowsNext WRITE setMenuBarShowsNext NOTIFY menuBarShowsNextChanged)
    Q_PROPERTY(bool notifyBookings READ notifyBookings WRITE setNotifyBookings NOTIFY notifyBookingsChanged)
    Q_PROPERTY(bool notifyReminders READ notifyReminders WRITE setNotifyReminders NOTIFY notifyRemindersChanged)
    Q_PROPERTY(int reminderMinutes READ reminderMinutes WRITE setReminderMinutes NOTIFY reminderMinutesChanged)
    Q_PROPERTY(QString serverURL READ serverURL WRITE setServerURL NOTIFY serverURLChanged)

    explicit AppModel(Services services = {}, QObject *parent = nullptr);
    // GenericDataLocation + "/Brindaro".
    static QString defaultDataFolder();
    // Starts reading the cache of `folder` on a thread of its own: everything
    // but the history, then the history.
    static CacheLoad loadCacheInBackground(const QString &folder)
    {
        return SnapshotStore::loadInBackground(folder);
    }
    ~AppModel() override;

    // Published state.
    const Snapshot &snapshot() const { return m_snapshot; }
    const std::optional<HostSettings> &draftSettings() const;
    bool loading() const { return m_loading; }
    bool firstLoadDone() const { return m_firstLoadDone; }
    // The banner for a place with room for one: a confirmation, else the
    // host's own news (a failed action, the kept settings edit, a notice),
    // else the service's state.
    std::optional<Banner> banner() const;
    // Every failure and notice that stands, top first, each with a key its
    // Retry and Dismiss go by.
    QList<BannerState::Entry> banners() const;
    // The kept settings edit's banner, whatever shows over it.
    std::optional<Banner> unsavedChangesBanner() const;
    bool offline() const { return m_offline; }
    bool needsSignIn() const { return m_account->needsSignIn(); }
    // Signed in, and the account in use has not answered yet: after a
    // sign-in, a sign-out or another address, until its own refresh. What
    // shows meanwhile may be the former account's; screens say the account is
    // loading instead of taking it for this one's.
    bool accountLoading() const { return m_account->loading(); }
    // Booking and poll actions, their Retry and the account's own commands
    // run: the account they would act for is known.
    bool canAct() const { return m_account->canAct(); }
    // The account the model acts for, on the address in use; none while not
    // known. Another account may come in one step, with its snapshot.
    std::optional<SettingsEdit::Owner> ownerInUse() const
    {
        return canAct() ? std::optional(owner(m_snapshot.account)) : std::nullopt;
    }
    // What signing out would let go, one sentence each, as things stand now:
    // a kept settings edit, failed actions, actions still under way.
    QStringList signOutLosses() const;
    bool saving() const { return m_saving; }
    std::optional<QDateTime> lastRefresh() const { return m_lastRefresh; }
    AppSection section() const { return m_section; }
    std::optional<QString> selectedBooking() const { return m_selectedBooking; }
    bool showPalette() const { return m_showPalette; }
    bool showNewPoll() const { return m_showNewPoll; }

    // Views write these directly (a dismissed banner becomes none; the kept
    // settings edit's goes only when the service takes the edit).
    void setBanner(const std::optional<Banner> &banner);
    void setSection(AppSection section);
    void setSelectedBooking(const std::optional<QString> &id);
    void setShowPalette(bool shown);
    void setShowNewPoll(bool shown);

    // Stored settings.
    bool menuBarShowsNext() const;
    bool notifyBookings() const;
    bool notifyReminders() const;
    int reminderMinutes() const;
    QString serverURL() const;
    void setMenuBarShowsNext(bool value);
    void setNotifyBookings(bool value);
    void setNotifyReminders(bool value);
    void setReminderMinutes(int value);
    void setServerURL(const QString &value);

    // The text shown while the address in use is not the one the token was issued by.
    static QString otherServerText() { return AccountInUse::otherServerText(); }

    // Derived values: the lists are worked out once per snapshot, what depends
    // on the moment is checked at each read.
    // Its token provider gives the token only while `baseURL` is the address
    // the token was issued by: a token never goes to another service.
    BrindaroAPI api() const;
    // `serverURL` when it is an absolute https address or http on a loopback
    // host; otherwise the default service address.
    QUrl baseURL() const;
    std::optional<Account> account() const { return m_snapshot.account; }
    std::optional<HostSettings> settings() const { return m_snapshot.settings; }
    // The snapshot's queries at the clock's now (see SnapshotQueries).
    QList<EventType> eventTypes() const;
    QList<EventType> activeTypes() const;
    // Views into the snapshot's own list: reading them copies no booking.
    BookingSelection upcoming() const;
    std::optional<Booking> next() const;
    BookingSelection today() const;
    QList<Booking> allBookings() const;
    bool googleConnected() const;
    std::optional<EventType> type(const QString &slug) const;
    QString typeTitle(const QString &slug) const;
    QString color(const QString &slug) const;
    QString link(const EventType &type) const;
    QString pageLink() const;
    Insights insights() const;
    // Puts plain text on the clipboard and says so with `confirmation`.
    void copyText(const QString &text, const QString &confirmation);

    // The seams views share with the model (mail links, bringing to front).
    DesktopServices &desktop() const { return *m_services.desktop; }
    Clock &clock() const { return *m_services.clock; }
    const Timings &timings() const { return m_services.timings; }
    // What a sign-in panel needs to run its own device-code exchange.
    std::shared_ptr<TokenStore> tokenStore() const { return m_services.tokens; }
    std::shared_ptr<DesktopServices> desktopServices() const { return m_services.desktop; }
    std::shared_ptr<HTTPTransport> transport() const { return m_services.transports->transport(); }
    const ChangeTracker &tracker() const { return *m_tracker; }
    QString dataFolder() const { return m_dataFolder; }

    // Waits for the cache load handed over in the services, if any, and shows
    // what it found unless a refresh came first. `start` calls it too.
    void adoptCache();

    // Refresh loop and change polling. The main window calls `start` once its
    // first frame is out; a token store whose read was put off begins it then.
    void start();
    // Whether the minute tick runs, and its period.
    bool ticking() const;
    std::chrono::milliseconds tickPeriod() const;
    QCoro::Task<void> tick();
    QCoro::Task<void> refresh(bool silent);
    // Starts a refresh nobody waits for.
    void refreshInBackground(bool silent);
    QCoro::Task<void> pollChanges(bool prime);

    // Failures and confirmations.
    void handle(std::exception_ptr error, bool silent);
    void toast(const QString &text);
    // The retry key: the first banner that offers a Retry runs it once (the
    // host action the service refused, the kept settings edit, a refresh);
    // with no banner, a refresh.
    void retry();
    // The Retry and Dismiss of the entry `key` of banners().
    void retryBanner(const QString &key);
    void dismissBanner(const QString &key);
    // The kept settings edit's own Retry, whatever banner shows over it.
    void retryUnsavedChanges();
    // The host lets the kept settings edit go; the service's settings show again.
    void discardUnsavedChanges();

    // Host actions; each returns at once and reports through the banner.
    void signedIn();
    void signOut();
    void cancel(const Booking &booking);
    void setNoShow(const Booking &booking, bool value);
    void deletePoll(const Poll &poll);
    void createPoll(const QString &title, const QString &type);
    void connectGoogle();
    void copyLink(const EventType &type);
    void rescheduleMessage(const Booking &booking);
    void join(const Booking &booking);
    // Applies `change` to the draft at once and sends the draft after a pause;
    // a newer edit replaces the pending save. `confirmation` shows once the
    // service has taken the save that carries this edit.
    void editSettings(const std::function<void(HostSettings &)> &change, const QString &confirmation = {});
    void scheduleReminders();
    // At quit: sends a save still waiting for its pause and a kept edit at
    // once, and waits for them (and for the document an edit waits for), at
    // most `limit`. False when an edit is still not taken; it stays on disk.
    bool finishPendingSaves(std::chrono::milliseconds limit);
    // The service has not taken the host's last settings edit.
    bool hasUnsavedChanges() const;
    // An edit the service has not taken is kept, for this service or another: sign-out lets it go.
    bool keepsAnEdit() const { return m_edit->unsavedEdit().has_value(); }
    // The settings editors wait for the document of the owner in use: none
    // has come yet, or the one shown was the former owner's.
    bool settingsLoading() const;

    // The text `rescheduleMessage` copies.
    QString rescheduleText(const Booking &booking) const;

Q_SIGNALS:
    void snapshotChanged();
    // The cached history joined the snapshot after the rest of it; only the
    // lists that hold past bookings change.
    void historyChanged();
    void draftSettingsChanged();
    void loadingChanged();
    void firstLoadDoneChanged();
    void bannerChanged();
    void offlineChanged();
    void needsSignInChanged();
    void accountLoadingChanged();
    void canActChanged();
    void signOutLossesChanged();
    void savingChanged();
    void lastRefreshChanged();
    void sectionChanged();
    void selectedBookingChanged();
    void showPaletteChanged();
    void showNewPollChanged();
    void menuBarShowsNextChanged();
    void notifyBookingsChanged();
    void notifyRemindersChanged();
    void reminderMinutesChanged();
    void serverURLChanged();
    // The minute tick: what depends on the clock may have moved.
    void ticked();
    // After any change above, and once a minute from the tick.
    void changed();
    // The keyring's first read ended (found, empty or given up on).
    void keyringAnswered();

private:
    using TokenState = TokenGate::State;
    using WritePart = WriteLog::Part;

    void setSnapshot(Snapshot snapshot);
    void takeCached(std::optional<Snapshot> cached);
    void historyRead(const QList<Booking> &history);
    // Writes the snapshot, or holds the write while its history is still being read.
    void saveCache();
    SnapshotIndex &index() const;
    void setLoading(bool value);
    void setFirstLoadDone(bool value);
    void setOffline(bool value);
    void setSaving(bool value);
    void setLastRefresh(std::optional<QDateTime> value);

    bool hasToken() const { return !m_tokens->replacing() && m_tokens->state() == TokenState::usable; }
    // Sets the sign-in state when the token is missing or belongs elsewhere.
    void requireSignIn(TokenState state);
    void tokensChanged();
    void serverChanged();
    // A sign-in or another address: the former owner's work ends.
    void ownerChanging();
    BrindaroAPI apiFor(const CancelToken &cancel) const;
    void saveTracker();
    // The snapshot (and the cache) take the service's settings.
    void settingsReceived(const HostSettings &document);
    // Sets the flags a failure calls for. False when the token belongs to
    // another address, whose own banner then shows.
    bool noteFailure(const Failure &failure);
    // The service answered: whatever waited for that goes on.
    void reached();
    // The account on the address in use.
    SettingsEdit::Owner owner(const std::optional<Account> &account) const;

    void writeEnded(WritePart part);
    // The refresh that makes up for answers dropped, once nothing is written.
    void runFollowUp();

    // A host action the service took: the snapshot catches up with a write of `part`.
    QCoro::Task<void> actionTaken(std::optional<WritePart> part);
    // A client for the token in use, once the keyring has answered.
    QCoro::Task<BrindaroAPI> client(CancelToken cancel);
    // Writes made while the keyring is still being read wait for it, so they
    // leave with the token instead of failing as signed out.
    QCoro::Task<void> keyringRead();

    Services m_services;
    std::unique_ptr<StoredSettings> m_stored;
    std::unique_ptr<TokenGate> m_tokens;
    QString m_dataFolder;
    QString m_trackerPath;
    std::unique_ptr<SnapshotStore> m_cache;
    std::unique_ptr<ChangeTracker> m_tracker;

    Snapshot m_snapshot;
    mutable std::unique_ptr<SnapshotIndex> m_index;
    bool m_loading = false;
    bool m_firstLoadDone = false;
    std::unique_ptr<BannerState> m_banners;
    std::unique_ptr<AccountInUse> m_account;
    bool m_offline = false;
    bool m_saving = false;
    std::optional<QDateTime> m_lastRefresh;
    AppSection m_section = AppSection::today;
    std::optional<QString> m_selectedBooking;
    bool m_showPalette = false;
    bool m_showNewPoll = false;

    TickTimer *m_ticker = nullptr;
    // The last poll only moved the tracker's cursor; written at the end.
    bool m_trackerUnsaved = false;
    QMetaObject::Connection m_wakeConnection;
    bool m_started = false;
    // The service in use, as requests go to it.
    QString m_address;
    // Sign-out cancels it all: work begun before must not write into the new state.
    WorkScope m_work;
    std::unique_ptr<SettingsEdit> m_edit;
    std::unique_ptr<WriteLog> m_writes;
    std::unique_ptr<HostActions> m_actions;
    bool m_followUp = false;
};

