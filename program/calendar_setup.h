#pragma once

// What start-up registers of the calendar module: its window for module slot 1, the side bar's
// calendar frame, the moves of its current date that the main window and the event editor ask
// for, and what the import, export and print commands read of it.
void InstallCalendarModuleServices();
