#pragma once

// Marks the steps of a start in the log, for the start-up benchmark to lay
// side by side with a minimal window's. Off unless the category
// "brindaro.startup" is enabled; a mark then costs one check.
namespace StartupPhases {
void mark(const char *phase);
} // namespace StartupPhases
