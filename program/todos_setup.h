#pragma once

// What start-up registers of the to-do module: its window for module slot 2 and what that window
// asks of the main window (the add-account dialog, the status bar's item panel).
void InstallToDoModuleServices();
