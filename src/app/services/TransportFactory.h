#pragma once

#include "core/api/HTTPTransport.h"

#include <memory>

// Gives the transport every client of the model sends through.
class TransportFactory {
public:
    virtual ~TransportFactory() = default;
    virtual std::shared_ptr<HTTPTransport> transport() = 0;

    // The one shared NetworkTransport of the process.
    static std::shared_ptr<TransportFactory> system();
};
