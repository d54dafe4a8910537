#pragma once

// The mail engine's start-up registrations: its handler for the database's stop-threads event, and the
// automatic mail check started and stopped with the database's background threads.
void InstallMailEngineServices();
