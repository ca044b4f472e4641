#pragma once

#include "core/models/HostSettings.h"

// The host's changes to the booking settings, made again on a newer document
// of the service. A change is taken element by element against the document
// it was made on: availability by weekday, event types by identifier and then
// by field, focus blocks by identifier, busy calendars by membership, every
// other field whole. Whatever the host did not touch comes from the newer
// document, so a change made elsewhere meanwhile (on the web) stays; where
// both changed the same element, the host's change wins, except that an
// event type deleted on the web stays deleted: a change to a type nobody can
// book any more must not bring it back.
namespace SettingsMerge {

// `newer` with the changes from `base` to `edited` made on it. The result
// keeps `newer`'s document, so only the fields that end up different are sent
// as changed. `lostTypes`, when given, receives the host's versions of the
// types the host changed and the web deleted.
HostSettings rebase(const HostSettings &base, const HostSettings &edited, const HostSettings &newer,
                    QList<EventType> *lostTypes = nullptr);

struct Change {
    enum class Kind { setting, weekday, eventType, focusBlock, eventTypes, focusBlocks, availability };
    Kind kind = Kind::setting;
    QString name;
    bool operator==(const Change &) const = default;
};
struct Report {
    QList<EventType> deletedTypes;
    QList<Change> changedAgain;
    QList<Change> unplaced;
    bool isEmpty() const { return deletedTypes.isEmpty() && changedAgain.isEmpty() && unplaced.isEmpty(); }
};
HostSettings rebase(const HostSettings &base, const HostSettings &edited, const HostSettings &newer, Report *report);
HostSettings rebaseAfterLostAnswer(const HostSettings &base, const HostSettings &sent, const HostSettings &edited,
                                   const HostSettings &newer, Report *report);

} // namespace SettingsMerge
