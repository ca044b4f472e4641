#pragma once

#include "core/api/HTTPTransport.h"

// One HTTP/1.1 exchange on a connection of its own that carries exactly the
// request's headers (with Host, Content-Length and Connection), none of the
// network library's: Qt's manager always adds a user agent, which some
// exchanges must not send. Redirects come back as statuses.
namespace BareExchange {

QCoro::Task<HTTPResponse> send(HTTPRequest request, CancelToken cancel);

// The bytes that go on the wire for `request`.
QByteArray serialise(const HTTPRequest &request);

} // namespace BareExchange
