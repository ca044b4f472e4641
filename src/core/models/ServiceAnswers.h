#pragma once

#include "core/models/Booking.h"
#include "core/models/Poll.h"

#include <optional>

// The service's answer wrappers and the small members the client reads from
// answer bodies. Each reader takes the whole body.
namespace ServiceAnswers {

struct Changes {
    QList<Booking> changes;
    std::optional<QDateTime> serverTime; // none when absent, null or not a date
};

// {"<key>": [booking, ...]}: "bookings" for the upcoming and history lists.
// Throws JSON::DecodingError when the key is missing or one booking fails.
QList<Booking> bookings(const QByteArray &body, const QString &key);
// {"changes": [...], "serverTime": text}; throws JSON::DecodingError.
Changes changes(const QByteArray &body);
// {"polls": [...]}; throws JSON::DecodingError.
QList<Poll> polls(const QByteArray &body);

// The text member "error" of a JSON object body; empty for anything else.
QString errorMessage(const QByteArray &body);
// The text member "url" of a JSON object body; none for anything else.
std::optional<QString> url(const QByteArray &body);

} // namespace ServiceAnswers
