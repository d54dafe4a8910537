#pragma once

// Registers the notes module window for its slot of the main window and fills its services.
void InstallNotesModuleServices();
