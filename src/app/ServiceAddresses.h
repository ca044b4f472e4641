#pragma once

#include "core/models/EventType.h"
#include "core/models/Snapshot.h"

#include <QString>
#include <QUrl>

// The public addresses built on the service address in use.
namespace ServiceAddresses {

// `serverURL` when it is an absolute https address, or http on a loopback host
// (the fake service); otherwise the default service address.
QUrl baseURL(const QString &serverURL);

// Whether a recorded address names the same service as `base`: scheme, host,
// port and path alike, a trailing slash aside.
bool sameService(const QUrl &base, const QString &recorded);

// base + "/" + handle + "/" + slug; the handle is the account's, else the settings'.
QString typeLink(const QUrl &base, const Snapshot &snapshot, const EventType &type);
// base + "/" + the account's handle (nothing without one).
QString pageLink(const QUrl &base, const Snapshot &snapshot);
// base + "/poll/" + id.
QString pollLink(const QUrl &base, const QString &pollID);

} // namespace ServiceAddresses
