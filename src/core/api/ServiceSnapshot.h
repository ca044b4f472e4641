#pragma once

#include "core/api/BrindaroAPI.h"
#include "core/models/Snapshot.h"

// Everything the app shows, read from the service in one go.
namespace ServiceSnapshot {

// The six requests leave together. The first of account, settings, upcoming
// bookings, history (from `historyFrom`) and polls to fail, in that order, is
// the failure thrown; the requests still on their way are then cancelled
// through `cancel` (the client's own token) and drained. The calendar status
// is optional: its failure only leaves it empty. `savedAt` is the caller's.
QCoro::Task<Snapshot> read(BrindaroAPI client, QDateTime historyFrom, CancelToken cancel);

} // namespace ServiceSnapshot
