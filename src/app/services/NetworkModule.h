#pragma once

#include "core/api/HTTPTransport.h"

#include <QtPlugin>

#include <memory>

// What the network module (a plugin loaded at the first request) offers: the
// process's one transport. Kept out of the executable so the network library
// and what it brings load only when something is sent.
class NetworkModule {
public:
    virtual ~NetworkModule() = default;
    virtual std::shared_ptr<HTTPTransport> transport() = 0;
};

#define NetworkModule_iid "app.brindaro.NetworkModule/1"
Q_DECLARE_INTERFACE(NetworkModule, NetworkModule_iid)
