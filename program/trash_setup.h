#pragma once

// Registers the trash window for its slot of the main window and tells the main window when the
// trash window changed the trash.
void InstallTrashModuleServices();
