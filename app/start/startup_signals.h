#pragma once

// Ends the message loop in an orderly way when the session or the user asks the process to end
// (SIGTERM, SIGINT, SIGHUP), so that the shut-down still writes the settings back.

// Call once on the user-interface thread after the application object exists.
void QuitOnTerminationSignals();

// True once a termination signal was handled; the main block then does not enter its loop.
bool TerminationRequested();
