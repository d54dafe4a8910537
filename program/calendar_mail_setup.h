#pragma once

// What start-up registers for events and to-dos that leave by mail: the item loading, iCalendar
// writing and account look-ups behind the calendar mail, the meeting-notice questions of the item
// model, and the main window's cancellation and CSV import commands. Each works on the main
// window's open database and does nothing while none is open.
void InstallCalendarMailServices();
