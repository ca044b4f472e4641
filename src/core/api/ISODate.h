#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

// ISO 8601 internet date-times.
namespace ISO {
// Accepts fractional seconds (any number of digits, read to the millisecond)
// or none, and "Z" or a +hh:mm / -hh:mm offset; gives a UTC date. Instants
// outside the years 1 to 9999 (UTC) give none, so every date read can be
// written back in the same form.
std::optional<QDateTime> parse(QStringView text);
// The same for UTF-8 bytes; every accepted text is ASCII, so both agree.
std::optional<QDateTime> parse(std::string_view utf8);
// UTC with three fraction digits and "Z" (yyyy-MM-ddTHH:mm:ss.SSSZ).
QString string(const QDateTime &date);
// UTC with whole seconds and "Z"; the form the encoder writes.
QString wholeSeconds(const QDateTime &date);
// 0001-01-01T00:00:00Z: marks data that never came from the service.
QDateTime distantPast();
} // namespace ISO
