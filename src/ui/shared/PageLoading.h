#pragma once

// When a page of the account (today, bookings, polls, insights) shows its
// loading placeholder rather than what it holds.
namespace PageLoading {

// Until a first snapshot is there, and while the account signed in has not
// answered: what the snapshot holds then is nothing yet, or the former
// account's, and an empty state or a zero would say something untrue of this one.
bool showsPlaceholder(bool firstLoadDone, bool accountLoading);

} // namespace PageLoading
