#pragma once

#include "core/models/Snapshot.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <functional>

// The host's writes, by the part of the snapshot they change: how many are
// on their way and how many have ended. A refresh notes them as its requests
// leave; its answer for a part is current only when no write of that part was
// on its way then or is now, and none ended in between.
class WriteLog {
public:
    enum class Part { settings, bookings, polls, count };
    struct Basis {
        std::array<bool, std::size_t(Part::count)> busy{};
        std::array<quint64, std::size_t(Part::count)> ended{};
    };

    // Settings saves keep their own count: `settingsOnTheWire` tells whether one is sent now.
    explicit WriteLog(std::function<bool()> settingsOnTheWire) : m_settingsOnTheWire(std::move(settingsOnTheWire)) {}

    // Bookings and polls: a write left, and one ended.
    void began(Part part) { ++m_writes[std::size_t(part)].inFlight; }
    void ended(Part part);
    // A settings save that left has ended, however it ended.
    void settingsEnded() { ++m_writes[std::size_t(Part::settings)].ended; }

    bool writing(Part part) const;
    bool anyWriting() const;
    Basis basis() const;
    bool isCurrent(const Basis &basis, Part part) const;
    // Which parts of an answer asked with `basis` no write can have overtaken.
    struct Current {
        bool settings = true;
        bool bookings = true;
        bool polls = true;
        bool all() const { return settings && bookings && polls; }
    };
    Current current(const Basis &basis) const;
    // `fresh` with every part that is not current as `shown` has it.
    static void keepShown(Snapshot &fresh, const Snapshot &shown, const Current &current);
    void clear() { m_writes = {}; }

private:
    struct Writes {
        int inFlight = 0;
        quint64 ended = 0;
    };
    std::function<bool()> m_settingsOnTheWire;
    std::array<Writes, std::size_t(Part::count)> m_writes{};
};
