#include "app/services/TransportFactory.h"

#include "core/api/NetworkTransport.h"

namespace {
class SharedNetworkTransport final : public TransportFactory {
public:
    std::shared_ptr<HTTPTransport> transport() override { return NetworkTransport::shared(); }
};
} // namespace

std::shared_ptr<TransportFactory> TransportFactory::system()
{
    static const std::shared_ptr<TransportFactory> factory = std::make_shared<SharedNetworkTransport>();
    return factory;
}
