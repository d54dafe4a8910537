#pragma once

// What start-up registers of the spam filter: its tables live in the database the main window has
// open.
void InstallSpamFilterServices();
