/*
 * Gives every caller the one process-wide network transport.
 */
#include "network/NetworkPlugin.h"

#include "network/NetworkTransport.h"

std::shared_ptr<HTTPTransport> NetworkPlugin::transport() { return NetworkTransport::shared(); }
