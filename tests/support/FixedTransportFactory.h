#pragma once

#include "app/services/TransportFactory.h"

// Hands every client the same transport (usually a ScriptedTransport).
class FixedTransportFactory : public TransportFactory {
public:
    explicit FixedTransportFactory(std::shared_ptr<HTTPTransport> transport) : m_transport(std::move(transport)) {}
    std::shared_ptr<HTTPTransport> transport() override { return m_transport; }

private:
    std::shared_ptr<HTTPTransport> m_transport;
};
