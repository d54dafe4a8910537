#pragma once

// The mail engine's start-up registrations: its handler for the database's stop-threads event, the
// automatic mail check stopped with the database's background threads, and the activity window.
void InstallMailEngineServices();
