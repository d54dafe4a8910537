#pragma once

// The mail engine's start-up registrations (its handler for the database's stop-threads event).
void InstallMailEngineServices();
