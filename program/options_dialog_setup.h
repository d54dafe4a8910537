#pragma once

// What start-up registers of the options window: the main window's menus, the navigation panel's
// options button, the item properties window, the editors' spelling settings and the mail
// translation bar open it on the program's database, and it asks the main window for the password
// check, the theme, the Google Meet account, the usage statistics and the refresh after Apply.
void InstallOptionsDialogServices();
