#pragma once

#include "app/WorkScope.h"
#include "app/services/Clock.h"
#include "app/services/TransportFactory.h"
#include "core/api/HTTPTransport.h"

#include <QDateTime>
#include <QObject>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

// Update checks against a release feed: one ReleaseInfo document, whose
// "url" is the release's download page. It only tells; it never downloads or
// runs anything, and only web addresses leave it.
class Updater : public QObject {
    Q_OBJECT
public:
    struct Result {
        enum class Kind { upToDate, available, failed };
        Kind kind = Kind::failed;
        QString version;  // available: the newer version
        QUrl downloadUrl; // available: its http(s) download page
        QString message;  // failed: what went wrong

        bool operator==(const Result &) const = default;
    };

    struct Options {
        QUrl feed;                       // empty: update checks are off
        std::chrono::seconds interval{86400};
        QString currentVersion;
        // From the generated build information.
        static Options fromBuild();
    };

    Updater(std::shared_ptr<TransportFactory> transports, std::shared_ptr<QSettings> settings,
            std::shared_ptr<Clock> clock = Clock::system(), Options options = Options::fromBuild(),
            QObject *parent = nullptr);
    ~Updater() override;

    // False for a build without a release feed: its updates come with the
    // system's packages.
    bool hasFeed() const { return !m_options.feed.isEmpty(); }
    // False while no feed is configured or a check runs.
    bool canCheck() const;
    bool automatic() const;
    void setAutomatic(bool on);
    std::optional<QDateTime> lastCheck() const;

    // A check the host asked for.
    void check();

    // The feed's answer read as a ReleaseInfo, compared by Version::isNewer.
    static Result evaluate(int status, const QByteArray &body, const QString &currentVersion);

Q_SIGNALS:
    void canCheckChanged(bool canCheck);
    void automaticChanged(bool automatic);
    // After every check; `userInitiated` false for the automatic ones.
    void checked(const Updater::Result &result, bool userInitiated);

private:
    QCoro::Task<void> run(bool userInitiated);
    void scheduleAutomatic();
    void setRunning(bool running);

    std::shared_ptr<TransportFactory> m_transports;
    std::shared_ptr<QSettings> m_settings;
    std::shared_ptr<Clock> m_clock;
    Options m_options;
    QTimer m_timer;
    bool m_running = false;
    WorkScope m_work;
};

Q_DECLARE_METATYPE(Updater::Result)
