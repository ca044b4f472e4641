#pragma once

#include "core/models/Account.h"
#include "core/models/Booking.h"
#include "core/models/GoogleStatus.h"
#include "core/models/HostSettings.h"
#include "core/models/Poll.h"

// The app's whole picture of the service at one moment.
struct Snapshot {
    std::optional<Account> account;
    std::optional<HostSettings> settings;
    QList<Booking> upcoming;
    QList<Booking> history;
    QList<Poll> polls;
    std::optional<GoogleStatus> google;
    QDateTime savedAt;

    // The empty snapshot: no account, settings or calendar status, empty lists,
    // `savedAt` the distant past.
    Snapshot();

    static Snapshot fromJson(const QJsonValue &value, const JSON::Path &path = {});
    // A whole document, read straight from its bytes; the same result as fromJson.
    static Snapshot decode(const QByteArray &bytes);
    QJsonObject toJson() const;
};
