#pragma once

// The cross-module views the program reaches: the Today slot, the reminder scheduler and the
// reminders window, with what they need of the main window and the other modules.
void InstallCrossViewsServices();
