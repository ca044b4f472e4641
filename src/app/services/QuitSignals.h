#pragma once

// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit of the event loop, so
// what runs at quit (sending an edit still in its pause) also runs when the
// desktop session ends or the process is asked to stop. A second signal while
// quitting ends the process as usual.
namespace QuitSignals {
// Call once, after the application object exists. False when the signals
// could not be caught (they then end the process as before).
bool install();
} // namespace QuitSignals
