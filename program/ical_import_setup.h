#pragma once

// What start-up registers of the iCalendar import: its conflict question and messages go to the
// program's windows.
void InstallICalImportServices();
