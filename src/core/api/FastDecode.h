#pragma once

#include "core/models/ServiceAnswers.h"
#include "core/models/Snapshot.h"

#include <QByteArray>
#include <QList>
#include <QStringView>

// Readers that go from the bytes straight into the records, without a
// QJsonValue tree. They accept exactly the documents the tree readers
// (T::fromJson) accept and give the same values; a failure is a
// JSON::DecodingError with a "path: reason" description. Every value is read
// and checked, also under keys nobody uses, and a repeated key counts with its
// last value, as in the tree. Within one document, a repeated type, time zone
// or question is one shared string.
namespace FastDecode {

Snapshot snapshot(const QByteArray &bytes);

// A snapshot read in two steps: everything but the history at once, the
// history later from its text. Together they give what `snapshot` gives.
struct SnapshotParts {
    // Its history is empty while `historyText` holds it: the history array's
    // text as it stands in the document.
    Snapshot snapshot;
    QByteArray historyText;
};
// Fails as `snapshot` does on anything outside the history; the history's
// own bookings are checked by `history`.
SnapshotParts snapshotWithoutHistory(const QByteArray &bytes);
QList<Booking> history(const SnapshotParts &parts);
Account account(const QByteArray &bytes);
GoogleStatus googleStatus(const QByteArray &bytes);

// {"<key>": [booking, ...]} with any other members.
QList<Booking> bookingList(const QByteArray &body, QStringView key);
// {"changes": [booking, ...], "serverTime": text}: a serverTime that is no
// date reads as none, one that is no text fails.
ServiceAnswers::Changes changes(const QByteArray &body);
// {"<key>": [poll, ...]}.
QList<Poll> pollList(const QByteArray &body, QStringView key);

} // namespace FastDecode
