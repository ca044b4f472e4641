#pragma once

#include "core/api/HTTPTransport.h"

#include <QStringList>

#include <memory>

// Gives the transport every client of the model sends through.
class TransportFactory {
public:
    virtual ~TransportFactory() = default;
    virtual std::shared_ptr<HTTPTransport> transport() = 0;

    // The one shared transport of the process, from the network module, which
    // is loaded at the first call: next to the executable (the build tree),
    // else where it is installed.
    static std::shared_ptr<TransportFactory> system();
    // The same from the first of these module files that loads.
    static std::shared_ptr<TransportFactory> fromModule(QStringList candidates);
};
