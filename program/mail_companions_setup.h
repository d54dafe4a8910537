#pragma once

// What start-up registers for the mail preview's companions: the invitation panel reads and
// imports calendars and writes its replies with the iCalendar code of the import side.
void InstallMailCompanionServices();
