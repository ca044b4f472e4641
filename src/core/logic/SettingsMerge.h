#pragma once

#include "core/models/HostSettings.h"

#include <optional>

// The host's changes to the booking settings, made again on a newer document
// of the service. A change is taken element by element against the document
// it was made on: availability by weekday, event types by identifier and then
// by field, focus blocks by identifier, busy calendars by membership, every
// other field whole. Whatever the host did not touch comes from the newer
// document, so a change made elsewhere meanwhile (on the web) stays; where
// both changed the same element, the host's change wins (and the web's is
// reported, not undone in silence), except that an
// event type deleted on the web stays deleted: a change to a type nobody can
// book any more must not bring it back.
//
// A list is paired by key only when every element of both documents carries
// a key of its own (an event type's id that the document itself sent, not
// one made up from the type's content) and no list repeats a key. Otherwise
// the list goes whole: the side that changed it gives it, and where both did
// the newer document's stays and the host's change is reported as unplaced.
namespace SettingsMerge {

// One change of the host's, named by what it touched.
struct Change {
    enum class Kind { setting, weekday, eventType, focusBlock, eventTypes, focusBlocks, availability };
    Kind kind = Kind::setting;
    // setting: the field's coding key ("minNoticeMinutes", "busyCalendarIDs", ...);
    // weekday: "1".."7" (1 = Sunday); eventType: the type's title as the host has it;
    // focusBlock: its label as the host has it; the three list kinds: empty.
    QString name;
    // eventType: the coding key of the one field meant ("description"), or
    // empty for the type as a whole; empty for every other kind.
    QString field = {};
    bool operator==(const Change &) const = default;
};

// What a merge did not make of the host's changes. Each change is named once,
// in the order of the document's fields.
struct Report {
    // The host's versions of types the host changed and the web deleted: the deletion stands.
    QList<EventType> deletedTypes;
    // After a write whose answer was lost: host changes the service's document
    // shows changed again by someone else; the service's value stays. Named
    // only where that value does not hold the host's change after all.
    QList<Change> changedAgain;
    // Host changes in a list whose elements cannot be told apart, which the web
    // changed too: the web's list stays.
    QList<Change> unplaced;
    // Values the web changed that the host changed too, meanwhile: the host's
    // stands and the web's is gone. An event type is named by field.
    QList<Change> overridden;

    bool isEmpty() const;
};

// `newer` with the changes from `base` to `edited` made on it. The result
// keeps `newer`'s document, so only the fields that end up different are sent
// as changed. `report`, when given, receives what was not made.
HostSettings rebase(const HostSettings &base, const HostSettings &edited, const HostSettings &newer,
                    Report *report);

// As above; `lostTypes`, when given, receives the report's deleted types.
HostSettings rebase(const HostSettings &base, const HostSettings &edited, const HostSettings &newer,
                    QList<EventType> *lostTypes = nullptr);

// After a write of `sent` whose answer never came (the service may or may not
// have taken it); `sent` is `base` with the host's changes of then, `edited`
// is `sent` with the host's later changes (or equal to it). A change that was
// sent is made only where `newer` still has the value it replaced: where
// `newer` has another one, someone changed it after the service took it, and
// that value stays. The later changes are then made as by `rebase`.
HostSettings rebaseAfterLostAnswer(const HostSettings &base, const HostSettings &sent,
                                   const HostSettings &edited, const HostSettings &newer, Report *report);

// Whether `merged`, a weekday's hours someone changed after the host's
// change from `base` to `hosts`, still holds that change: every range the
// host put in is there, and nothing else there covers time the host put in
// or took out. A range of the web's elsewhere in the day leaves the host's
// change standing; one over the host's hours undoes it. An absent day has
// no ranges.
bool holdsHoursChange(const QList<TimeRange> &base, const QList<TimeRange> &hosts,
                      const QList<TimeRange> &merged);

// Whether `merged` still holds the host's change of a focus block from
// `base` to `hosts` (none: absent). When the block is, its weekday and hours
// together, and its label are taken apart: what the host left alone may
// have changed since. A block the host added holds only as the host made it.
bool holdsFocusBlockChange(const std::optional<FocusBlock> &base, const std::optional<FocusBlock> &hosts,
                           const std::optional<FocusBlock> &merged);

} // namespace SettingsMerge
