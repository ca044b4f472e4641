#pragma once

#include "app/WorkScope.h"
#include "app/services/DesktopServices.h"
#include "app/services/TokenStore.h"
#include "core/api/HTTPTransport.h"

#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

// The device-code sign-in: asks the service for a code pair, opens the
// approval page, polls until the host approves, then stores the token as
// "api-token". One object per sign-in panel.
class DeviceSignIn : public QObject {
    Q_OBJECT
public:
    struct Phase {
        enum class Kind { idle, starting, waiting, failed, done };
        Kind kind = Kind::idle;
        QString code;    // waiting: the user code to show
        QUrl url;        // waiting: the approval page
        QString message; // failed: the text for the host
        // waiting: the page opened in a browser; else the host has to open it by hand
        bool browserOpened = true;

        static Phase idle() { return {}; }
        static Phase starting() { return {Kind::starting, {}, {}, {}}; }
        static Phase waiting(QString code, QUrl url, bool browserOpened = true)
        {
            return {Kind::waiting, std::move(code), std::move(url), {}, browserOpened};
        }
        static Phase failed(QString message) { return {Kind::failed, {}, {}, std::move(message)}; }
        static Phase done() { return {Kind::done, {}, {}, {}}; }

        bool operator==(const Phase &) const = default;
    };

    struct Timing {
        std::chrono::milliseconds pollInterval{3'000};
        std::chrono::milliseconds deadline{600'000}; // from the moment the page opened
        std::chrono::milliseconds requestTimeout{60'000};
    };

    DeviceSignIn(std::shared_ptr<HTTPTransport> transport, std::shared_ptr<TokenStore> tokens,
                 std::shared_ptr<DesktopServices> desktop, QObject *parent = nullptr);
    ~DeviceSignIn() override;

    Phase phase() const { return m_phase; }

    // Run on the main thread after the token was stored, before the app comes to the front.
    std::function<void()> onSuccess;

    // Starts a new exchange against `base`, replacing a running one; returns at once.
    void start(const QUrl &base);
    // Stops the running exchange; the phase is idle at once and stays so.
    void cancel();

    void setTiming(Timing timing) { m_timing = timing; }
    // The device label sent to the service; the host name by default.
    void setLabelSource(std::function<QString()> source) { m_label = std::move(source); }

    // The label for a host name: the name itself, or "Linux" when there is none.
    static QString labelFor(const QString &hostName);

Q_SIGNALS:
    void phaseChanged(const DeviceSignIn::Phase &phase);

private:
    struct Exchange;
    // Static: an exchange outlives its object, and reaches it only through a QPointer.
    static QCoro::Task<void> run(std::shared_ptr<Exchange> exchange);
    static QCoro::Task<void> exchangeSteps(std::shared_ptr<Exchange> exchange);
    static void setPhase(const Exchange &exchange, Phase phase);

    std::shared_ptr<HTTPTransport> m_transport;
    std::shared_ptr<TokenStore> m_tokens;
    std::shared_ptr<DesktopServices> m_desktop;
    Timing m_timing;
    std::function<QString()> m_label;
    Phase m_phase;
    // Not cancelled when the panel goes: an exchange under way still stores its token.
    WorkScope m_scope;
};
