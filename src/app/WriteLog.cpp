/*
 * Counts in-flight and ended writes per snapshot part. A refresh takes basis() as its requests
 * leave, then current() and keepShown() keep shown parts its answer may predate.
 */
#include "app/WriteLog.h"

void WriteLog::ended(Part part)
{
    Writes &writes = m_writes[std::size_t(part)];
    // Leaving flight and counting as ended happen together, so a basis taken later sees the new
    // ended count.
    --writes.inFlight;
    ++writes.ended;
}

bool WriteLog::writing(Part part) const
{
    // A save still in its pause has not left: an answer is older than it only once it has.
    if (part == Part::settings)
        return m_settingsOnTheWire();
    return m_writes[std::size_t(part)].inFlight > 0;
}

bool WriteLog::anyWriting() const
{
    for (std::size_t i = 0; i < std::size_t(Part::count); ++i) {
        if (writing(Part(i)))
            return true;
    }
    return false;
}

WriteLog::Basis WriteLog::basis() const
{
    Basis basis;
    for (std::size_t i = 0; i < std::size_t(Part::count); ++i) {
        basis.busy[i] = writing(Part(i));
        basis.ended[i] = m_writes[i].ended;
    }
    return basis;
}

bool WriteLog::isCurrent(const Basis &basis, Part part) const
{
    const std::size_t i = std::size_t(part);
    // Example: a basis with bookings not busy and ended 3. A booking write then begins and ends,
    // making ended 4, so bookings are not current and keepShown keeps the shown ones.
    return !basis.busy[i] && !writing(part) && basis.ended[i] == m_writes[i].ended;
}

WriteLog::Current WriteLog::current(const Basis &basis) const
{
    return {isCurrent(basis, Part::settings), isCurrent(basis, Part::bookings), isCurrent(basis, Part::polls)};
}

void WriteLog::keepShown(Snapshot &fresh, const Snapshot &shown, const Current &current)
{
    if (!current.settings)
        fresh.settings = shown.settings;
    if (!current.bookings) {
        fresh.upcoming = shown.upcoming;
        fresh.history = shown.history;
    }
    if (!current.polls)
        fresh.polls = shown.polls;
}
