#pragma once

#include "core/api/HTTPTransport.h"

#include <QPointer>

#include <memory>

class QNetworkAccessManager;

// The transport of the running application: one long-lived
// QNetworkAccessManager, no local cache, redirects handed back as statuses.
// Lives on the thread that created it.
class NetworkTransport : public HTTPTransport {
public:
    NetworkTransport();
    ~NetworkTransport() override;

    // The process-wide instance, so every client shares one manager and its connections.
    static std::shared_ptr<NetworkTransport> shared();

    // Inactivity time-out of one exchange; 0 keeps each request's own (20 s by default).
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    QCoro::Task<HTTPResponse> send(HTTPRequest request, CancelToken cancel) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::chrono::milliseconds m_timeout{0};
};
