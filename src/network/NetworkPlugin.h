/*
 * Exposes the network module as a Qt plugin whose single method supplies the HTTP transport.
 */
#pragma once

#include "app/services/NetworkModule.h"

#include <QObject>

// The network module's entry point.
class NetworkPlugin : public QObject, public NetworkModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID NetworkModule_iid)
    Q_INTERFACES(NetworkModule)

public:
    std::shared_ptr<HTTPTransport> transport() override;
};
